/*
 * Tests the real-time status and analog channel containers. They hold the newest value read from a
 * panel and, when history logging is on, a time-stamped history. Both take a clock function at
 * construction, so the tests inject FakeClock and move time by hand; its offset lives in a shared
 * atomic, so every clock copy sees Set, even from another thread. Without history only one sample
 * is kept. With history a new sample is kept only if it comes more than 5 s after the newest kept
 * one. The shown value always follows the latest write.
 */
#include "platform/model/real_time_analog_channel.h"
#include "platform/model/real_time_status.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace halvec;

namespace {

// Every clock reading is kStart plus an offset, so expected times are built the same way.
const QDateTime kStart(QDate(2026, 3, 2), QTime(10, 0, 0), Qt::UTC);

// A clock the test moves by hand; it tells the offset from kStart in milliseconds.
struct FakeClock
{
    // Held by shared_ptr so the lambda returned by Clock() shares this counter and keeps it alive
    // after FakeClock is copied or goes away.
    std::shared_ptr<std::atomic<int64_t>> offset_ms = std::make_shared<std::atomic<int64_t>>(0);
    TRealTimeClock Clock() const
    {
        // Captures the pointer, not the value, so later Set calls move the time the container
        // reads.
        return [o = offset_ms] { return kStart.addMSecs(o->load()); };
    }
    void Set(int64_t ms) const { offset_ms->store(ms); }
};

S_RTStsSet_Type Flags(std::initializer_list<E_RTSts_Type> f)
{
    return S_RTStsSet_Type(f);
}

const S_RTStsSet_Type kAlarm = Flags({E_RTSts_Type::rtsALARM});
const S_RTStsSet_Type kFault = Flags({E_RTSts_Type::rtsFAULT});
const S_RTStsSet_Type kPrealarm = Flags({E_RTSts_Type::rtsPREALARM});

} // namespace

TEST(RealTimeStatus, FreshContainersKnowNothing)
{
    TRealTimeStatus status;
    TRealTimeAnalogChannel channel;
    EXPECT_TRUE(status.Status().IsEmpty());
    EXPECT_EQ(status.StatusHistoryCount(), 0);
    EXPECT_FALSE(status.HistoryLogActive());
    EXPECT_EQ(status.DirtyLevelValue(), 0);
    EXPECT_EQ(channel.AnalogValue(), 0);
    EXPECT_FALSE(channel.Active());
    EXPECT_FALSE(channel.HistoryLogActive());
}

TEST(RealTimeStatus, FlagsAreBitsOfTheirValue)
{
    // Each flag is the bit at its enum value, here bits 0, 4 and 26.
    EXPECT_EQ(Flags({E_RTSts_Type::rtsNOT_SCANNED, E_RTSts_Type::rtsFAULT, E_RTSts_Type::rtsFULLY_DISABLED}).Mask(),
              (1u << 0) | (1u << 4) | (1u << 26));
    EXPECT_EQ(S_RTStsSet_Type::FromMask(0xFFFFFFFFu).Mask(), (1u << 27) - 1); // bits 27..31 never set
}

TEST(RealTimeStatus, WithoutHistoryOnlyTheNewestSampleStays)
{
    FakeClock clock;
    TRealTimeStatus status(clock.Clock());
    // History is off by default, so each write replaces the single sample, its time included.
    status.SetStatus(kAlarm);
    clock.Set(10);
    status.SetStatus(kFault);
    const auto history = status.StatusHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].Value, kFault);
    EXPECT_EQ(history[0].Time, kStart.addMSecs(10));
    EXPECT_EQ(status.Status(), kFault);
}

TEST(RealTimeStatus, HistoryKeepsSamplesMoreThanFiveSecondsApart)
{
    struct Case
    {
        int64_t secondWrite_ms;
        bool kept;
    };
    // A gap of 5000 ms is dropped and 5001 ms is kept, so the gap must be strictly over 5 s. A
    // clock that goes back by 5001 ms also counts, so the gap is taken without sign.
    for (const Case c : {Case{1000, false}, Case{5000, false}, Case{5001, true}, Case{-5001, true}}) {
        FakeClock clock;
        TRealTimeStatus status(clock.Clock());
        status.SetHistoryLogActive(true);
        status.SetStatus(kAlarm);
        clock.Set(c.secondWrite_ms);
        status.SetStatus(kFault);
        EXPECT_EQ(status.StatusHistoryCount(), c.kept ? 2 : 1) << c.secondWrite_ms;
        // When the second write is dropped, the newest history sample is still the first write.
        EXPECT_EQ(status.StatusHistory().back().Value, c.kept ? kFault : kAlarm) << c.secondWrite_ms;
        // What is shown follows the panel at once, whether or not the history kept it.
        EXPECT_EQ(status.Status(), kFault) << c.secondWrite_ms;
    }
}

