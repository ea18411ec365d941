#include "platform/link/poll_clock.h"

#include <chrono>
#include <thread>

namespace halvec {

int64_t TSystemPollClock::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QDateTime TSystemPollClock::WallNow() { return QDateTime::currentDateTime(); }

void TSystemPollClock::WaitUntil(int64_t deadlineMs, const std::atomic<bool> &stop)
{
    // Short slices: a poller being destroyed must not sit out a whole period.
    constexpr int64_t kSliceMs = 10;
    for (int64_t left = deadlineMs - NowMs(); left > 0 && !stop; left = deadlineMs - NowMs())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, kSliceMs)));
}

} // namespace halvec
