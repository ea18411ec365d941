#pragma once

// The time a poller runs by. The system clock in the program; tests hand the poller a clock
// of their own so a 5-second period passes without waiting for it.

#include <QDateTime>

#include <atomic>
#include <cstdint>

namespace halvec {

class IPollClock {
public:
    virtual ~IPollClock() = default;
    // Monotonic milliseconds: cycle starts and fly times.
    virtual int64_t NowMs() = 0;
    // Date and time for the metrics the user reads.
    virtual QDateTime WallNow() = 0;
    // Returns when NowMs() has reached deadlineMs, or soon after stop turns true.
    virtual void WaitUntil(int64_t deadlineMs, const std::atomic<bool> &stop) = 0;
};

class TSystemPollClock : public IPollClock {
public:
    int64_t NowMs() override;
    QDateTime WallNow() override;
    void WaitUntil(int64_t deadlineMs, const std::atomic<bool> &stop) override;
};

} // namespace halvec