TEST(RealTimeStatus, SamplingIsMeasuredFromTheNewestKeptSample)
{
    FakeClock clock;
    TRealTimeStatus status(clock.Clock());
    status.SetHistoryLogActive(true);
    status.SetStatus(kAlarm); // 0 s: kept
    clock.Set(1000);
    status.SetStatus(kPrealarm); // 1 s: dropped
    clock.Set(6000);
    status.SetStatus(kFault); // 6 s: more than 5 s after the sample at 0 s
    const auto history = status.StatusHistory();
    ASSERT_EQ(history.size(), 2u);
    // The gap is measured from the kept sample at 0 s. Measured from the dropped one at 1 s it
    // would be exactly 5 s, and the fault would be dropped.
    EXPECT_EQ(history[0], (TRtStatusSample{kStart, kAlarm}));
    EXPECT_EQ(history[1], (TRtStatusSample{kStart.addMSecs(6000), kFault}));
}

TEST(RealTimeStatus, StatusAtTimeTakesTheSampleEndingTheInterval)
{
    FakeClock clock;
    TRealTimeStatus status(clock.Clock());
    status.SetHistoryLogActive(true);
    status.SetStatus(kAlarm);
    EXPECT_TRUE(status.GetStatusAtTime(kStart).IsEmpty()); // one sample: nothing to tell
    EXPECT_TRUE(status.GetStatusAtTime(kStart.addSecs(1)).IsEmpty());
    clock.Set(6000);
    status.SetStatus(kFault);
    clock.Set(12000);
    status.SetStatus(kPrealarm);

    struct Case
    {
        int64_t at_ms;
        S_RTStsSet_Type expected;
    };
    // Samples at 0, 6 and 12 s: a time after 0 and up to 6 s gets the sample at 6 s, and after 6
    // up to 12 s gets the one at 12 s. A time at or before the first sample, or after the last,
    // gives an empty set.
    for (const Case c : {Case{-1, {}}, Case{0, {}}, Case{3000, kFault}, Case{6000, kFault}, Case{6001, kPrealarm},
                         Case{12000, kPrealarm}, Case{12001, {}}})
        EXPECT_EQ(status.GetStatusAtTime(kStart.addMSecs(c.at_ms)), c.expected) << c.at_ms;
}

TEST(RealTimeStatus, ClearForgetsTheHistoryButNotTheSettings)
{
    FakeClock clock;
    TRealTimeStatus status(clock.Clock());
    status.SetHistoryLogActive(true);
    status.SetDirtyLevelValue(42);
    status.SetStatus(kAlarm);
    clock.Set(6000);
    status.SetStatus(kFault);
    // Clear empties the history and the current status but keeps the dirty level and the history
    // switch.
    status.Clear();
    EXPECT_EQ(status.StatusHistoryCount(), 0);
    EXPECT_TRUE(status.Status().IsEmpty());
    EXPECT_EQ(status.DirtyLevelValue(), 42);
    EXPECT_TRUE(status.HistoryLogActive());
    status.SetStatus(kAlarm); // accepted at once: the history is empty again
    EXPECT_EQ(status.StatusHistoryCount(), 1);
}

TEST(RealTimeAnalogChannel, ValuesFollowTheSamplingRuleAndTheNewestIsShown)
{
    FakeClock clock;
    TRealTimeAnalogChannel channel(clock.Clock());
    channel.SetAnalogValue(10);
    // History is off, so the second write replaces the first and one sample remains.
    channel.SetAnalogValue(20);
    ASSERT_EQ(channel.ValuesHistory().size(), 1u);
    EXPECT_EQ(channel.AnalogValue(), 20);

    channel.SetHistoryLogActive(true);
    clock.Set(3000);
    channel.SetAnalogValue(30); // within 5 s of the sample of 20: not kept
    EXPECT_EQ(channel.AnalogValue(), 30);
    clock.Set(5001);
    // 5001 ms after the kept sample of 20 at 0 ms, since 30 was never kept, so 40 is kept.
    channel.SetAnalogValue(40);
    const auto values = channel.ValuesHistory();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].Value, 20);
    EXPECT_EQ(values[1], (TRtValueSample{kStart.addMSecs(5001), 40}));
}

