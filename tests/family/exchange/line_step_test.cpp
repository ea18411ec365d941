// What tells the engine that the panel's answers are out of step with its requests, beyond a
// try that fails: a checkpoint on a line that has shown no fault, bytes found waiting on a TCP
// connection, a device page that fits no device; and what a failure then reports.

#include "family/codecs/zone_page_codec.h"
#include "family/exchange/panel_transfers.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_pstn_communicator.h"

#include "tests/family/exchange/transfer_rig.h"
#include "tests/family/exchange/zone_pages.h"
#include "tests/sim/simulated_panel.h"

#include <gtest/gtest.h>

#include <QThread>


#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

using namespace zrc;
namespace sim = zrc::sim;
using test::ZonePageAddress;
using test::ZonesOutOfStep;
using test::kZonePageKind;

namespace {

// A line that has shown no fault, and one answer on it sent twice: the link, the rate the
// simulated panel paces its bytes at (0: none), how long the panel takes over every answer, and
// how far behind its answer the copy comes.
struct SCopySchedule
{
    test::TransferLink link;
    int baud;
    int turnaroundMs;
    int copyBehindMs;
};

std::string Describe(const SCopySchedule &s)
{
    return std::string(test::Name(s.link)) + " at " + std::to_string(s.baud) + " Bd, panel " +
           std::to_string(s.turnaroundMs) + " ms, copy " + std::to_string(s.copyBehindMs) + " ms behind";
}

// Every answer about a zone leaves turnaroundMs after its request, held back so that a copy
// due meanwhile still leaves first: a panel slower than the bytes take on the line (the other
// pages are answered at once, to keep the test short).
void SlowPanel(sim::SimulatedPanel &panel, int turnaroundMs)
{
    if (turnaroundMs <= 0)
        return;
    panel.SetFaultChooser([turnaroundMs](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.payload.size() >= 3 && uint8_t(request.payload.at(0)) == kZonePageKind) {
            fault.kind = sim::SimFault::OutOfOrder;
            fault.delayMs = turnaroundMs;
        }
        return fault;
    });
}

// The panel's zones each their own page; the model's renamed, so that a zone taken from a
// neighbour shows.
void DistinctZonesOnThePanel(test::TransferRig &rig)
{
    rig.Image([&](sim::SSimPanelImage &image) {
        for (int z = 1; z <= rig.panel.ZONES_NUM(); ++z) {
            rig.panel.Zone(z - 1)->setName(QStringLiteral("Held %1").arg(z));
            image.pages[sim::SSimPanelImage::PageKey(kZonePageKind, uint8_t(z >> 8), uint8_t(z))] =
                EncodeZonePage(rig.panel, z);
        }
    });
    for (int z = 0; z < rig.panel.ZONES_NUM(); ++z)
        rig.panel.Zone(z)->setName(QStringLiteral("Renamed"));
}

// A page's own read of zones 1 to `zones`, shown in step before it reports; false with the
// code of the first failure.
bool ReadZonesShownInStep(test::TransferRig &rig, int zones, EmmErrorCode &code)
{
    return ReadShownInStep(rig.mm, code, [&](EmmErrorCode &c) {
        for (int z = 1; z <= zones; ++z)
            if (!rig.mm.ReadZona(uint16_t(z), c, z == zones))
                return false;
        return true;
    });
}

// A panel holding its own page for each zone, on the schedule's line, that sends the answer
// about zone 11 twice.
std::unique_ptr<test::TransferRig> ZonesReadWithOneCopy(const SCopySchedule &schedule)
{
    auto rig = std::make_unique<test::TransferRig>(schedule.link);
    // Well above the panel's turnaround, as the panel's answer time is in the field.
    rig->clock.shortTimeoutMs = 250;
    rig->sim.SetLineSpeed(schedule.baud);
    DistinctZonesOnThePanel(*rig);
    SlowPanel(rig->sim, schedule.turnaroundMs);
    sim::SSimFault copy = sim::SSimFault::On(sim::kReadParameters, sim::SimFault::Doubled);
    copy.payloadPrefix = ZonePageAddress(11);
    copy.delayMs = schedule.copyBehindMs;
    rig->sim.PushFault(copy);
    return rig;
}

