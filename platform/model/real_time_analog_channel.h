#pragma once

// The real-time values of one input or output channel of a loop device: its analog value
// and whether it is active. Written by the polling thread, read by the user interface.

#include "platform/model/real_time_sample.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace halvec {

using TRtValueSample = TRealTimeSample<uint8_t>;
using TRtActiveSample = TRealTimeSample<bool>;

class TRealTimeAnalogChannel
{
public:
    explicit TRealTimeAnalogChannel(TRealTimeClock clock = SystemRealTimeClock());
    TRealTimeAnalogChannel(const TRealTimeAnalogChannel &) = delete;
    TRealTimeAnalogChannel &operator=(const TRealTimeAnalogChannel &) = delete;

    static constexpr int kMinSamplingTime_ms = 5000;

    // The clock later samples are stamped with; only while no poller writes (the clock is
    // read outside the lock), as tests and the screenshots do to lay out a history in time.
    void SetClock(TRealTimeClock clock) { FClock = std::move(clock); }

    void SetHistoryLogActive(bool on);
    bool HistoryLogActive() const;

    // Empties both histories and forgets the current value and flag.
    void Clear();

    // The newest value written, whether or not the history kept it; 0 when none.
    uint8_t AnalogValue() const;
    void SetAnalogValue(uint8_t value);

    // The newest flag; False when none. With history on, only changes are recorded.
    bool Active() const;
    void SetActive(bool value);

    // Copies taken under the lock.
    std::vector<TRtValueSample> ValuesHistory() const;
    std::vector<TRtActiveSample> ActiveHistory() const;

private:
    TRealTimeClock FClock;
    mutable std::mutex FObjectMutex;
    std::vector<TRtValueSample> FValuesHistory;
    std::vector<TRtActiveSample> FActiveHistory;
    uint8_t FCurrentValue = 0;
    bool FHistoryLogActive = false;
};

} // namespace halvec
