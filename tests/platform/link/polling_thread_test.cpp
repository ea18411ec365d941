#include "platform/link/polling_thread.h"
#include "platform/link/serial_port_names.h"
#include "platform/program_error.h"

#include "tests/platform/link/link_test_support.h"

#include <gtest/gtest.h>

#include <future>
#include <new>
#include <stdexcept>

using namespace halvec;
using namespace zrc::sim;
using linktest::Eventually;
using linktest::Frames;
using linktest::Request;
using linktest::WordOf;

namespace {

// Time that moves only when the poller waits or a poll routine says so.
class FakeClock : public IPollClock {
public:
    int64_t NowMs() override { return FNow.load(); }
    QDateTime WallNow() override { return QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addMSecs(FNow.load()); }
    void WaitUntil(int64_t deadlineMs, const std::atomic<bool> &) override
    {
        int64_t now = FNow.load();
        while (now < deadlineMs && !FNow.compare_exchange_weak(now, deadlineMs)) {
        }
        // Let the test's thread in between two cycles.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    void Advance(int64_t ms) { FNow += ms; }

private:
    std::atomic<int64_t> FNow{1000};
};

// The poll routines below speak codes of their own, which JudgeTestCode reads for the poller.
constexpr uint16_t kOk = 0;
constexpr uint16_t kRxError = 2;
constexpr uint16_t kTimedOut = 3;
constexpr uint16_t kTxError = 5;
constexpr uint16_t kWrongFormat = 6;
constexpr uint16_t kErrorMessage = 11;

EPollVerdict JudgeTestCode(uint16_t code)
{
    switch (code) {
    case kOk: return EPollVerdict::Success;
    case kTxError: return EPollVerdict::SendFailed;
    case kTimedOut: return EPollVerdict::TimedOut;
    case kRxError:
    case kWrongFormat: return EPollVerdict::MissedReply;
    default: return EPollVerdict::NoVerdict;
    }
}

enum class Transport { PseudoTerminal, Tcp };

// A panel, its channel and its poller, with a poll routine that reads the panel status the
// way the exchange engine does: send, receive, decode.
class Poller : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override
    {
        if (GetParam() == Transport::Tcp) {
            stuffed = false;
            channel.SetChannelType(cctTCP);
            channel.InitCanaleTcp.Host = "127.0.0.1";
            channel.InitCanaleTcp.Port = panel.ListenTcp(false);
            channel.InitCanaleTcp.ConnectionTimeoutMs = 1000;
            channel.InitCanaleTcp.ReadTimeout = 300;
        } else {
            channel.SetChannelType(cctSERIAL);
            channel.InitCanaleSeriale.portNumber = PortNumberForDevice(panel.OpenPseudoTerminal());
            channel.InitCanaleSeriale.MsgTo = 300;
        }
        channel.OnOpen = [this](TCommunicationChannel &) { ++opens; };
        poller = std::make_unique<TPollingThread>(true, &channel, "panel", clock);
        poller->SetOnPollCycle([this] { return ReadPanelStatus(); }, JudgeTestCode);
    }
    void TearDown() override { poller.reset(); }

    uint16_t ReadPanelStatus()
    {
        ++polls;
        openAtPoll.push_back(channel.isOpen());
        if (!channel.Send(Request(kRtPanel, QByteArray(1, '>'), stuffed)))
            return kTxError;
        switch (channel.Receive(rxTimeoutMs)) {
        case ERxResult::NoError: break;
        case ERxResult::TimedOut: return kTimedOut;
        default: return kRxError;
        }
        const auto frames = Frames(channel.GetRxBuffer(), stuffed);
        if (frames.size() != 1 || !frames[0].checksumOk)
            return kWrongFormat;
        return WordOf(frames[0]) == kRtPanel ? kOk : kErrorMessage;
    }