TEST(RealTimeAnalogChannel, ActiveHistoryRecordsOnlyChanges)
{
    FakeClock clock;
    TRealTimeAnalogChannel channel(clock.Clock());
    channel.SetHistoryLogActive(true);
    // Writes at 0, 10, 20 and 30 ms: only the changes at 0 and 20 ms are recorded, and repeats add
    // nothing.
    for (bool a : {true, true, false, false}) {
        channel.SetActive(a);
        clock.Set(clock.offset_ms->load() + 10); // no spacing applies to the flag
    }
    const auto active = channel.ActiveHistory();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_TRUE(active[0].Value);
    EXPECT_FALSE(active[1].Value);
    EXPECT_EQ(active[1].Time, kStart.addMSecs(20));
    EXPECT_FALSE(channel.Active());

    // Clear also returns the flag to false and the value to 0.
    channel.Clear();
    EXPECT_TRUE(channel.ActiveHistory().empty());
    EXPECT_TRUE(channel.ValuesHistory().empty());
    EXPECT_FALSE(channel.Active());
    EXPECT_EQ(channel.AnalogValue(), 0);
}

TEST(RealTimeAnalogChannel, WithoutHistoryTheFlagKeepsOneSample)
{
    TRealTimeAnalogChannel channel;
    channel.SetActive(true);
    // Without history the flag keeps one sample, however many writes come.
    channel.SetActive(true);
    channel.SetActive(false);
    ASSERT_EQ(channel.ActiveHistory().size(), 1u);
    EXPECT_FALSE(channel.Active());
}

// The poller appends while the interface reads: every copy a reader gets must be a whole,
// ordered list, and what it shows must never go back in time.
TEST(RealTimeStatus, ReaderSeesConsistentSnapshotsWhileAWriterAppends)
{
    // Each write comes 5001 ms after the last, so every sample passes the spacing rule and all
    // kWrites are kept.
    constexpr int kWrites = 5000;
    FakeClock clock;
    TRealTimeStatus status(clock.Clock());
    TRealTimeAnalogChannel channel(clock.Clock());
    status.SetHistoryLogActive(true);
    channel.SetHistoryLogActive(true);
    std::atomic<bool> done{false};

    std::thread writer([&] {
        for (int i = 1; i <= kWrites; ++i) {
            clock.Set(int64_t(i) * 5001);
            // Sample i gets mask i & 0x1F, so the reader can predict every entry from its
            // position.
            status.SetStatus(S_RTStsSet_Type::FromMask(uint32_t(i) & 0x1F));
            channel.SetAnalogValue(uint8_t(i));
            channel.SetActive(i % 2 == 0);
        }
        done = true;
    });

    std::size_t lastSize = 0;
    bool ordered = true;
    bool valuesMatch = true;
    int reads = 0;
    // Reads at least once, even if the writer finishes before the first read.
    while (!done || reads == 0) {
        const auto history = status.StatusHistory();
        // A snapshot must never be shorter than an earlier one.
        ordered = ordered && history.size() >= lastSize;
        lastSize = history.size();
        for (std::size_t k = 0; k < history.size(); ++k) {
            // Entry k must be write k+1, with its mask and its time at (k+1) × 5001 ms.
            const int i = int(k) + 1;
            valuesMatch = valuesMatch && history[k].Value.Mask() == (uint32_t(i) & 0x1F) &&
                          history[k].Time == kStart.addMSecs(int64_t(i) * 5001);
        }
        const auto values = channel.ValuesHistory();
        for (std::size_t k = 1; k < values.size(); ++k)
            ordered = ordered && values[k - 1].Time < values[k].Time;
        (void)status.GetStatusAtTime(kStart.addMSecs(7000));
        ++reads;
    }
    writer.join();

    EXPECT_TRUE(ordered);
    EXPECT_TRUE(valuesMatch);
    EXPECT_EQ(status.StatusHistoryCount(), kWrites);
    EXPECT_EQ(channel.ValuesHistory().size(), std::size_t(kWrites));
    // The flag flips on every write, so every write is a change and is recorded.
    EXPECT_EQ(channel.ActiveHistory().size(), std::size_t(kWrites));
    // The shown status is the last write's mask: 5000 & 0x1F = 8.
    EXPECT_EQ(status.Status().Mask(), uint32_t(kWrites) & 0x1F);
}
