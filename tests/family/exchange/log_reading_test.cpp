#include "family/exchange/zr_message_manager.h"

#include "tests/family/exchange/transfer_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zrc;
using test::TransferLink;
using test::TransferRig;
namespace sim = zrc::sim;

namespace {

// A log of n entries, newest first, each entry telling its serial.
std::vector<QByteArray> SimLog(int n)
{
    std::vector<QByteArray> log;
    for (int i = 0; i < n; ++i)
        log.push_back(sim::SimLogEntry(uint8_t(1 + i % 9), uint8_t(i)));
    return log;
}

std::vector<QByteArray> Raw(const std::vector<std::unique_ptr<halvec::TLogEntry>> &entries)
{
    std::vector<QByteArray> raw;
    for (const auto &e : entries)
        raw.push_back(e->RawData);
    return raw;
}

// The panel's log holds the entries oldest first.
std::vector<QByteArray> OldestFirst(std::vector<QByteArray> log)
{
    std::reverse(log.begin(), log.end());
    return log;
}

// The panel's log paging, served by the test so a page can be spoiled on its way out or a
// request be lost before the panel sees it.
struct LogServer
{
    std::vector<QByteArray> log;
    int cursor = 0;
    int requests = 0;
    int lostRequest = -1;   // this request (from 0) never reaches the panel
    int spoiledRequest = -1; // the first record of this answer fails its check
    int perPage = 8;         // records of a page: 8 of 32 bytes, or a ZR640's 16 of 16

    void Install(TransferRig &rig)
    {
        rig.sim.SetHandler(sim::kReadLog, [this](const sim::SSimRequest &r, sim::SSimPanelImage &) {
            const int n = requests++;
            const uint8_t byte = uint8_t(r.payload.at(1));
            if (n != lostRequest) {
                if (byte == 0x00)
                    cursor = 0;
                else if (byte == 0x55)
                    ++cursor;
            }
            if (cursor * perPage >= int(log.size()))
                return sim::SSimReply::Ok(sim::kReadLog, QByteArray::fromHex("A55A"));
            QByteArray page;
            for (int i = cursor * perPage; i < std::min<int>(cursor * perPage + perPage, int(log.size())); ++i)
                page.append(log[size_t(i)]);
            if (n == spoiledRequest)
                page[int(log.front().size()) - 1] = char(page[int(log.front().size()) - 1] + 1);
            return sim::SSimReply::Ok(sim::kReadLog, page.leftJustified(256, char(0xFF)));
        });
    }
};

QByteArray RequestBytes(const TransferRig &rig)
{
    QByteArray bytes;
    for (const auto &r : rig.Requests(sim::kReadLog))
        bytes.append(r.payload.at(1));
    return bytes;
}

} // namespace

TEST(LogReading, TheWholeLogOrItsNewestPageOnEveryLink)
{
    const std::vector<QByteArray> log = SimLog(20);
    for (const TransferLink link : test::kAllLinks) {
        TransferRig rig(link);
        rig.Image([&](sim::SSimPanelImage &image) { image.full.log = log; });
        test::ProgressLog progress;
        EmmErrorCode code = mmeTIMED_OUT;
        ASSERT_TRUE(rig.mm.ReadLogData(kReadWholeLog, code, true, progress.Handler()))
            << test::Name(link) << qPrintable(rig.mm.AdditionalErrorInfo);
        EXPECT_EQ(code, mmeNONE);
        EXPECT_EQ(Raw(rig.panel.PanelLog()), OldestFirst(log));
        EXPECT_EQ(RequestBytes(rig), QByteArray::fromHex("00555555"));
        // Three pages and the end marker, each reported the same way.
        ASSERT_EQ(progress.steps.size(), 4u);
        EXPECT_EQ(progress.steps[3].step, 1);
        EXPECT_EQ(progress.steps[3].steps, 251);
        EXPECT_EQ(rig.mm.cnt, 20);
        EXPECT_FALSE(rig.channel.isOpen());

        // The newest page only: once into the panel's log, once into the real-time log.
        ASSERT_TRUE(rig.mm.ReadLogData(kReadNewestLogPage, code, false, {}));
        EXPECT_EQ(Raw(rig.panel.PanelLog()), OldestFirst({log.begin(), log.begin() + 8}));
        ASSERT_TRUE(rig.mm.ReadLogData(kReadNewestLogPageRealTime, code, true, {}));
        EXPECT_EQ(Raw(rig.panel.RtLog().ExportLog()), OldestFirst({log.begin(), log.begin() + 8}));
        EXPECT_EQ(rig.panel.PanelLog().size(), 8u);
        EXPECT_EQ(RequestBytes(rig), QByteArray::fromHex("005555550000"));
    }
}

TEST(LogReading, AnEmptyLogIsOneRequestAndOneProgressStep)
{
    TransferRig rig(TransferLink::Serial);
    rig.panel.PanelLog().push_back(std::make_unique<halvec::TLogEntry>(QStringLiteral("old"), nullptr, 0));
    test::ProgressLog progress;
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.ReadLogData(kReadWholeLog, code, true, progress.Handler()));
    EXPECT_TRUE(rig.panel.PanelLog().empty());
    EXPECT_EQ(RequestBytes(rig), QByteArray::fromHex("00"));
    EXPECT_EQ(progress.steps.size(), 1u);
}

