#pragma once

// What the real-time containers share: the clock they stamp their samples with and the
// shape of one sample. The clock is a parameter so tests can drive time themselves.

#include <QDateTime>

#include <functional>
#include <vector>

namespace halvec {

// Returns the local date and time at which a value is being stored.
using TRealTimeClock = std::function<QDateTime()>;

// The system clock; what every container uses unless it is handed another one.
TRealTimeClock SystemRealTimeClock();

template <typename T>
struct TRealTimeSample
{
    QDateTime Time;
    T Value{};

    friend bool operator==(const TRealTimeSample &, const TRealTimeSample &) = default;
};

namespace realtime_detail {

// The sampling rule shared by the histories: without history the list holds only the newest
// value; with history a value is appended only when it comes more than the minimum spacing
// after the newest sample.
template <typename T>
void StoreSample(std::vector<TRealTimeSample<T>> &history, bool historyActive, const QDateTime &now,
                 const T &value, int minSpacing_ms)
{
    if (!historyActive) {
        history.clear();
        history.push_back({now, value});
        return;
    }
    if (history.empty() || qAbs(history.back().Time.msecsTo(now)) > minSpacing_ms)
        history.push_back({now, value});
}

} // namespace realtime_detail

} // namespace halvec
