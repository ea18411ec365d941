// What tells the engine that the panel's answers are out of step with its requests, beyond a
// try that fails: an answer sooner than the line can carry it, bytes found waiting on a TCP
// connection, a device page that fits no device; and what a failure then reports.

#include "family/codecs/zone_page_codec.h"
#include "family/exchange/panel_transfers.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/serial_port_communicator.h"

#include "tests/family/exchange/transfer_rig.h"
#include "tests/family/exchange/zone_pages.h"
#include "tests/sim/simulated_panel.h"

#include <gtest/gtest.h>

#include <QThread>


#include <algorithm>
#include <memory>

using namespace zrc;
namespace sim = zrc::sim;
using test::ZonePageAddress;
using test::ZonesOutOfStep;
using test::kZonePageKind;

namespace {

// The simulated panel on a pseudo-terminal holds every byte for its time at 115200 Bd; the
// port is then judged as a real one would be.
struct PacedPty
{
    PacedPty() { halvec::SerialPortCommunicator::SetPseudoTerminalsPaced(true); }
    ~PacedPty() { halvec::SerialPortCommunicator::SetPseudoTerminalsPaced(false); }
};

} // namespace

// The serial port knows how long a byte takes at its settings, except on a pseudo-terminal,
// which carries bytes at once whatever its settings say.
TEST(LineStep, APortKnowsTheTimeOfAByteOnTheLineButAPseudoTerminalDoesNot)
{
    test::TransferRig rig(test::TransferLink::Serial);
    ASSERT_TRUE(rig.channel.Init());
    ASSERT_TRUE(rig.channel.Open());
    EXPECT_EQ(rig.channel.UsPerByteOnWire(), 0);
    PacedPty paced;
    // 10 bits a byte at 115200 Bd: 86.8 µs, taken short.
    EXPECT_EQ(rig.channel.UsPerByteOnWire(), 86);
    rig.channel.InitCanaleSeriale.br = halvec::br__9600;
    ASSERT_TRUE(rig.channel.Init());
    ASSERT_TRUE(rig.channel.Open());
    EXPECT_EQ(rig.channel.UsPerByteOnWire(), 1041);
    rig.channel.Close();
}

// One answer sent twice on a clean line paced at 115200 Bd. A copy right behind its answer
// lands on the next request sooner than that request and its answer can cross the line; a later
// one may be taken for the request it lands on (a clean line is trusted), but the answer it
// displaces then comes too soon: the line is brought back in step, and at most that one zone is
// wrong, where before every later zone held the page of the zone before it.
TEST(LineStep, ACopyOfAnAnswerOnACleanPacedLineLeavesNoStandingShift)
{
    PacedPty paced;
    for (const int copyBehindMs : {0, 3, 20}) {
        SCOPED_TRACE(copyBehindMs);
        test::TransferRig rig(test::TransferLink::Serial);
        rig.sim.SetLineSpeed(115200);
        rig.ShortTimeouts();
        rig.Image([&](sim::SSimPanelImage &image) {
            for (int z = 1; z <= rig.panel.ZONES_NUM(); ++z) {
                rig.panel.Zone(z - 1)->setName(QStringLiteral("Held %1").arg(z));
                image.pages[sim::SSimPanelImage::PageKey(kZonePageKind, uint8_t(z >> 8), uint8_t(z))] =
                    EncodeZonePage(rig.panel, z);
            }
        });
        for (int z = 0; z < rig.panel.ZONES_NUM(); ++z)
            rig.panel.Zone(z)->setName(QStringLiteral("Renamed"));
        sim::SSimFault copy = sim::SSimFault::On(sim::kReadParameters, sim::SimFault::Doubled);
        copy.payloadPrefix = ZonePageAddress(11);
        copy.delayMs = copyBehindMs;
        rig.sim.PushFault(copy);
        EmmErrorCode code = mmeNONE;
        bool ok = true;
        {
            TZRMessageManager::TTransferScope scope(rig.mm);
            for (int z = 1; z <= 24 && ok; ++z)
                ok = rig.mm.ReadZona(uint16_t(z), code, false);
            rig.channel.Close();
        }
        ASSERT_TRUE(ok) << rig.mm.LastAdditionalErrorInfo().toStdString();
        std::vector<int> wrong;
        for (int z : ZonesOutOfStep(rig))
            if (z <= 24)
                wrong.push_back(z);
        EXPECT_LE(wrong.size(), 1u) << "a standing shift from zone " << wrong.front();
        // The copy was noticed: the line was brought back in step by a versions check.
        EXPECT_GE(rig.Requests(sim::kReadVersion).size(), 1u);
    }
}

// A write acknowledged twice on a clean paced line, and the next write's request lost: the
// copy cannot stand in for the lost write's acknowledgement.
TEST(LineStep, ACopiedAcknowledgementOnACleanPacedLineNeverStandsInForALostWrite)
{
    PacedPty paced;
    for (const int copyBehindMs : {0}) {
        SCOPED_TRACE(copyBehindMs);
        test::TransferRig rig(test::TransferLink::Serial);
        rig.sim.SetLineSpeed(115200);
        rig.ShortTimeouts();
        for (int z = 0; z < rig.panel.ZONES_NUM(); ++z)
            rig.panel.Zone(z)->setName(QStringLiteral("Sent %1").arg(z + 1));
        sim::SSimFault copy = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::Doubled);
        copy.payloadPrefix = ZonePageAddress(4);
        copy.delayMs = copyBehindMs;
        rig.sim.PushFault(copy);
        sim::SSimFault lost = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::LostRequest);
        lost.payloadPrefix = ZonePageAddress(5);
        rig.sim.PushFault(lost);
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
        // Give the copy time to arrive before the next request leaves.
        QThread::msleep(50);
        ASSERT_TRUE(rig.mm.ReadZona(2, code, false)) << rig.mm.LastAdditionalErrorInfo().toStdString();
        EXPECT_TRUE(rig.mm.AnswersInDoubt());
        rig.channel.Close();
    }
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