    // Ends the poller when the test's scope closes, before the locals its routine captures go:
    // a check that failed returns with the thread still polling. `first` lets go of what the
    // routine may be waiting for.
    struct SEndsPoller {
        std::unique_ptr<TPollingThread> &poller;
        std::function<void()> first = {};
        ~SEndsPoller()
        {
            if (first)
                first();
            poller.reset();
        }
    };

    void StartRunning()
    {
        poller->Start();
        ASSERT_TRUE(Eventually([&] { return poller->ThreadStatus() == tsIDLING; }));
        ASSERT_TRUE(poller->SetCommand(tcRUN));
    }

    SimulatedPanel panel;
    TCommunicationChannel channel;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::unique_ptr<TPollingThread> poller;
    bool stuffed = true;
    std::atomic<int> polls{0};
    std::atomic<int> opens{0};
    int rxTimeoutMs = 300; // only a silent panel makes a poll wait for it
    std::vector<bool> openAtPoll;
};

// Lets a routine held on the promise's future go on, whether the test did or not.
void ReleaseOnce(std::promise<void> &release)
{
    try {
        release.set_value();
    } catch (const std::future_error &) {
    }
}

INSTANTIATE_TEST_SUITE_P(Link, Poller, ::testing::Values(Transport::PseudoTerminal, Transport::Tcp),
                         [](const auto &info) { return info.param == Transport::Tcp ? "Tcp" : "PseudoTerminal"; });

} // namespace

TEST_P(Poller, RunsPausesResumesAndStops)
{
    EXPECT_FALSE(poller->SetCommand(tcRUN)); // still initialising: the first cycle has not run
    EXPECT_EQ(poller->ThreadStatus(), tsINITIALISING);
    StartRunning();
    EXPECT_EQ(poller->ThreadStatus(), tsRUNNING);
    EXPECT_TRUE(poller->SetCommand(tcRUN)); // already running

    ASSERT_TRUE(Eventually([&] { return poller->Metrics().numOfSentMessages >= 3; }));
    EXPECT_TRUE(poller->ConnectionAlive());
    EXPECT_TRUE(poller->SetCommand(tcPAUSE));
    EXPECT_EQ(poller->ThreadStatus(), tsIDLING);
    EXPECT_FALSE(channel.isOpen()); // pausing hands the panel over with the link closed
    EXPECT_TRUE(poller->SetCommand(tcPAUSE));

    // While paused the user interface has the channel to itself, and may set it up anew; the
    // idling thread only notes whether the link was left open.
    const int pollsWhilePaused = polls;
    ASSERT_TRUE(channel.Init());
    ASSERT_TRUE(channel.Open());
    ASSERT_TRUE(channel.Send(Request(kReadVersion, QByteArray(1, '>'), stuffed)));
    EXPECT_EQ(channel.Receive(500), ERxResult::NoError);
    EXPECT_TRUE(Eventually([&] { return poller->ConnectionAlive(); }));
    ASSERT_TRUE(channel.Close());
    EXPECT_TRUE(Eventually([&] { return !poller->ConnectionAlive(); }));
    EXPECT_EQ(polls, pollsWhilePaused);

    ASSERT_TRUE(poller->SetCommand(tcRUN));
    const int64_t before = poller->Metrics().numOfSentMessages;
    ASSERT_TRUE(Eventually([&] { return poller->Metrics().numOfSentMessages >= before + 2; }));
    EXPECT_EQ(poller->PollingErrorCode(), kOk);

    EXPECT_TRUE(poller->SetCommand(tcSTOP));
    EXPECT_EQ(poller->ThreadStatus(), tsDEAD);
    EXPECT_FALSE(channel.isOpen());
    EXPECT_FALSE(poller->SetCommand(tcRUN)); // dead is final
}

