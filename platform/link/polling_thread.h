#pragma once

// The background thread that asks one panel for its real-time state at a fixed period while
// the user watches it live, keeps the link open, closes it after repeated missed replies and
// reopens it on the next cycle. What a poll asks is the panel model's poll routine.
//
// The user interface brings the thread to tsIDLING (SetCommand(tcPAUSE)) before it talks to
// the same panel: the channel itself is used without a lock.

#include "platform/link/communication_channel.h"
#include "platform/link/poll_clock.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace halvec {

enum E_ThreadStatus : uint8_t { tsINITIALISING, tsIDLING, tsRUNNING, tsDEAD };
enum E_ThreadCommand : uint8_t { tcNONE, tcPAUSE, tcRUN, tcSTOP };

// The poll routine: one cycle of reads, returning the result code of its first failure, 0
// when every read succeeded. The codes are those of the layer that writes the routine (the
// exchange engine's, for the panel model's routine); the judge below reads them.
using TRtPollingEvent = std::function<uint16_t()>;

// PollingErrorCode of a cycle whose routine threw: no result code of the engine has it.
inline constexpr uint16_t kPollRoutineThrew = 0xFFFF;

struct SConnectionMetrics {
    int numOfDisconnections = 0;   // not maintained
    QDateTime lastConnectionTime;  // not maintained
    QDateTime lastSendTime;        // start of the last poll
    QDateTime lastReceivedTime;    // end of the last successful poll
    int lastFlyTimeMs = 2147483647;
    int AvgFlyTimeMs = 0;
    QDateTime lastActivationTime;  // not maintained
    int64_t numOfReadTimeouts = 0;
    int64_t numOfSentMessages = 0; // successful polls
};

// What a poll's result says about the link.
enum class EPollVerdict {
    Success,     // the panel answered every read
    SendFailed,  // the request could not be sent: the link is gone
    MissedReply, // no usable answer
    TimedOut,    // a missed reply by time-out
    NoVerdict,   // the panel answered but the cycle failed for another reason
};
// What a poll routine's result code says about the link, in the routine's own codes.
using TPollResultJudge = std::function<EPollVerdict(uint16_t code)>;

class TPollingThread {
public:
    static constexpr int kDefaultPollPeriodMs = 5000;
    static constexpr uint8_t kDefaultMissedRepliesBeforeClosing = 3;

    // Raises EProgramError without a channel. A thread created suspended waits for Start.
    TPollingThread(bool Suspended, TCommunicationChannel *channel, const QString &name,
                   std::shared_ptr<IPollClock> clock = nullptr);
    // Stops the thread (the channel is closed if it is open) and waits for it.
    ~TPollingThread();
    TPollingThread(const TPollingThread &) = delete;
    TPollingThread &operator=(const TPollingThread &) = delete;

    void Start();

    // Steers the thread; blocks until the state the command leads to is reached, for at most
    // three periods. False when another command is still pending, when the command does not
    // apply to the current state, or on a time-out (the command is then withdrawn: the thread
    // stays in its state). A command the thread took just as the time ran out is waited for.
    bool SetCommand(E_ThreadCommand cmd);
    void SetAttemptsBeforeClosingChannel(uint8_t attempts);

    // The routine and the judge of its result codes come together, as the thread knows
    // neither; raises EProgramError for a routine without a judge.
    void SetOnPollCycle(TRtPollingEvent routine, TPollResultJudge judge);
    // Called on the polling thread at the start of every cycle.
    void SetOnExecuteCycle(std::function<void()> callback);

    E_ThreadStatus ThreadStatus() const;
    int PollPeriod_ms() const;
    // A period of 0 or less is refused (the thread would spin): the period stays.
    bool SetPollPeriod_ms(int period);
    EccErrorCode CommChannelErrorCode() const { return FTheCommsChannel->LastError(); }
    uint16_t PollingErrorCode() const;
    // Why the last cycle whose routine threw failed (the exception's text); empty when the
    // last cycle's routine returned.
    QString PollFailureReason() const;
    SConnectionMetrics Metrics() const;
    // Whether the channel was open at the end of the last cycle.
    bool ConnectionAlive() const;
    const QString &Name() const { return FName; }

private:
    void Execute();
    void RunCycle(E_ThreadStatus status);
    void Poll();
    void Transition();
    void CloseChannelIfOpen();

    mutable std::mutex FThreadMutex;
    std::condition_variable FStatusChanged;
    const QString FName;
    TCommunicationChannel *const FTheCommsChannel;
    std::shared_ptr<IPollClock> FClock;
    SConnectionMetrics FMetrics;
    bool FprevConnectionAlive = false;
    int FPollPeriod_ms = kDefaultPollPeriodMs;
    uint8_t FMancateRispostePrimaDiChiudereLaConnessione = kDefaultMissedRepliesBeforeClosing;
    uint8_t mancateRisposteFinOra = 0;
    E_ThreadStatus FThreadStatus = tsINITIALISING;
    E_ThreadStatus FPrevThreadStatus = tsINITIALISING;
    E_ThreadCommand FPendingCommand = tcNONE;
    // A command taken from FPendingCommand whose new state is not published yet.
    bool FApplyingCommand = false;
    uint16_t FRtPollingErrorCode = 0;
    QString FPollFailureReason;
    TRtPollingEvent OnPollCycle;
    TPollResultJudge FJudgePollResult;
    std::function<void()> OnExecuteCycle;
    std::atomic<bool> FTerminated{false};
    std::thread FThread;
};

} // namespace halvec
