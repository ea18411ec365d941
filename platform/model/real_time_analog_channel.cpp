#include "platform/model/real_time_analog_channel.h"

namespace halvec {

// No room is taken for a history in advance: an installation holds tens of thousands of
// channels and only those of a device that is watched in real time ever fill one.
TRealTimeAnalogChannel::TRealTimeAnalogChannel(TRealTimeClock clock) : FClock(std::move(clock))
{
}

void TRealTimeAnalogChannel::SetHistoryLogActive(bool on)
{
    std::lock_guard lock(FObjectMutex);
    FHistoryLogActive = on;
}

bool TRealTimeAnalogChannel::HistoryLogActive() const
{
    std::lock_guard lock(FObjectMutex);
    return FHistoryLogActive;
}

void TRealTimeAnalogChannel::Clear()
{
    std::lock_guard lock(FObjectMutex);
    FValuesHistory.clear();
    FActiveHistory.clear();
    FCurrentValue = 0;
}

uint8_t TRealTimeAnalogChannel::AnalogValue() const
{
    std::lock_guard lock(FObjectMutex);
    return FCurrentValue;
}

void TRealTimeAnalogChannel::SetAnalogValue(uint8_t value)
{
    const QDateTime now = FClock();
    std::lock_guard lock(FObjectMutex);
    // As for the status: the history is thinned out, the value shown is always the newest.
    FCurrentValue = value;
    realtime_detail::StoreSample(FValuesHistory, FHistoryLogActive, now, value, kMinSamplingTime_ms);
}

bool TRealTimeAnalogChannel::Active() const
{
    std::lock_guard lock(FObjectMutex);
    return FActiveHistory.empty() ? false : FActiveHistory.back().Value;
}

void TRealTimeAnalogChannel::SetActive(bool value)
{
    const QDateTime now = FClock();
    std::lock_guard lock(FObjectMutex);
    if (!FHistoryLogActive) {
        FActiveHistory.clear();
        FActiveHistory.push_back({now, value});
        return;
    }
    if (FActiveHistory.empty() || FActiveHistory.back().Value != value)
        FActiveHistory.push_back({now, value});
}

std::vector<TRtValueSample> TRealTimeAnalogChannel::ValuesHistory() const
{
    std::lock_guard lock(FObjectMutex);
    return FValuesHistory;
}

std::vector<TRtActiveSample> TRealTimeAnalogChannel::ActiveHistory() const
{
    std::lock_guard lock(FObjectMutex);
    return FActiveHistory;
}

} // namespace halvec