// Once tcSTOP is answered the thread has closed the link for the last time: a link the user
// interface opens afterwards stays open, also through the poller's destruction.
TEST_P(Poller, AStoppedPollerNeverTouchesTheChannelAgain)
{
    for (const E_ThreadStatus stoppedFrom : {tsRUNNING, tsIDLING}) {
        SCOPED_TRACE(stoppedFrom == tsRUNNING ? "stopped while running" : "stopped while paused");
        poller = std::make_unique<TPollingThread>(true, &channel, "panel", clock);
        poller->SetOnPollCycle([this] { return ReadPanelStatus(); }, JudgeTestCode);
        const int pollsBefore = polls;
        StartRunning();
        ASSERT_TRUE(Eventually([&] { return polls > pollsBefore; }));
        if (stoppedFrom == tsIDLING) {
            ASSERT_TRUE(poller->SetCommand(tcPAUSE));
            ASSERT_TRUE(channel.Open());
        }
        ASSERT_TRUE(poller->SetCommand(tcSTOP));
        EXPECT_FALSE(channel.isOpen());

        ASSERT_TRUE(channel.Open());
        poller.reset();
        EXPECT_TRUE(channel.isOpen());
        ASSERT_TRUE(channel.Send(Request(kRtPanel, QByteArray(1, '>'), stuffed)));
        EXPECT_EQ(channel.Receive(500), ERxResult::NoError);
        ASSERT_TRUE(channel.Close());
    }
}

