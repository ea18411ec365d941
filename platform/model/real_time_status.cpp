#include "platform/model/real_time_status.h"

namespace halvec {

// No room is taken for a history in advance: an installation holds tens of thousands of
// channels and only those of a device that is watched in real time ever fill one.
TRealTimeStatus::TRealTimeStatus(TRealTimeClock clock) : FClock(std::move(clock))
{
}

void TRealTimeStatus::SetHistoryLogActive(bool on)
{
    std::lock_guard lock(FObjectMutex);
    FHistoryLogActive = on;
}

bool TRealTimeStatus::HistoryLogActive() const
{
    std::lock_guard lock(FObjectMutex);
    return FHistoryLogActive;
}

void TRealTimeStatus::Clear()
{
    std::lock_guard lock(FObjectMutex);
    FStatusHistory.clear();
    FCurrentStatus = {};
}

S_RTStsSet_Type TRealTimeStatus::Status() const
{
    std::lock_guard lock(FObjectMutex);
    return FCurrentStatus;
}

void TRealTimeStatus::SetStatus(const S_RTStsSet_Type &value)
{
    const QDateTime now = FClock();
    std::lock_guard lock(FObjectMutex);
    // The history thins out samples, but what is shown now must be what the panel said last:
    // an alarm must not wait for the next accepted sample.
    FCurrentStatus = value;
    realtime_detail::StoreSample(FStatusHistory, FHistoryLogActive, now, value, kMinSamplingTime_ms);
}

S_RTStsSet_Type TRealTimeStatus::GetStatusAtTime(const QDateTime &t) const
{
    std::lock_guard lock(FObjectMutex);
    S_RTStsSet_Type result;
    if (FStatusHistory.size() < 2)
        return result;
    for (std::size_t i = 0; i + 1 < FStatusHistory.size(); ++i) {
        if (FStatusHistory[i].Time < t && t <= FStatusHistory[i + 1].Time)
            result = FStatusHistory[i + 1].Value;
    }
    return result;
}

uint8_t TRealTimeStatus::DirtyLevelValue() const
{
    std::lock_guard lock(FObjectMutex);
    return FDirtyLevelValue;
}

void TRealTimeStatus::SetDirtyLevelValue(uint8_t value)
{
    std::lock_guard lock(FObjectMutex);
    FDirtyLevelValue = value;
}

std::vector<TRtStatusSample> TRealTimeStatus::StatusHistory() const
{
    std::lock_guard lock(FObjectMutex);
    return FStatusHistory;
}

int TRealTimeStatus::StatusHistoryCount() const
{
    std::lock_guard lock(FObjectMutex);
    return static_cast<int>(FStatusHistory.size());
}

} // namespace halvec
