#pragma once

// The waits of the exchange engine: the pause between attempts and the receive time-out
// handed to the link. Tests put in a clock that records the waits and shortens them, so a
// 45-second time-out runs in milliseconds while the engine asks for 45 seconds.

namespace zrc {

class IExchangeClock
{
public:
    virtual ~IExchangeClock() = default;
    // Blocks the caller for ms milliseconds.
    virtual void Sleep(int ms) = 0;
    // The receive time-out actually given to the link for a time-out of ms milliseconds.
    virtual int ReceiveTimeout(int ms) = 0;
    // Milliseconds on a steady clock: how long ago the last request left, against the limit
    // within which any answer to it arrives. A model of the line runs the engine on its own.
    virtual long long NowMs();
};

// The wall clock: sleeps and time-outs as asked.
IExchangeClock &SystemExchangeClock();

} // namespace zrc