TEST_P(Poller, ThreeMissedRepliesCloseTheLinkAndTheNextCycleReopensIt)
{
    panel.SetStandingFault({.kind = SimFault::Silence});
    rxTimeoutMs = 30;
    std::promise<SConnectionMetrics> afterFour;
    int opensAfterFour = 0;
    const SEndsPoller ends{poller};
    poller->SetOnPollCycle([&] {
        if (polls == 4) {
            opensAfterFour = opens;
            afterFour.set_value(poller->Metrics());
        }
        return ReadPanelStatus();
    }, JudgeTestCode);
    StartRunning();
    auto metrics = afterFour.get_future();
    ASSERT_EQ(metrics.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_TRUE(poller->SetCommand(tcPAUSE));
    // Three polls on the first opening, the third closing the link; the cycle after it
    // reopened the link without polling, and the fourth poll ran on the new opening.
    const SConnectionMetrics m = metrics.get();
    EXPECT_EQ(opensAfterFour, 2);
    ASSERT_GE(openAtPoll.size(), 4u);
    EXPECT_TRUE(openAtPoll[3]);
    EXPECT_EQ(m.numOfReadTimeouts, 3); // the first two, then the fourth; the third closed the link
    EXPECT_EQ(m.numOfSentMessages, 0);
    EXPECT_EQ(m.lastFlyTimeMs, 2147483647);
    EXPECT_EQ(poller->PollingErrorCode(), kTimedOut);
}

TEST_P(Poller, AGarbledAnswerIsAMissedReplyThoughTheChannelSawNoError)
{
    panel.SetStandingFault({.kind = SimFault::BadChecksum});
    std::promise<int> opensAfterFour;
    const SEndsPoller ends{poller};
    poller->SetOnPollCycle([&] {
        if (polls == 4)
            opensAfterFour.set_value(opens);
        return ReadPanelStatus();
    }, JudgeTestCode);
    StartRunning();
    auto reopened = opensAfterFour.get_future();
    ASSERT_EQ(reopened.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_TRUE(poller->SetCommand(tcPAUSE));
    EXPECT_EQ(reopened.get(), 2); // closed after the third garbled answer, then reopened
    EXPECT_EQ(poller->PollingErrorCode(), kWrongFormat);
    EXPECT_EQ(poller->Metrics().numOfSentMessages, 0);
}

TEST_P(Poller, ASuccessfulPollCountsThoughItsLastChannelCallFailed)
{
    // Like the engine's reads on a serial link: the routine closes the link at its end, and
    // once more, which leaves a close failure as the channel's last code.
    std::promise<void> second;
    const SEndsPoller ends{poller};
    poller->SetOnPollCycle([&] {
        const uint16_t code = ReadPanelStatus();
        channel.Close();
        channel.Close();
        if (polls == 2)
            second.set_value();
        return code;
    }, JudgeTestCode);
    StartRunning();
    ASSERT_EQ(second.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_TRUE(poller->SetCommand(tcPAUSE));
    EXPECT_GE(poller->Metrics().numOfSentMessages, 2);
    EXPECT_EQ(poller->PollingErrorCode(), kOk);
}

TEST_P(Poller, ASendFailureClosesTheLinkAtOnce)
{
    std::promise<int> opensAtThird;
    const SEndsPoller ends{poller};
    poller->SetOnPollCycle([&] {
        if (++polls == 3)
            opensAtThird.set_value(opens);
        return kTxError;
    }, JudgeTestCode);
    StartRunning();
    auto reopened = opensAtThird.get_future();
    ASSERT_EQ(reopened.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_TRUE(poller->SetCommand(tcPAUSE));
    EXPECT_EQ(reopened.get(), 3); // every poll on a fresh opening
    EXPECT_EQ(poller->PollingErrorCode(), kTxError);
    EXPECT_EQ(poller->Metrics().numOfReadTimeouts, 0);
}

TEST_P(Poller, ARoutineThatThrowsFailsItsCycleAndTheThreadGoesOn)
{
    std::vector<QString> seen; // the reason each cycle found the previous one had left
    std::promise<void> fourth;
    int cycle = 0;
    const SEndsPoller ends{poller};
    poller->SetOnPollCycle([&]() -> uint16_t {
        seen.push_back(poller->PollFailureReason());
        switch (++cycle) {
        case 1: throw EProgramError(QStringLiteral("Real-time page refused"));
        case 2: throw std::bad_alloc();
        case 3: return ReadPanelStatus();
        case 4: fourth.set_value(); return ReadPanelStatus();
        default: return ReadPanelStatus();
        }
    }, JudgeTestCode);
    StartRunning();
    ASSERT_EQ(fourth.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_TRUE(poller->SetCommand(tcPAUSE));
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[1], "Real-time page refused");
    EXPECT_FALSE(seen[2].isEmpty()); // the allocation failure's own text
    EXPECT_NE(seen[2], seen[1]);
    EXPECT_TRUE(seen[3].isEmpty()); // a routine that returns clears the reason
    EXPECT_GE(poller->Metrics().numOfSentMessages, 2);
    EXPECT_EQ(opens, 1); // two failed cycles stay below the missed-reply limit
}

TEST_P(Poller, ARoutineThatKeepsThrowingClosesTheLinkLikeMissedReplies)
{
    std::promise<int> opensAtFourth;
    int cycle = 0;
    const SEndsPoller ends{poller};
    poller->SetOnPollCycle([&]() -> uint16_t {
        if (++cycle == 4)
            opensAtFourth.set_value(opens);
        throw std::runtime_error("codec refused the page");
    }, JudgeTestCode);
    StartRunning();
    auto reopened = opensAtFourth.get_future();
    ASSERT_EQ(reopened.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_TRUE(poller->SetCommand(tcPAUSE));
    EXPECT_EQ(reopened.get(), 2); // closed after the third, reopened before the fourth
    EXPECT_EQ(poller->PollFailureReason(), "codec refused the page");
    EXPECT_EQ(poller->PollingErrorCode(), kPollRoutineThrew);
    EXPECT_EQ(poller->ThreadStatus(), tsIDLING);
}

TEST_P(Poller, ASecondCommandWhileTheFirstWaitsIsRefused)
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> once{false};
    const SEndsPoller ends{poller, [&] { ReleaseOnce(release); }};
    poller->SetOnPollCycle([&] {
        if (!once.exchange(true)) {
            entered.set_value();
            released.wait();
        }
        return kOk;
    }, JudgeTestCode);
    StartRunning();
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto pause = std::async(std::launch::async, [&] { return poller->SetCommand(tcPAUSE); });
    // While running, tcRUN answers at once: True with nothing pending, False once the pause is.
    ASSERT_TRUE(Eventually([&] { return !poller->SetCommand(tcRUN); }));
    EXPECT_FALSE(poller->SetCommand(tcSTOP));
    release.set_value();
    EXPECT_TRUE(pause.get());
    EXPECT_EQ(poller->ThreadStatus(), tsIDLING);
}

// A poll cycle slowed past three periods: the pause the user asked for is refused and
// withdrawn, so the poller goes on running as the window was told, and the next command works.
TEST_P(Poller, ACommandNotTakenInTimeIsWithdrawn)
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> once{false};
    const SEndsPoller ends{poller, [&] { ReleaseOnce(release); }};
    poller->SetOnPollCycle([&] {
        if (!once.exchange(true)) {
            entered.set_value();
            released.wait();
        }
        return kOk;
    }, JudgeTestCode);
    // The command waits three periods of real time.
    ASSERT_TRUE(poller->SetPollPeriod_ms(40));
    StartRunning();
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(poller->SetCommand(tcPAUSE));
    release.set_value();

    const int64_t polled = poller->Metrics().numOfSentMessages;
    ASSERT_TRUE(Eventually([&] {
        return poller->Metrics().numOfSentMessages >= polled + 3 || poller->ThreadStatus() != tsRUNNING;
    }));
    EXPECT_EQ(poller->ThreadStatus(), tsRUNNING) << "the refused pause never happens";
    EXPECT_TRUE(poller->SetCommand(tcPAUSE));
    EXPECT_EQ(poller->ThreadStatus(), tsIDLING);
    EXPECT_FALSE(channel.isOpen());
}

TEST(PollerTiming, CyclesStartOnePeriodApartAndFlyTimesAverage)
{
    TCommunicationChannel channel;
    SimulatedPanel panel;
    channel.SetChannelType(cctTCP);
    channel.InitCanaleTcp.Host = "127.0.0.1";
    channel.InitCanaleTcp.Port = panel.ListenTcp();
    auto clock = std::make_shared<FakeClock>();
    // What the routine uses outlives the poller.
    std::vector<int64_t> starts;
    const int64_t durations[] = {800, 400, 6000, 300};
    std::promise<void> done;
    TPollingThread poller(true, &channel, "timing", clock);
    EXPECT_EQ(poller.PollPeriod_ms(), 5000);

    poller.SetOnPollCycle([&] {
        const size_t i = starts.size();
        if (i < std::size(durations)) {
            starts.push_back(clock->NowMs());
            clock->Advance(durations[i]);
            if (i + 1 == std::size(durations))
                done.set_value();
        }
        return kOk;
    }, JudgeTestCode);
    poller.Start();
    ASSERT_TRUE(Eventually([&] { return poller.ThreadStatus() == tsIDLING; }));
    ASSERT_TRUE(poller.SetCommand(tcRUN));
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_TRUE(poller.SetCommand(tcPAUSE));

    EXPECT_EQ(starts[1] - starts[0], 5000);
    EXPECT_EQ(starts[2] - starts[1], 5000);
    EXPECT_EQ(starts[3] - starts[2], 6000); // a cycle longer than the period: the next at once
    const SConnectionMetrics m = poller.Metrics();
    EXPECT_GE(m.numOfSentMessages, 4);
    EXPECT_EQ(m.lastSendTime.msecsTo(m.lastReceivedTime), m.lastFlyTimeMs);
}

TEST(PollerTiming, TheAverageFlyTimeCountsEveryPoll)
{
    TCommunicationChannel channel;
    SimulatedPanel panel;
    channel.SetChannelType(cctTCP);
    channel.InitCanaleTcp.Host = "127.0.0.1";
    channel.InitCanaleTcp.Port = panel.ListenTcp();
    auto clock = std::make_shared<FakeClock>();
    // What the routine uses outlives the poller.
    const int64_t durations[] = {800, 400, 300};
    std::atomic<size_t> n{0};
    // Each poll reads the metrics the polls before it left.
    std::promise<SConnectionMetrics> afterOne, afterThree;
    TPollingThread poller(true, &channel, "average", clock);
    poller.SetOnPollCycle([&] {
        const size_t i = n++;
        if (i == 1)
            afterOne.set_value(poller.Metrics());
        if (i == 3)
            afterThree.set_value(poller.Metrics());
        if (i < std::size(durations))
            clock->Advance(durations[i]);
        return kOk;
    }, JudgeTestCode);
    poller.Start();
    ASSERT_TRUE(Eventually([&] { return poller.ThreadStatus() == tsIDLING; }));
    ASSERT_TRUE(poller.SetCommand(tcRUN));
    auto one = afterOne.get_future();
    auto three = afterThree.get_future();
    ASSERT_EQ(three.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    ASSERT_TRUE(poller.SetCommand(tcPAUSE));
    const SConnectionMetrics m1 = one.get();
    EXPECT_EQ(m1.numOfSentMessages, 1);
    EXPECT_EQ(m1.AvgFlyTimeMs, 800); // the first poll counts too
    const SConnectionMetrics m3 = three.get();
    EXPECT_EQ(m3.numOfSentMessages, 3);
    EXPECT_EQ(m3.lastFlyTimeMs, 300);
    EXPECT_EQ(m3.AvgFlyTimeMs, 500);
}

TEST(PollerLife, NeedsAChannelAndStopsWithTheSystemClock)
{
    EXPECT_THROW(TPollingThread(false, nullptr, "x"), EProgramError);

    SimulatedPanel panel;
    TCommunicationChannel channel;
    channel.SetChannelType(cctTCP);
    channel.InitCanaleTcp.Host = "127.0.0.1";
    channel.InitCanaleTcp.Port = panel.ListenTcp();
    channel.InitCanaleTcp.ReadTimeout = 200;
    {
        TPollingThread poller(true, &channel, "a-rather-long-panel-name");
        poller.SetPollPeriod_ms(10);
        poller.Start();
        poller.SetOnPollCycle([&] {
            if (!channel.Send(Request(kRtPanel, {}, false)) || channel.Receive() != ERxResult::NoError)
                return kTimedOut;
            channel.GetRxBuffer();
            return kOk;
        }, JudgeTestCode);
        ASSERT_TRUE(Eventually([&] { return poller.ThreadStatus() == tsIDLING; }));
        poller.SetCommand(tcRUN);
        ASSERT_TRUE(Eventually([&] { return panel.RequestCount(kRtPanel) >= 3; }));
    }
    // Destroying a running poller ends its thread and closes its link.
    EXPECT_FALSE(channel.isOpen());
}

TEST(PollerLife, APeriodOfZeroOrLessIsRefused)
{
    TCommunicationChannel channel;
    TPollingThread poller(true, &channel, "period");
    for (const int period : {0, -1, -5000}) {
        EXPECT_FALSE(poller.SetPollPeriod_ms(period)) << period;
        EXPECT_EQ(poller.PollPeriod_ms(), TPollingThread::kDefaultPollPeriodMs);
    }
    EXPECT_TRUE(poller.SetPollPeriod_ms(1));
    EXPECT_EQ(poller.PollPeriod_ms(), 1);
}

TEST(PollerLife, APollRoutineComesWithTheJudgeOfItsCodes)
{
    TCommunicationChannel channel;
    TPollingThread poller(true, &channel, "judge");
    EXPECT_THROW(poller.SetOnPollCycle([] { return kOk; }, nullptr), EProgramError);
    EXPECT_NO_THROW(poller.SetOnPollCycle(nullptr, nullptr));
}
