#include "platform/link/polling_thread.h"

#include "platform/program_error.h"

#include <pthread.h>

namespace halvec {

TPollingThread::TPollingThread(bool Suspended, TCommunicationChannel *channel, const QString &name,
                               std::shared_ptr<IPollClock> clock)
    : FName(name), FTheCommsChannel(channel), FClock(clock ? std::move(clock) : std::make_shared<TSystemPollClock>())
{
    if (channel == nullptr)
        throw EProgramError(QStringLiteral("THalvecPanelRtThread : nil comms channel passed. Exiting"));
    if (!Suspended)
        Start();
}

TPollingThread::~TPollingThread()
{
    if (!FThread.joinable())
        return;
    FTerminated = true;
    FThread.join();
}

void TPollingThread::Start()
{
    if (!FThread.joinable())
        FThread = std::thread([this] { Execute(); });
}

bool TPollingThread::SetCommand(E_ThreadCommand cmd)
{
    std::unique_lock lock(FThreadMutex);
    if (FPendingCommand != tcNONE)
        return false;
    E_ThreadStatus target;
    if (FThreadStatus == tsIDLING && cmd == tcPAUSE)
        return true;
    if (FThreadStatus == tsRUNNING && cmd == tcRUN)
        return true;
    if (FThreadStatus == tsIDLING && cmd == tcRUN)
        target = tsRUNNING;
    else if (FThreadStatus == tsRUNNING && cmd == tcPAUSE)
        target = tsIDLING;
    else if ((FThreadStatus == tsIDLING || FThreadStatus == tsRUNNING) && cmd == tcSTOP)
        target = tsDEAD;
    else
        return false;
    FPendingCommand = cmd;
    const auto limit = std::chrono::milliseconds(3LL * FPollPeriod_ms);
    if (FStatusChanged.wait_for(lock, limit, [&] { return FThreadStatus == target; }))
        return true;
    if (FPendingCommand == cmd) {
        // Not taken in time: withdrawn, so that the thread does what the caller was told
        // (nothing) and not the command later on its own.
        FPendingCommand = tcNONE;
        return false;
    }
    // Taken just now: the thread is closing the link and publishes the new state next.
    FStatusChanged.wait(lock, [&] { return !FApplyingCommand; });
    return FThreadStatus == target;
}

void TPollingThread::SetAttemptsBeforeClosingChannel(uint8_t attempts)
{
    std::lock_guard lock(FThreadMutex);
    FMancateRispostePrimaDiChiudereLaConnessione = attempts;
}

void TPollingThread::SetOnPollCycle(TRtPollingEvent routine, TPollResultJudge judge)
{
    if (routine && !judge)
        throw EProgramError(QStringLiteral("TPollingThread: a poll routine needs the judge of its result codes"));
    std::lock_guard lock(FThreadMutex);
    OnPollCycle = std::move(routine);
    FJudgePollResult = std::move(judge);
}

void TPollingThread::SetOnExecuteCycle(std::function<void()> callback)
{
    std::lock_guard lock(FThreadMutex);
    OnExecuteCycle = std::move(callback);
}

E_ThreadStatus TPollingThread::ThreadStatus() const
{
    std::lock_guard lock(FThreadMutex);
    return FThreadStatus;
}

int TPollingThread::PollPeriod_ms() const
{
    std::lock_guard lock(FThreadMutex);
    return FPollPeriod_ms;
}

bool TPollingThread::SetPollPeriod_ms(int period)
{
    if (period <= 0)
        return false;
    std::lock_guard lock(FThreadMutex);
    FPollPeriod_ms = period;
    return true;
}

uint16_t TPollingThread::PollingErrorCode() const
{
    std::lock_guard lock(FThreadMutex);
    return FRtPollingErrorCode;
}

QString TPollingThread::PollFailureReason() const
{
    std::lock_guard lock(FThreadMutex);
    return FPollFailureReason;
}

SConnectionMetrics TPollingThread::Metrics() const
{
    std::lock_guard lock(FThreadMutex);
    return FMetrics;
}

bool TPollingThread::ConnectionAlive() const
{
    std::lock_guard lock(FThreadMutex);
    return FprevConnectionAlive;
}

void TPollingThread::CloseChannelIfOpen()
{
    if (FTheCommsChannel->isOpen())
        FTheCommsChannel->Close();
}

void TPollingThread::Execute()
{
    // The system keeps at most 15 characters of a thread's name.
    pthread_setname_np(pthread_self(), (FName + QStringLiteral("_RTT")).left(15).toUtf8().constData());
    bool first = true;
    int64_t previousStart = 0;
    while (!FTerminated) {
        if (!first)
            FClock->WaitUntil(previousStart + PollPeriod_ms(), FTerminated);
        if (FTerminated)
            break;
        first = false;
        previousStart = FClock->NowMs();

        std::function<void()> onCycle;
        E_ThreadStatus status;
        {
            std::lock_guard lock(FThreadMutex);
            onCycle = OnExecuteCycle;
            status = FThreadStatus;
        }
        if (onCycle)
            onCycle();
        if (FTerminated)
            break;
        RunCycle(status);
        if (status == tsDEAD)
            break;
        Transition();
    }
    // Ended by the destructor rather than by tcSTOP: the link is still the thread's to close.
    if (ThreadStatus() != tsDEAD)
        CloseChannelIfOpen();
    std::lock_guard lock(FThreadMutex);
    FThreadStatus = tsDEAD;
    FStatusChanged.notify_all();
}

void TPollingThread::RunCycle(E_ThreadStatus status)
{
    switch (status) {
    case tsIDLING: {
        // The user interface may be working the channel right now: ask only what it left.
        const bool alive = FTheCommsChannel->WasLeftOpen();
        std::lock_guard lock(FThreadMutex);
        FprevConnectionAlive = alive;
        if (alive)
            mancateRisposteFinOra = 0;
        break;
    }
    case tsRUNNING:
        if (FTheCommsChannel->isOpen()) {
            Poll();
        } else {
            // Reopened now, polled from the next cycle on.
            if (!FTheCommsChannel->isInited())
                FTheCommsChannel->Init();
            FTheCommsChannel->Open();
        }
        {
            const bool alive = FTheCommsChannel->isOpen();
            std::lock_guard lock(FThreadMutex);
            FprevConnectionAlive = alive;
        }
        break;
    case tsDEAD:
        CloseChannelIfOpen();
        FTerminated = true;
        break;
    case tsINITIALISING:
        break;
    }
}

void TPollingThread::Poll()
{
    TRtPollingEvent routine;
    TPollResultJudge judge;
    {
        std::lock_guard lock(FThreadMutex);
        FRtPollingErrorCode = 0;
        routine = OnPollCycle;
        judge = FJudgePollResult;
        if (routine)
            FMetrics.lastSendTime = FClock->WallNow();
    }
    if (!routine)
        return;
    const int64_t sent = FClock->NowMs();
    // Whatever a routine throws (a codec refusing a malformed live page, memory running out)
    // fails this cycle only: the thread must outlive it, or the whole program ends.
    uint16_t code = kPollRoutineThrew;
    bool threw = true;
    QString failure;
    try {
        code = routine();
        threw = false;
    } catch (const EProgramError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("Unknown exception");
    }
    const int64_t received = FClock->NowMs();
    // A routine that threw left its exchange half done: a missed reply, so that repeated
    // failures close the link and the next opening starts clean.
    const EPollVerdict verdict = threw ? EPollVerdict::MissedReply : judge(code);

    // The routine's own result judges the cycle: the channel's last code only tells what the
    // routine's last channel call did (often a close), and over TCP a garbled or partial
    // answer leaves no channel error at all.
    bool closeChannel = false;
    {
        std::lock_guard lock(FThreadMutex);
        FRtPollingErrorCode = code;
        FPollFailureReason = failure;
        switch (verdict) {
        case EPollVerdict::Success: {
            FMetrics.lastReceivedTime = FClock->WallNow();
            FMetrics.lastFlyTimeMs = static_cast<int>(std::min<int64_t>(received - sent, 2147483647));
            const int64_t n = FMetrics.numOfSentMessages;
            FMetrics.AvgFlyTimeMs = static_cast<int>((FMetrics.AvgFlyTimeMs * n + FMetrics.lastFlyTimeMs) / (n + 1));
            mancateRisposteFinOra = 0;
            ++FMetrics.numOfSentMessages;
            break;
        }
        case EPollVerdict::SendFailed:
            mancateRisposteFinOra = 0;
            closeChannel = true;
            break;
        case EPollVerdict::MissedReply:
        case EPollVerdict::TimedOut:
            ++mancateRisposteFinOra;
            if (mancateRisposteFinOra >= FMancateRispostePrimaDiChiudereLaConnessione) {
                mancateRisposteFinOra = 0;
                closeChannel = true;
            } else if (verdict == EPollVerdict::TimedOut) {
                ++FMetrics.numOfReadTimeouts;
            }
            break;
        case EPollVerdict::NoVerdict:
            break;
        }
    }
    if (closeChannel)
        CloseChannelIfOpen();
}

void TPollingThread::Transition()
{
    std::unique_lock lock(FThreadMutex);
    const E_ThreadStatus current = FThreadStatus;
    const E_ThreadCommand command = FPendingCommand;
    FPendingCommand = tcNONE;
    E_ThreadStatus next = current;
    bool closeChannel = false;
    switch (current) {
    case tsINITIALISING: next = tsIDLING; break;
    case tsIDLING:
        if (command == tcRUN)
            next = tsRUNNING;
        else if (command == tcSTOP)
            next = tsDEAD;
        break;
    case tsRUNNING:
        if (command == tcPAUSE || command == tcSTOP) {
            next = command == tcPAUSE ? tsIDLING : tsDEAD;
            closeChannel = true;
        }
        break;
    case tsDEAD: break;
    }
    if (next == tsDEAD) {
        // The dead state's own step, closing the link and ending the thread, runs before the
        // state is published: once tcSTOP is answered the caller may take the channel, and the
        // thread must not touch it again.
        closeChannel = true;
        FTerminated = true;
    }
    if (closeChannel) {
        // The new state is published only once the channel is closed: a caller that paused
        // the thread may use the channel as soon as SetCommand returns.
        FApplyingCommand = true;
        lock.unlock();
        CloseChannelIfOpen();
        lock.lock();
    }
    FPrevThreadStatus = current;
    FThreadStatus = next;
    FApplyingCommand = false;
    FStatusChanged.notify_all();
}

} // namespace halvec