// Schedules of one copy on a clean line: right behind its answer (found waiting at the next
// request), and later than the line takes to carry the next request and its answer while the
// panel takes longer over that answer, so that the copy is taken for it and every answer after
// it lands one request late until something shows.
const SCopySchedule kCopySchedules[] = {
    {test::TransferLink::Serial, 115200, 0, 0},  {test::TransferLink::Serial, 115200, 0, 20},
    {test::TransferLink::Serial, 115200, 50, 10}, {test::TransferLink::Serial, 0, 50, 10},
    {test::TransferLink::Serial, 0, 0, 1},       {test::TransferLink::Tcp, 0, 50, 10},
    {test::TransferLink::Tcp, 0, 0, 1},
};

} // namespace

// One answer sent twice on a line that has shown no fault: read all never ends "ok" with a
// zone holding another zone's page, on any link, whatever the panel's turnaround. The
// checkpoint after the copy finds the line out of step and the zones read since are read
// again, confirmed.
TEST(LineStep, OneCopyOnALineWithNoFaultNeverEndsReadAllWithAWrongPage)
{
    for (const SCopySchedule &schedule : kCopySchedules) {
        SCOPED_TRACE(Describe(schedule));
        const std::unique_ptr<test::TransferRig> line = ZonesReadWithOneCopy(schedule);
        test::TransferRig &rig = *line;
        rig.TypeCode(QStringLiteral("58314"));

        const SPanelTransferOutcome outcome = ReadAllFromPanel(rig.panel);

        ASSERT_TRUE(outcome.ok) << outcome.failure.step.toStdString() << ": " << outcome.failure.detail.toStdString();
        EXPECT_EQ(ZonesOutOfStep(rig), std::vector<int>{});
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

// A copy of the answer before comes just ahead of a zone's own answer, on a line that carries
// bytes at once: in the same read as the answer (one write), or read alone with the answer
// coming between that read and the next request (two writes, back to back or a little apart).
// The answer the copy displaced is never lost unseen: the line is found out of step, and a
// page's own read and read all end with every zone right.
TEST(LineStep, ACopyJustAheadOfAnAnswerIsSeenAndNeverLeavesAWrongPage)
{
    struct SCopyAhead
    {
        test::TransferLink link;
        bool oneWrite;
        int gapMs;
        bool readAll;
    };
    const SCopyAhead schedules[] = {
        {test::TransferLink::Serial, true, 0, false},  {test::TransferLink::Serial, false, 0, false},
        {test::TransferLink::Serial, false, 2, false}, {test::TransferLink::Tcp, true, 0, false},
        {test::TransferLink::Tcp, false, 0, false},    {test::TransferLink::Serial, false, 0, true},
        {test::TransferLink::Tcp, true, 0, true},
    };
    const int copiedAhead[] = {5, 9, 13, 17};
    for (const SCopyAhead &schedule : schedules) {
        SCOPED_TRACE(std::string(test::Name(schedule.link)) + (schedule.oneWrite ? ", one write" : ", two writes ") +
                     (schedule.oneWrite ? "" : std::to_string(schedule.gapMs) + " ms apart") +
                     (schedule.readAll ? ", read all" : ", a page's own read"));
        test::TransferRig rig(schedule.link);
        rig.clock.shortTimeoutMs = 250;
        DistinctZonesOnThePanel(rig);
        for (const int zone : copiedAhead) {
            sim::SSimFault ahead = sim::SSimFault::On(sim::kReadParameters, sim::SimFault::CopyBefore);
            ahead.payloadPrefix = ZonePageAddress(zone);
            ahead.pieces = schedule.oneWrite ? 1 : 2;
            ahead.gapMs = schedule.gapMs;
            rig.sim.PushFault(ahead);
        }
        const int zones = schedule.readAll ? rig.panel.ZONES_NUM() : 20;
        bool ok = false;
        std::string failure;
        if (schedule.readAll) {
            rig.TypeCode(QStringLiteral("58314"));
            const SPanelTransferOutcome outcome = ReadAllFromPanel(rig.panel);
            ok = outcome.ok;
            failure = outcome.failure.step.toStdString() + ": " + outcome.failure.detail.toStdString();
        } else {
            EmmErrorCode code = mmeNONE;
            ok = ReadZonesShownInStep(rig, zones, code);
            failure = rig.mm.LastAdditionalErrorInfo().toStdString();
        }

        ASSERT_TRUE(ok) << failure;
        EXPECT_EQ(ZonesOutOfStep(rig, zones), std::vector<int>{});
        // Every copy went out, and the line was found out of step. How many of the copies are
        // noted depends on the machine's pace: once the line is out of step, an answer found
        // waiting at a close or a reopen is one still owed and is not noted again.
        EXPECT_EQ(rig.sim.CopiesSentAhead(), int(std::size(copiedAhead)));
        EXPECT_GE(rig.mm.OutOfStepNotes(), 1u);
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

// The same on a page's own read of its zones: the read is shown in step before it reports, and
// read again, confirmed, when it was not.
TEST(LineStep, OneCopyOnALineWithNoFaultNeverEndsAPagesOwnReadWithAWrongPage)
{
    for (const SCopySchedule &schedule : kCopySchedules) {
        if (schedule.turnaroundMs == 0)
            continue;
        SCOPED_TRACE(Describe(schedule));
        const std::unique_ptr<test::TransferRig> line = ZonesReadWithOneCopy(schedule);
        test::TransferRig &rig = *line;
        const int zones = 20;
        EmmErrorCode code = mmeNONE;

        const bool read = ReadZonesShownInStep(rig, zones, code);

        ASSERT_TRUE(read) << rig.mm.LastAdditionalErrorInfo().toStdString();
        EXPECT_EQ(ZonesOutOfStep(rig, zones), std::vector<int>{});
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

// One acknowledgement sent twice on a line that has shown no fault, during a batch of block
// writes: every zone ends as sent. On a line that carries bytes at once, a copy right behind
// its acknowledgement is found waiting when the next write leaves, even when that write is lost
// on its way; a later copy shifts the acknowledgements, which the writing end or the
// checkpoint after it shows, and the batch's pages are read back. (A copy that stands in for
// the acknowledgement of a write lost on its way, with nothing else amiss, is the rule's
// stated residual: nothing on the line tells it from a panel that took its time.)
TEST(LineStep, OneCopiedAcknowledgementOnALineWithNoFaultNeverLeavesAZoneUnwritten)
{
    struct SAckSchedule
    {
        SCopySchedule copy;
        bool nextWriteLost;
    };
    const SAckSchedule schedules[] = {
        {{test::TransferLink::Serial, 0, 0, 0}, true},
        {{test::TransferLink::Serial, 115200, 0, 0}, false},
        {{test::TransferLink::Serial, 115200, 50, 10}, false},
        {{test::TransferLink::Serial, 0, 50, 10}, false},
        {{test::TransferLink::Tcp, 0, 50, 10}, false},
    };
    for (const SAckSchedule &schedule : schedules) {
        SCOPED_TRACE(Describe(schedule.copy) + (schedule.nextWriteLost ? ", next write lost" : ""));
        test::TransferRig rig(schedule.copy.link);
        rig.sim.SetLineSpeed(schedule.copy.baud);
        rig.clock.shortTimeoutMs = 250;
        SlowPanel(rig.sim, schedule.copy.turnaroundMs);
        for (int z = 0; z < rig.panel.ZONES_NUM(); ++z)
            rig.panel.Zone(z)->setName(QStringLiteral("Sent %1").arg(z + 1));
        sim::SSimFault copy = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::Doubled);
        copy.payloadPrefix = ZonePageAddress(4);
        copy.delayMs = schedule.copy.copyBehindMs;
        rig.sim.PushFault(copy);
        if (schedule.nextWriteLost) {
            sim::SSimFault lost = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::LostRequest);
            lost.payloadPrefix = ZonePageAddress(5);
            rig.sim.PushFault(lost);
        }
        EmmErrorCode code = mmeNONE;
        bool ok = true;
        {
            TZRMessageManager::TTransferScope scope(rig.mm);
            for (int z = 1; z <= 8 && ok; ++z)
                ok = rig.mm.WriteZona(uint16_t(z), code, false, false, z == 8);
            rig.channel.Close();
        }
        ASSERT_TRUE(ok) << rig.mm.LastAdditionalErrorInfo().toStdString();
        std::vector<int> wrong;
        for (int z : ZonesOutOfStep(rig))
            if (z <= 8)
                wrong.push_back(z);
        EXPECT_EQ(wrong, std::vector<int>{});
    }
}

// A block item that fails after a fault reports at once: its writing end closes the batch,
// but the pages kept for confirmation are not read back, since the item has failed anyway.
TEST(LineStep, AFailedBlockItemReadsNothingBackBeforeItReports)
{
    test::TransferRig rig(test::TransferLink::Serial);
    rig.ShortTimeouts();
    sim::SSimFault silent = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::Silence);
    silent.payloadPrefix = ZonePageAddress(1);
    rig.sim.PushFault(silent);
    // Zone 3's write is never answered.
    rig.sim.SetFaultChooser([](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == sim::kWriteBlockPage && request.payload.startsWith(ZonePageAddress(3)))
            fault.kind = sim::SimFault::Silence;
        return fault;
    });
    EmmErrorCode code = mmeNONE;
    bool ok = true;
    {
        TZRMessageManager::TTransferScope scope(rig.mm);
        for (int z = 1; z <= 4 && ok; ++z)
            ok = rig.mm.WriteZona(uint16_t(z), code, false, false, z == 4);
        rig.channel.Close();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(code, mmeTIMED_OUT);
    EXPECT_EQ(rig.WritingEnds(), 1);
    EXPECT_EQ(test::ZoneRequests(rig, sim::kReadParameters, 1) + test::ZoneRequests(rig, sim::kReadParameters, 2), 0);
}

// A page read that times out inside a pair of reads names the page and how often it was read;
// the user never sees a bare "timed out".
TEST(LineStep, APageWhoseLastReadTimesOutInsideAPairNamesThePageAndTheReads)
{
    test::TransferRig rig(test::TransferLink::Serial);
    rig.ShortTimeouts();
    rig.mm.SetNumAttempts(1);
    // Zone 1's first read is silent (the doubt is raised); zone 2 answers its first read and
    // never again.
    sim::SSimFault silent = sim::SSimFault::On(sim::kReadParameters, sim::SimFault::Silence);
    silent.payloadPrefix = ZonePageAddress(1);
    rig.sim.PushFault(silent);
    auto reads = std::make_shared<int>(0);
    rig.sim.SetFaultChooser([reads](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == sim::kReadParameters && request.payload.startsWith(ZonePageAddress(2)) && (*reads)++ > 0)
            fault.kind = sim::SimFault::Silence;
        return fault;
    });
    EmmErrorCode code = mmeNONE;
    bool ok = true;
    {
        TZRMessageManager::TTransferScope scope(rig.mm);
        rig.mm.SetNumAttempts(2);
        ok = rig.mm.ReadZona(1, code, false);
        ASSERT_TRUE(ok) << rig.mm.LastAdditionalErrorInfo().toStdString();
        rig.mm.SetNumAttempts(1);
        ok = rig.mm.ReadZona(2, code, false);
        rig.channel.Close();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(code, mmeTIMED_OUT);
    const QString detail = rig.mm.LastAdditionalErrorInfo();
    EXPECT_TRUE(detail.contains(QStringLiteral("page 2.0.2 was read 4 times"))) << detail.toStdString();
}

// Over TCP, bytes found waiting on the connection when a request leaves came unasked: the
// line is taken as out of step and brought back in step before the next request.
TEST(LineStep, BytesFoundWaitingOnATcpConnectionPutTheLineOutOfStep)
{
    test::TransferRig rig(test::TransferLink::Tcp);
    rig.ShortTimeouts();
    // Zone 1's answer is sent twice, the copy a little behind, so that it waits on the
    // connection when zone 2's request leaves.
    sim::SSimFault copy = sim::SSimFault::On(sim::kReadParameters, sim::SimFault::Doubled);
    copy.payloadPrefix = ZonePageAddress(1);
    copy.delayMs = 15;
    rig.sim.PushFault(copy);
    rig.sim.SetFaultChooser([](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == sim::kReadParameters && request.payload.startsWith(ZonePageAddress(2))) {
            fault.kind = sim::SimFault::SlowReply;
            fault.delayMs = 5;
        }
        return fault;
    });
    EmmErrorCode code = mmeNONE;
    {
        TZRMessageManager::TTransferScope scope(rig.mm);
        ASSERT_TRUE(rig.mm.ReadZona(1, code, false));
        EXPECT_FALSE(rig.mm.AnswersInDoubt());
        // The copy has left before the next request does: the panel has sent one answer more
        // than it was asked for.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (rig.sim.RepliesSent() <= rig.sim.RequestCount() && std::chrono::steady_clock::now() < deadline)
            QThread::msleep(1);
        ASSERT_GT(rig.sim.RepliesSent(), rig.sim.RequestCount()) << "the copy never left";
        ASSERT_TRUE(rig.mm.ReadZona(2, code, false)) << rig.mm.LastAdditionalErrorInfo().toStdString();
        EXPECT_TRUE(rig.mm.AnswersInDoubt());
        rig.channel.Close();
    }
}

// Over TCP every answer also crosses the IP board and the network, which may take longer than
// the panel's answer time on a cable but not longer than a read. After a fault the check that
// brings the line back in step waits for its answer as long as a read does, so that the read
// goes on and ends right.
TEST(LineStep, OverTcpAPathSlowerThanThePanelsAnswerTimeStillPassesTheCheckAfterAFault)
{
    test::TransferRig rig(test::TransferLink::Tcp);
    rig.ShortTimeouts();
    const int answerMs = rig.clock.ReceiveTimeout(rig.channel.InitCanaleSeriale.MsgTo);
    const int readMs = rig.clock.ReceiveTimeout(rig.channel.InitCanaleTcp.ReadTimeout);
    ASSERT_EQ(readMs, 5 * answerMs);
    DistinctZonesOnThePanel(rig);
    // Zone 2's first read is never answered; every answer, the checks' too, takes twice the
    // panel's answer time.
    sim::SSimFault silent = sim::SSimFault::On(sim::kReadParameters, sim::SimFault::Silence);
    silent.payloadPrefix = ZonePageAddress(2);
    rig.sim.PushFault(silent);
    rig.sim.SetStandingFault({.kind = sim::SimFault::SlowReply, .delayMs = 2 * answerMs});
    const int zones = 6;
    EmmErrorCode code = mmeNONE;

    const bool read = ReadZonesShownInStep(rig, zones, code);

    ASSERT_TRUE(read) << rig.mm.LastAdditionalErrorInfo().toStdString();
    EXPECT_EQ(ZonesOutOfStep(rig, zones), std::vector<int>{});
    // The fault was noticed and the line brought back in step.
    EXPECT_GE(rig.Requests(sim::kReadVersion).size(), 1u);
}

// A page the panel never answers, while it answers the checks between the tries: the error
// names the page and the tries instead of showing a bare time-out.
TEST(LineStep, APageNeverAnsweredNamesThePageAndTheTries)
{
    test::TransferRig rig(test::TransferLink::Serial);
    rig.ShortTimeouts();
    rig.sim.SetFaultChooser([](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == sim::kReadParameters && request.payload.startsWith(ZonePageAddress(3)))
            fault.kind = sim::SimFault::Silence;
        return fault;
    });
    EmmErrorCode code = mmeNONE;

    EXPECT_FALSE(rig.mm.ReadZona(3, code, true));

    EXPECT_EQ(code, mmeTIMED_OUT);
    EXPECT_EQ(rig.mm.LastAdditionalErrorInfo().toStdString(),
              "The panel did not answer about page 2.0.3 (tries: 3).");
}

// The check's contract: its answer must be a frame of its own command word, alone. A frame of
// another word alone in the check's window, on a serial line or over TCP, fails it: the
// answers taken on trust since the last check are then taken again.
TEST(LineStep, AFrameOfAnotherCommandWordAloneInTheChecksWindowFailsTheCheck)
{
    for (const test::TransferLink link : {test::TransferLink::Serial, test::TransferLink::Tcp}) {
        SCOPED_TRACE(test::Name(link));
        test::TransferRig rig(link);
        rig.ShortTimeouts();
        EmmErrorCode code = mmeNONE;
        // Inside a transfer, where an answer waits for the next checkpoint.
        const TZRMessageManager::TTransferScope scope(rig.mm);
        ASSERT_TRUE(rig.mm.ReadZona(1, code, false));
        ASSERT_TRUE(rig.mm.TakenOnTrust());
        // The panel answers the check with a frame whose command word is another one.
        rig.sim.PushFault(sim::SSimFault::On(sim::kReadVersion, sim::SimFault::UnknownWord));

        EXPECT_EQ(rig.mm.Checkpoint(code), TZRMessageManager::ECheckpoint::TakeAgain);
        EXPECT_TRUE(rig.mm.AnswersInDoubt());
        EXPECT_EQ(rig.sim.RequestCount(sim::kReadVersion), 1);
        rig.channel.Close();
    }
}