TEST(LogReading, APanelThatNeverEndsItsLogStopsAtItsCapacity)
{
    TransferRig rig(TransferLink::Tcp);
    rig.Image([](sim::SSimPanelImage &image) {
        image.full.log = SimLog(8);
        image.full.logNeverEnds = true;
    });
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.ReadLogData(kReadWholeLog, code, false, {}));
    EXPECT_EQ(code, mmeWRONG_DATA_RECEIVED);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo,
              QStringLiteral("Reading Panel Log : the panel sent more than 4000 entries without the end of its log"));
    // What was read stays; the page past the capacity is asked for once, not again.
    EXPECT_EQ(rig.panel.PanelLog().size(), size_t(TZRMessageManager::kPanelLogCapacity));
    EXPECT_EQ(rig.Requests(sim::kReadLog).size(), 501u);
    EXPECT_FALSE(rig.channel.isOpen());
}

TEST(LogReading, AFaultyPageIsAskedForAgainWithoutLosingOrRepeatingEntries)
{
    struct Case {
        const char *name;
        sim::SimFault fault;      // None: the served log's own fault
        int request;              // the log request (from 0) that meets the fault
        bool lost;                // with the fault: the request never reached the panel
        const char *requestBytes; // in hex
    };
    const Case cases[] = {
        // The first page is asked for again from the start, the others as "the same page".
        {"first page fails its check", sim::SimFault::None, 0, false, "0000555555"},
        {"second page fails its check", sim::SimFault::None, 1, false, "0055FF5555"},
        {"second page cut short", sim::SimFault::PageCutShort, 1, false, "0055FF5555"},
        // The panel moved on before its answer was lost: the page under its cursor is asked for.
        // A lost or garbled answer may still come, late: from there on every answer is taken
        // only once a read of the page under the cursor agrees with it, and at the checkpoint
        // the pages taken on trust before the fault are read again from the newest page.
        {"answer to next page lost", sim::SimFault::Silence, 1, false, "0055FFFF00FF55FF55FF55FF"},
        {"answer to next page garbled", sim::SimFault::BadChecksum, 2, false, "005555FFFF00FF55FF55FF55FF"},
        // The request itself was lost: the same page comes back, and "next page" is asked again.
        {"next page never reached the panel", sim::SimFault::Silence, 1, true, "0055FFFF55FF00FF55FF55FF55FF"},
        {"first request lost", sim::SimFault::Silence, 0, false, "0000FF55FF55FF55FF"},
    };
    for (const Case &c : cases) {
        // The server outlives the rig, whose simulated panel calls it.
        LogServer server;
        TransferRig rig(TransferLink::Serial);
        rig.MixedTimeouts();
        server.log = SimLog(20);
        if (c.fault == sim::SimFault::None)
            server.spoiledRequest = c.request;
        else
            rig.sim.PushFault(sim::SSimFault::On(sim::kReadLog, c.fault, c.request));
        if (c.lost)
            server.lostRequest = c.request;
        server.Install(rig);
        EmmErrorCode code = mmeNONE;
        ASSERT_TRUE(rig.mm.ReadLogData(kReadWholeLog, code, true, {}))
            << c.name << ": " << qPrintable(rig.mm.AdditionalErrorInfo);
        EXPECT_EQ(Raw(rig.panel.PanelLog()), OldestFirst(server.log)) << c.name;
        EXPECT_EQ(RequestBytes(rig).toHex().toUpper(), QByteArray(c.requestBytes)) << c.name;
    }
}

TEST(LogReading, AttemptsExhaustedEndTheReadKeepingWhatWasRead)
{
    TransferRig rig(TransferLink::Serial);
    rig.ShortTimeouts();
    rig.Image([](sim::SSimPanelImage &image) { image.full.log = SimLog(20); });
    for (int i = 0; i < 3; ++i)
        rig.sim.PushFault(sim::SSimFault::On(sim::kReadLog, sim::SimFault::PageCutShort, i == 0 ? 1 : 0));
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.ReadLogData(kReadWholeLog, code, false, {}));
    EXPECT_EQ(code, mmeWRONG_PAGE_CHECKSUM);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Reading Panel Log "));
    EXPECT_EQ(rig.panel.PanelLog().size(), 8u);
    EXPECT_EQ(RequestBytes(rig).toHex().toUpper(), QByteArray("0055FFFF"));
    EXPECT_FALSE(rig.channel.isOpen());
}

TEST(LogReading, AZr640PageHoldsSixteenRecordsOfSixteenBytes)
{
    LogServer server;
    TransferRig rig(TransferLink::Serial);
    rig.panel.SetPanelTypeRaw(uint8_t(halvec::Epanel_Type::ptZR640));
    server.perPage = 16;
    for (int i = 0; i < 20; ++i) {
        QByteArray record(16, char(i));
        record[0] = char(1 + i % 9);
        record[15] = char(halvec::ByteSum8(record.constData(), 15));
        server.log.push_back(record);
    }
    server.Install(rig);
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.ReadLogData(kReadWholeLog, code, true, {})) << qPrintable(rig.mm.AdditionalErrorInfo);
    EXPECT_EQ(Raw(rig.panel.PanelLog()), OldestFirst(server.log));
    EXPECT_EQ(RequestBytes(rig), QByteArray::fromHex("005555"));
}
