/*
 * Tests TRealTimelog, an indexed list of TLogEntry objects that a poller fills while other code
 * reads it. Producers insert at index 0, so the front holds the newest entry, and indexes are
 * checked, with out-of-range ones throwing EProgramError. ExportLog returns separate base-class
 * copies numbered by position. The threaded test checks that a snapshot taken while another thread
 * clears and refills the list always shows a complete state.
 */
#include "platform/model/real_time_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace halvec;

namespace {

// A subclass lets the export test show that copies come back as plain TLogEntry objects.
class TFamilyEntry : public TLogEntry
{
public:
    using TLogEntry::TLogEntry;
    const char *ClassName() const override { return "TFamilyEntry"; }
};

// idx defaults to 99 so that the renumbering done by ExportLog is visible.
std::unique_ptr<TLogEntry> Entry(const char *name, const QByteArray &data, int32_t idx = 99)
{
    return std::make_unique<TFamilyEntry>(QString::fromLatin1(name), nullptr, idx, data);
}

} // namespace

TEST(RealTimeLog, ProducersInsertTheNewestFirst)
{
    TRealTimelog log;
    EXPECT_EQ(log.Count(), 0);
    log.Insert(0, Entry("old", "\x01"));
    log.Insert(0, Entry("new", "\x02"));
    // Index 2 equals the count at that point, which appends at the end.
    log.Insert(2, Entry("end", "\x03"));
    log.Insert(0, nullptr); // nothing to store
    ASSERT_EQ(log.Count(), 3);
    EXPECT_EQ(log.GetItem(0)->name(), "new");
    EXPECT_EQ(log.GetItem(1)->name(), "old");
    EXPECT_EQ(log.GetItem(2)->name(), "end");

    log.SetItem(1, Entry("replaced", "\x04"));
    EXPECT_EQ(log.GetItem(1)->RawData, "\x04");
    log.Clear();
    EXPECT_EQ(log.Count(), 0);
}

TEST(RealTimeLog, IndexOutsideTheListIsRefused)
{
    TRealTimelog log;
    log.Insert(0, Entry("a", "\x01"));
    EXPECT_THROW(log.GetItem(1), EProgramError);
    EXPECT_THROW(log.GetItem(-1), EProgramError);
    EXPECT_THROW(log.SetItem(1, Entry("b", "\x02")), EProgramError);
    try {
        log.Insert(3, Entry("c", "\x03"));
        ADD_FAILURE() << "accepted index 3";
    } catch (const EProgramError &e) {
        // With one entry, valid insert positions are 0 and 1, and the message carries the refused
        // index.
        EXPECT_EQ(e.message(), "List index out of bounds (3)");
    }
    EXPECT_EQ(log.Count(), 1);
}

TEST(RealTimeLog, ExportGivesIndependentGenericCopies)
{
    TRealTimelog log;
    EXPECT_TRUE(log.ExportLog().empty());

    log.Insert(0, Entry("first", QByteArray("\x10\x20\x30", 3), 7));
    log.Insert(0, Entry("second", QByteArray("\x00\xFF", 2), 8));
    const auto copies = log.ExportLog();
    log.Clear();

    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->name(), "second");
    // Idx is the position in the export, not the 8 or 7 given at insertion.
    EXPECT_EQ(copies[0]->Idx(), 0);
    EXPECT_EQ(copies[0]->RawData, QByteArray("\x00\xFF", 2));
    EXPECT_STREQ(copies[0]->ClassName(), "TLogEntry");
    EXPECT_EQ(copies[1]->name(), "first");
    EXPECT_EQ(copies[1]->Idx(), 1);
    EXPECT_EQ(copies[1]->RawData, QByteArray("\x10\x20\x30", 3));
}

TEST(RealTimeLog, ExportWhileThePollerInsertsAndClears)
{
    TRealTimelog log;
    std::atomic<bool> done{false};
    std::thread poller([&] {
        for (int round = 0; round < 50; ++round) {
            log.Clear();
            for (int i = 0; i < 40; ++i)
                log.Insert(0, Entry("e", QByteArray(1, char(i))));
        }
        done = true;
    });
    bool consistent = true;
    while (!done) {
        const auto copies = log.ExportLog();
        // Newest first: the bytes count down from the last inserted to 0.
        for (std::size_t k = 0; k < copies.size(); ++k)
            consistent = consistent && copies[k]->RawData.at(0) == char(copies.size() - 1 - k) &&
                         copies[k]->Idx() == int32_t(k);
    }
    poller.join();
    EXPECT_TRUE(consistent);
    EXPECT_EQ(log.Count(), 40);
}
