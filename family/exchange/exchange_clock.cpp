/*
 * Gives the exchange engine its default clock: one shared instance that sleeps and passes
 * time-outs through unchanged, plus a steady millisecond count that ignores changes to the wall
 * clock.
 */
#include "family/exchange/exchange_clock.h"

#include <chrono>
#include <thread>

namespace zrc {

long long IExchangeClock::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

class TSystemExchangeClock : public IExchangeClock
{
public:
    void Sleep(int ms) override
    {
        // A zero or negative wait returns at once.
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    int ReceiveTimeout(int ms) override { return ms; }
};

} // namespace

IExchangeClock &SystemExchangeClock()
{
    static TSystemExchangeClock clock;
    return clock;
}

} // namespace zrc
