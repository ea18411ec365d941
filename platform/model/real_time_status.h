#pragma once

// The real-time status of one panel, zone, logic loop or loop device. The panel's polling
// thread writes it while the user interface reads it on the main thread, so every access
// goes through the object's own mutex and readers of the history get a copy.

#include "platform/panel_enums.h"
#include "platform/model/real_time_sample.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace halvec {

enum class E_RTSts_Type : uint8_t {
    rtsNOT_SCANNED = 0,
    rtsALARM = 1,
    rtsPREALARM = 2,
    rtsWARNING = 3,
    rtsFAULT = 4,
    rtsDOUBLE_ALARM = 5,
    rtsWALK_TEST_EVENT = 6,
    rtsUNKNOWN = 7,
    rtsSCANNING = 8,
    rtsRESETTING = 9,
    rtsLOCAL_PROGRAMMING = 10,
    rtsREMOTE_PROGRAMMING = 11,
    rtsINITIALISING = 12,
    rtsVERIFYING = 13,
    rtsLOG_CLEARING = 14,
    rtsZONE_IN_WALK_TEST = 15,
    rtsDISABLED_PARTS = 16,
    rtsDAY_MODE_ON = 17,
    rtsNETWORK_ALARM = 18,
    rtsNETWORK_PREALARM = 19,
    rtsNETWORK_WARNING = 20,
    rtsNETWORK_FAULT = 21,
    rtsISOLATOR_ON = 22,
    rtsOUTPUT_ACTIVE = 23,
    rtsINPUT_ACTIVE = 24,
    rtsDISABLED = 25,
    rtsFULLY_DISABLED = 26,
};

// Bit n of Mask() stands for the flag of value n; the empty set means nothing is known yet.
using S_RTStsSet_Type = TEnumSet<E_RTSts_Type, 27>;

using TRtStatusSample = TRealTimeSample<S_RTStsSet_Type>;

class TRealTimeStatus
{
public:
    explicit TRealTimeStatus(TRealTimeClock clock = SystemRealTimeClock());
    TRealTimeStatus(const TRealTimeStatus &) = delete;
    TRealTimeStatus &operator=(const TRealTimeStatus &) = delete;

    static constexpr int kMinSamplingTime_ms = 5000;

    // The clock later samples are stamped with; only while no poller writes (the clock is
    // read outside the lock), as tests and the screenshots do to lay out a history in time.
    void SetClock(TRealTimeClock clock) { FClock = std::move(clock); }

    // Keep a history (true) or only the latest value (false).
    void SetHistoryLogActive(bool on);
    bool HistoryLogActive() const;

    // Empties the history and forgets the current status; dirt level and history mode stay.
    void Clear();

    // The newest status written, whether or not the history kept it; empty when none.
    S_RTStsSet_Type Status() const;
    void SetStatus(const S_RTStsSet_Type &value);

    // The status the history holds for time t: the sample that ends the interval
    // (time(i), time(i+1)] containing t; empty with fewer than two samples.
    S_RTStsSet_Type GetStatusAtTime(const QDateTime &t) const;

    uint8_t DirtyLevelValue() const;
    void SetDirtyLevelValue(uint8_t value);

    // Copies, taken under the lock, so a reader never walks a list the poller appends to.
    std::vector<TRtStatusSample> StatusHistory() const;
    int StatusHistoryCount() const;

private:
    TRealTimeClock FClock;
    mutable std::mutex FObjectMutex;
    std::vector<TRtStatusSample> FStatusHistory;
    S_RTStsSet_Type FCurrentStatus;
    uint8_t FDirtyLevelValue = 0;
    bool FHistoryLogActive = false;
};

} // namespace halvec
