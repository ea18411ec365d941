// A page answer carries no address: on a serial line, an answer that comes after its request's
// time-out must never be taken for the answer of a later request. Read all and send all over a
// pseudo-terminal against a panel whose answers come late, get lost or arrive twice must end
// with every page right or with an error.

#include "family/codecs/clock_test_page_codecs.h"
#include "family/codecs/loop_device_page_codec.h"
#include "family/codecs/panel_output_page_codec.h"
#include "family/codecs/zone_page_codec.h"
#include "family/exchange/panel_transfers.h"
#include "family/devices/zr_detector_models.h"
#include "family/exchange/zr_message_manager.h"
#include "family/stuff_factory.h"
#include "family/zr_installation.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/serial_port_names.h"

#include "tests/family/codecs/panel_pages.h"
#include "tests/family/exchange/transfer_rig.h"
#include "tests/family/exchange/zone_pages.h"
#include "tests/family/panel_test_util.h"
#include "tests/platform/link/link_test_support.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/simulated_panel.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>

using namespace zrc;
namespace sim = zrc::sim;
using test::kZonePageKind;
using test::ZonePageAddress;
using test::ZonesOutOfStep;

namespace {

// Every answer about a zone after `after` leaves 20 ms after its request: no two answers
// reach the program together, as on a line where the panel takes its time over each.
void SlowZonesAfter(sim::SimulatedPanel &panel, uint16_t word, int after)
{
    panel.SetFaultChooser([word, after](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == word && request.payload.size() >= 3 && uint8_t(request.payload.at(0)) == kZonePageKind &&
            (uint8_t(request.payload.at(1)) << 8 | uint8_t(request.payload.at(2))) > after) {
            fault.kind = sim::SimFault::SlowReply;
            fault.delayMs = 20;
        }
        return fault;
    });
}

// Right, or an error that names the zone: never success with a zone of another. These
// schedules are meant to end right.
void ExpectEveryZoneRight(test::TransferRig &rig, const SPanelTransferOutcome &outcome)
{
    if (outcome.ok)
        EXPECT_EQ(ZonesOutOfStep(rig), std::vector<int>{});
    else
        EXPECT_TRUE(outcome.failure.step.startsWith(QStringLiteral("Zone #"))) << outcome.failure.step.toStdString();
    EXPECT_TRUE(outcome.ok) << outcome.failure.step.toStdString() << ": " << outcome.failure.detail.toStdString();
    EXPECT_FALSE(rig.channel.isOpen());
}

} // namespace

TEST(AnswerOrder, ALateZoneAnswerNeverLandsInALaterZoneOfReadAll)
{
    test::TransferRig rig(test::TransferLink::Serial);
    // Every zone page on the panel its own; the model's zones then renamed, so that a zone the
    // read skipped or took from its neighbour shows.
    rig.Image([&](sim::SSimPanelImage &image) {
        for (int z = 1; z <= rig.panel.ZONES_NUM(); ++z)
            image.pages[sim::SSimPanelImage::PageKey(kZonePageKind, uint8_t(z >> 8), uint8_t(z))] =
                EncodeZonePage(rig.panel, z);
    });
    for (int z = 0; z < rig.panel.ZONES_NUM(); ++z)
        rig.panel.Zone(z)->setName(QStringLiteral("Renamed"));
    // Zone 5 is answered 2.2 s after it was asked (past the 1 s time-out and the quiet wait
    // that follows it); the panel then takes 600 ms over the retry, and its later answers come
    // slowly too, all within the time-out.
    sim::SSimFault late = sim::SSimFault::On(sim::kReadParameters, sim::SimFault::LateAnswer);
    late.payloadPrefix = ZonePageAddress(5);
    late.delayMs = 2200;
    late.retryDelayMs = 600;
    rig.sim.PushFault(late);
    SlowZonesAfter(rig.sim, sim::kReadParameters, 5);
    rig.TypeCode(QStringLiteral("58314"));

    const SPanelTransferOutcome outcome = ReadAllFromPanel(rig.panel);
    ASSERT_TRUE(outcome.ok) << outcome.failure.step.toStdString() << ": " << outcome.failure.detail.toStdString();
    EXPECT_EQ(ZonesOutOfStep(rig), std::vector<int>{});
    EXPECT_FALSE(rig.channel.isOpen());
}

TEST(AnswerOrder, ADelayedWriteAnswerNeverAcknowledgesALaterWriteOfSendAll)
{
    test::TransferRig rig(test::TransferLink::Serial);
    // Zone 5's write is acknowledged 2.3 s late and its retry 300 ms late; zone 9's write never
    // reaches the panel; the later writes are acknowledged slowly, within the time-out.
    sim::SSimFault late = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::LateAnswer);
    late.payloadPrefix = ZonePageAddress(5);
    late.delayMs = 2300;
    late.retryDelayMs = 300;
    rig.sim.PushFault(late);
    SlowZonesAfter(rig.sim, sim::kWriteBlockPage, 5);
    sim::SSimFault lost = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::LostRequest);
    lost.payloadPrefix = ZonePageAddress(9);
    rig.sim.PushFault(lost);
    rig.TypeCode(QStringLiteral("58314"));

    const SPanelTransferOutcome outcome = SendAllToPanel(rig.panel);

    ASSERT_TRUE(outcome.ok) << outcome.failure.step.toStdString() << ": " << outcome.failure.detail.toStdString();
    EXPECT_EQ(ZonesOutOfStep(rig), std::vector<int>{});
    EXPECT_EQ(rig.WritingEnds(), 1);
}

// Answers about zones after `after` up to `upto` leave delayMs after their request: the
// read or write of each takes that long, within the time-out.
void SlowZonesBetween(sim::SimulatedPanel &panel, uint16_t word, int after, int upto, int delayMs)
{
    panel.SetFaultChooser([=](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word != word || request.payload.size() < 3 || uint8_t(request.payload.at(0)) != kZonePageKind)
            return fault;
        const int zone = uint8_t(request.payload.at(1)) << 8 | uint8_t(request.payload.at(2));
        if (zone > after && zone <= upto) {
            // Held back rather than slept on, so that a late answer due meanwhile still leaves.
            fault.kind = sim::SimFault::OutOfOrder;
            fault.delayMs = delayMs;
        }
        return fault;
    });
}

TEST(AnswerOrder, AZoneAnswerOvertakenByLaterAnswersNeverLandsInAnotherZoneOfReadAll)
{
    // At 115200 Bd, zone 10's answer leaves 2.2 s after its request while the panel answers
    // the retry and the zones after it at once; zones 11 to 25 take about 110 ms each, so the
    // late answer comes while zone 20 waits for its own.
    test::TransferRig rig(test::TransferLink::Serial);
    rig.sim.SetLineSpeed(115200);
    rig.Image([&](sim::SSimPanelImage &image) {
        for (int z = 1; z <= rig.panel.ZONES_NUM(); ++z)
            image.pages[sim::SSimPanelImage::PageKey(kZonePageKind, uint8_t(z >> 8), uint8_t(z))] =
                EncodeZonePage(rig.panel, z);
    });
    for (int z = 0; z < rig.panel.ZONES_NUM(); ++z)
        rig.panel.Zone(z)->setName(QStringLiteral("Renamed"));
    sim::SSimFault late = sim::SSimFault::On(sim::kReadParameters, sim::SimFault::OutOfOrder);
    late.payloadPrefix = ZonePageAddress(10);
    late.delayMs = 2200;
    rig.sim.PushFault(late);
    SlowZonesBetween(rig.sim, sim::kReadParameters, 10, 25, 108);
    rig.TypeCode(QStringLiteral("58314"));

    const SPanelTransferOutcome outcome = ReadAllFromPanel(rig.panel);

    ExpectEveryZoneRight(rig, outcome);
}

TEST(AnswerOrder, AWriteAcknowledgementOvertakenByLaterAnswersNeverAcknowledgesALostWriteOfSendAll)
{
    // At 115200 Bd, zone 5's write is acknowledged 2.3 s late while the retry and the later
    // writes are acknowledged at once (zones 6 to 14 within about 70 ms each); zone 15's write
    // never reaches the panel, so the late acknowledgement comes while zone 15 waits for its own.
    test::TransferRig rig(test::TransferLink::Serial);
    rig.sim.SetLineSpeed(115200);
    for (int z = 0; z < rig.panel.ZONES_NUM(); ++z)
        rig.panel.Zone(z)->setName(QStringLiteral("Sent %1").arg(z + 1));
    sim::SSimFault late = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::OutOfOrder);
    late.payloadPrefix = ZonePageAddress(5);
    late.delayMs = 2300;
    rig.sim.PushFault(late);
    sim::SSimFault lost = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::LostRequest);
    lost.payloadPrefix = ZonePageAddress(15);
    rig.sim.PushFault(lost);
    SlowZonesBetween(rig.sim, sim::kWriteBlockPage, 5, 14, 60);
    rig.TypeCode(QStringLiteral("58314"));

    const SPanelTransferOutcome outcome = SendAllToPanel(rig.panel);

    ASSERT_TRUE(outcome.ok) << outcome.failure.step.toStdString() << ": " << outcome.failure.detail.toStdString();
    EXPECT_EQ(ZonesOutOfStep(rig), std::vector<int>{});
    EXPECT_FALSE(rig.channel.isOpen());
}

namespace {

// The request about one zone, answered delayMs late and after the answers to the requests
// sent after it.
sim::SSimFault LateZone(uint16_t word, int zone, int delayMs)
{
    sim::SSimFault late = sim::SSimFault::On(word, sim::SimFault::OutOfOrder);
    late.payloadPrefix = ZonePageAddress(zone);
    late.delayMs = delayMs;
    return late;
}

} // namespace

TEST(AnswerOrder, ThreeZoneAnswersOvertakenByLaterAnswersNeverShiftTheZonesOfReadAllOfAZr674H)
{
    // A ZR674-H on a line paced at 115200 Bd, with the usual 1 s time-out; the panel takes one
    // request at a time and 20 ms between two answers. The first reads of zones 5, 20 and 22
    // are answered 2.1 s, 2.7 s and 2.2 s late, each leaving after the answers to the requests
    // sent after it. Zone 5's read times out and its answer comes after the line was checked:
    // a later read takes it, and every answer after it is one request behind, as the answer to
    // each request is still on the wire when the next request leaves and is not emptied before
    // it. Zone 20's first read then takes the answer before it, so nothing times out and its
    // own answer is still on its way when zone 22's first read times out and the line is
    // checked; both late answers come after the check, and from then on the two reads of zone
    // n both receive zone n-1's page, which agree. Whatever the outcome, no zone may hold
    // another's page.
    test::TPanelEnvironment environment;
    sim::SimulatedPanel panelSim;
    sim::InstallSimFullPanel(panelSim, *sim::FindSimModel(QStringLiteral("ZR674H")));
    const QString path = panelSim.OpenPseudoTerminal();
    ASSERT_FALSE(path.isEmpty());
    panelSim.SetLineSpeed(115200);
    std::unique_ptr<TZRInstallation> installation =
        TZRStuffFactory::CreateInstallation(nullptr, 0, test::Config(halvec::Epanel_Variant::pvZR674H, "1.3.4"));
    TZRPanel &panel = *installation->PanelByIdx(0);
    halvec::TCommunicationChannel &channel = *panel.ConsoleChannelInUse();
    channel.SetChannelType(halvec::cctSERIAL);
    channel.InitCanaleSeriale.portNumber = halvec::PortNumberForDevice(path);
    ASSERT_EQ(channel.InitCanaleSeriale.MsgTo, 1000);
    // Every zone page on the panel its own; the model's zones then renamed, so that a zone the
    // read skipped or took from another shows.
    for (int z = 0; z < panel.ZONES_NUM(); ++z)
        panel.Zone(z)->setName(QStringLiteral("Panel zone %1").arg(z + 1));
    std::map<int, QByteArray> held;
    for (int z = 1; z <= panel.ZONES_NUM(); ++z)
        held[z] = EncodeZonePage(panel, z);
    panelSim.WithImage([&](sim::SSimPanelImage &image) {
        for (const auto &[z, page] : held)
            image.pages[sim::SSimPanelImage::PageKey(kZonePageKind, uint8_t(z >> 8), uint8_t(z))] = page;
    });
    std::map<int, QByteArray> unread;
    for (int z = 0; z < panel.ZONES_NUM(); ++z)
        panel.Zone(z)->setName(QStringLiteral("Unread"));
    for (int z = 1; z <= panel.ZONES_NUM(); ++z)
        unread[z] = EncodeZonePage(panel, z);
    panelSim.PushFault(LateZone(sim::kReadParameters, 5, 2100));
    panelSim.PushFault(LateZone(sim::kReadParameters, 20, 2700));
    panelSim.PushFault(LateZone(sim::kReadParameters, 22, 2200));
    panelSim.SetAnswerGap(20);
    environment.Prompt.QueueKeypadAnswer({halvec::mrOk, QStringLiteral("58314"), -1});

    const SPanelTransferOutcome outcome = ReadAllFromPanel(panel);

    // Right, or an error that names the item; whatever the outcome, no zone holds another's page.
    std::vector<int> wrong;
    for (const auto &[z, page] : held) {
        const QByteArray stored = EncodeZonePage(panel, z);
        if (stored != page && (outcome.ok || stored != unread[z]))
            wrong.push_back(z);
    }
    EXPECT_EQ(wrong, std::vector<int>{});
    if (!outcome.ok) {
        EXPECT_TRUE(outcome.failure.step.startsWith(QStringLiteral("Zone #"))) << outcome.failure.step.toStdString();
    }
    EXPECT_TRUE(outcome.ok) << outcome.failure.step.toStdString() << ": " << outcome.failure.detail.toStdString();
    EXPECT_FALSE(channel.isOpen());
}

TEST(AnswerOrder, ALostWriteOfAZoneSetAlikeIsNeverConfirmedByItsTwinsPageInSendAll)
{
    // Zones 19 and 20 are set alike (their pages hold the same bytes), on a line paced at
    // 115200 Bd with the usual 1 s time-out; the panel takes one request at a time and 20 ms
    // between two answers. Zone 15's first write is acknowledged 2.1 s late, after the line
    // was checked and the retry acknowledged: a later write takes it, and from there each
    // write takes the acknowledgement of the write before, until zone 19's write, which never
    // reaches the panel, takes zone 18's. After the writing end every page written since the
    // fault is read back, the last written first. The first reads of zones 40, 36 and 35 are
    // answered 2.1 s, 2.7 s and 2.2 s late, after the answers to later reads: zone 40's puts
    // the reads one behind, zone 36's first read takes the answer before it, and once zone
    // 35's read has timed out and the line was checked, zone 36's and zone 35's answers both
    // come. From then on the two reads of each zone receive the page of the zone read before
    // it, so zone 19's two reads receive zone 20's page, which is what was sent to zone 19.
    // The panel must end holding what was sent, or send all fails naming the zone.
    test::TransferRig rig(test::TransferLink::Serial);
    rig.sim.SetLineSpeed(115200);
    ASSERT_EQ(rig.channel.InitCanaleSeriale.MsgTo, 1000);
    for (int z = 0; z < rig.panel.ZONES_NUM(); ++z)
        rig.panel.Zone(z)->setName(QStringLiteral("Sent %1").arg(z + 1));
    rig.panel.Zone(19)->setName(rig.panel.Zone(18)->name());
    ASSERT_EQ(EncodeZonePage(rig.panel, 19), EncodeZonePage(rig.panel, 20));
    rig.sim.SetAnswerGap(20);
    rig.sim.PushFault(LateZone(sim::kWriteBlockPage, 15, 2100));
    sim::SSimFault lost = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::LostRequest);
    lost.payloadPrefix = ZonePageAddress(19);
    rig.sim.PushFault(lost);
    rig.sim.PushFault(LateZone(sim::kReadParameters, 40, 2100));
    rig.sim.PushFault(LateZone(sim::kReadParameters, 36, 2700));
    rig.sim.PushFault(LateZone(sim::kReadParameters, 35, 2200));
    rig.TypeCode(QStringLiteral("58314"));

    const SPanelTransferOutcome outcome = SendAllToPanel(rig.panel);

    ExpectEveryZoneRight(rig, outcome);
}

namespace {

// A panel that acknowledges the first `drops` writes of zone 3 without keeping them, as a
// write lost on the way whose acknowledgement another write's late one stood in for would
// look; every other zone write is kept at once.
void DropZone3Writes(sim::SimulatedPanel &panel, int drops)
{
    auto left = std::make_shared<int>(drops);
    const auto write = [left](uint16_t word) {
        return [left, word](const sim::SSimRequest &request, sim::SSimPanelImage &image) {
            const QByteArray address = request.payload.left(3);
            if (address == ZonePageAddress(3) && *left > 0) {
                --*left;
                return sim::SSimReply::Ok(word, address);
            }
            image.pages[sim::SSimPanelImage::PageKey(uint8_t(address.at(0)), uint8_t(address.at(1)),
                                                     uint8_t(address.at(2)))] = request.payload.mid(3);
            return sim::SSimReply::Ok(word, address);
        };
    };
    panel.SetHandler(sim::kWriteSinglePage, write(sim::kWriteSinglePage));
    panel.SetHandler(sim::kWriteBlockPage, write(sim::kWriteBlockPage));
}

} // namespace

TEST(AnswerOrder, AfterAFaultAWriteThePanelDoesNotHoldIsWrittenAgainUntilItIsReadBackRight)
{
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "single pages" : "block pages");
        test::TransferRig rig(test::TransferLink::Serial);
        rig.ShortTimeouts();
        for (int z = 0; z < rig.panel.ZONES_NUM(); ++z)
            rig.panel.Zone(z)->setName(QStringLiteral("Sent %1").arg(z + 1));
        DropZone3Writes(rig.sim, 1);
        // Zone 1's write is carried out but never answered: from there on no answer is trusted.
        sim::SSimFault silent = sim::SSimFault::On(single ? sim::kWriteSinglePage : sim::kWriteBlockPage,
                                                   sim::SimFault::Silence);
        silent.payloadPrefix = ZonePageAddress(1);
        rig.sim.PushFault(silent);
        EmmErrorCode code = mmeNONE;

        ASSERT_TRUE(rig.mm.WriteZona(0, code, true, single, true)) << rig.mm.LastAdditionalErrorInfo().toStdString();

        EXPECT_EQ(ZonesOutOfStep(rig), std::vector<int>{});
        EXPECT_EQ(test::ZoneRequests(rig, single ? sim::kWriteSinglePage : sim::kWriteBlockPage, 3), 2);
        // The second batch of block writes is closed as the first one was.
        EXPECT_EQ(rig.WritingEnds(), single ? 0 : 2);
        EXPECT_EQ(rig.mm.WritesAwaitingConfirmation(), 0);
    }
}

TEST(AnswerOrder, AfterAFaultAWriteThePanelNeverHoldsFailsNamingItsPage)
{
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "single pages" : "block pages");
        test::TransferRig rig(test::TransferLink::Serial);
        rig.ShortTimeouts();
        DropZone3Writes(rig.sim, 1000);
        sim::SSimFault silent = sim::SSimFault::On(single ? sim::kWriteSinglePage : sim::kWriteBlockPage,
                                                   sim::SimFault::Silence);
        silent.payloadPrefix = ZonePageAddress(1);
        rig.sim.PushFault(silent);
        EmmErrorCode code = mmeNONE;

        EXPECT_FALSE(rig.mm.WriteZona(0, code, true, single, true));

        EXPECT_EQ(code, mmeWRONG_DATA_RECEIVED);
        EXPECT_TRUE(rig.mm.LastAdditionalErrorInfo().contains(QStringLiteral("page 2.0.3 ")))
            << rig.mm.LastAdditionalErrorInfo().toStdString();
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(AnswerOrder, AfterAFaultAPageWhoseReadsNeverAgreeFailsNamingIt)
{
    test::TransferRig rig(test::TransferLink::Serial);
    // Every answer but the silent one must come in time, or the read rightly ends in a
    // time-out instead: well above what a loaded machine takes to answer.
    rig.clock.shortTimeoutMs = 250;
    sim::SSimFault silent = sim::SSimFault::On(sim::kReadParameters, sim::SimFault::Silence);
    silent.payloadPrefix = ZonePageAddress(2);
    rig.sim.PushFault(silent);
    // Every other answer about zone 3 comes with a byte changed.
    auto reads = std::make_shared<int>(0);
    rig.sim.SetFaultChooser([reads](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == sim::kReadParameters && request.payload.startsWith(ZonePageAddress(3)) && (*reads)++ % 2)
            fault.kind = sim::SimFault::PageCheckOff;
        return fault;
    });
    EmmErrorCode code = mmeNONE;

    EXPECT_FALSE(rig.mm.ReadZona(0, code, true));

    EXPECT_EQ(code, mmeWRONG_DATA_RECEIVED);
    EXPECT_TRUE(rig.mm.LastAdditionalErrorInfo().contains(QStringLiteral("page 2.0.3 ")))
        << rig.mm.LastAdditionalErrorInfo().toStdString();
    // The read stopped there: zone 4 was never asked for.
    EXPECT_EQ(test::ZoneRequests(rig, sim::kReadParameters, 4), 0);
}

TEST(AnswerOrder, AfterAFaultThePstnBoardsProgrammingIsSentOnceTheLineHasSettled)
{
    // The board's programming cannot be read back: after a fault it waits out the hold of ten
    // time-outs, so that no late answer can stand in for its acknowledgement, and goes out.
    test::TransferRig rig(test::TransferLink::Serial);
    // Every answer but the silent one must come in time, or a board page is rightly reported
    // as not known to be carried out: well above what a loaded machine takes to answer, and
    // short enough that the holds after the fault stay seconds.
    rig.clock.shortTimeoutMs = 250;
    rig.panel.CommunicatorPSTN()->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
    sim::SSimFault silent = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::Silence);
    silent.payloadPrefix = ZonePageAddress(1);
    rig.sim.PushFault(silent);
    rig.TypeCode(QStringLiteral("58314"));

    const SPanelTransferOutcome outcome = SendAllToPanel(rig.panel);

    ASSERT_TRUE(outcome.ok) << outcome.failure.step.toStdString() << ": " << outcome.failure.detail.toStdString();
    int boardPages = 0;
    for (const auto &request : rig.Requests(sim::kWriteBlockPage))
        boardPages += uint8_t(request.payload.at(0)) == uint8_t(EzrProgrammingPage_Type::ppPERIPHERAL) ? 1 : 0;
    EXPECT_GT(boardPages, 0);
    EXPECT_EQ(ZonesOutOfStep(rig), std::vector<int>{});

    // The hold does not end the doubt: the pages that follow the board's programming are
    // still confirmed.
    const auto requests = rig.sim.Requests();
    const auto peripheral = [](const sim::SSimRequest &r) {
        return (r.word == sim::kWriteBlockPage || r.word == sim::kWriteSinglePage) && !r.payload.isEmpty() &&
               uint8_t(r.payload.at(0)) == uint8_t(EzrProgrammingPage_Type::ppPERIPHERAL);
    };
    auto lastBoardPage = requests.end();
    for (auto it = requests.begin(); it != requests.end(); ++it)
        if (peripheral(*it))
            lastBoardPage = it;
    ASSERT_NE(lastBoardPage, requests.end());
    // The communicator pages that follow the board's programming in send all and read back as
    // they were written: each must be read back after it was written.
    const std::set<uint8_t> readBack = {
        uint8_t(EzrProgrammingPage_Type::ppEVENT_CODE_SIA),
        uint8_t(EzrProgrammingPage_Type::ppEVENT_CODE_CID),
        uint8_t(EzrProgrammingPage_Type::ppPHONE_NUM_PANEL_EVENTS),
        uint8_t(EzrProgrammingPage_Type::ppMESSAGES_PANEL_EVENTS),
        uint8_t(EzrProgrammingPage_Type::ppDATE_TIME_PERIOD_OF_PERIODIC_TEST),
        uint8_t(EzrProgrammingPage_Type::ppLABELS_ADDRESS_BOOK_PSTN),
        uint8_t(EzrProgrammingPage_Type::ppLABELS_MESSAGES_PSTN),
    };
    int checked = 0;
    QStringList unconfirmed;
    for (auto it = lastBoardPage + 1; it != requests.end(); ++it) {
        if ((it->word != sim::kWriteBlockPage && it->word != sim::kWriteSinglePage) || it->payload.size() < 3 ||
            !readBack.count(uint8_t(it->payload.at(0))))
            continue;
        ++checked;
        const QByteArray address = it->payload.left(3);
        if (std::none_of(it + 1, requests.end(), [&](const sim::SSimRequest &r) {
                return r.word == sim::kReadParameters && r.payload.startsWith(address);
            }))
            unconfirmed << QString::fromLatin1(address.toHex());
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(unconfirmed.join(QLatin1Char(' ')).toStdString(), "");
}

TEST(AnswerOrder, AnswersThatAllFailTheirChecksumGiveTheWrongFormatCodeNotATimeOut)
{
    test::TransferRig rig(test::TransferLink::Serial);
    rig.ShortTimeouts();
    rig.sim.SetStandingFault({.kind = sim::SimFault::BadChecksum});
    EmmErrorCode code = mmeNONE;

    EXPECT_FALSE(rig.mm.ReadZona(1, code, true));

    EXPECT_EQ(code, mmeWRONG_PALVO_ZR_MESSAGE_FORMAT);
}

TEST(AnswerOrder, ASilentPortSaysInPlainWordsWhatToCheck)
{
    test::TransferRig rig(test::TransferLink::Serial);
    rig.ShortTimeouts();
    rig.sim.SetStandingFault({.kind = sim::SimFault::Silence});
    EmmErrorCode code = mmeNONE;

    EXPECT_FALSE(rig.mm.ReadVersioniFwScheda(code, true, false));

    EXPECT_EQ(code, mmeTIMED_OUT);
    const QString detail = rig.mm.LastAdditionalErrorInfo();
    EXPECT_TRUE(detail.contains(QStringLiteral("the right port is chosen")) && detail.contains(QStringLiteral("cable")) &&
                detail.contains(QStringLiteral("switched on")))
        << detail.toStdString();
}

namespace {

// The page a panel output travels in, by its kind and terminal, as the panel numbers them.
int OutputPage(const TZRPanelOut &output)
{
    const int t = output.OutputTerminal();
    switch (output.PanelOutputType()) {
    case halvec::EpanelOutput_Type::potNAC: return t - 1;
    case halvec::EpanelOutput_Type::potOC: return t + 1;
    case halvec::EpanelOutput_Type::potDRY_RELAY: return t + 3;
    default: return 0;
    }
}

// The pages read all and send all move, by their place on the panel, as the model encodes them.
std::map<uint32_t, QByteArray> ModelPages(const TZRPanel &panel)
{
    using Key = sim::SSimPanelImage;
    std::map<uint32_t, QByteArray> pages;
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        for (int a = 1; a <= panel.LogicLoop(l)->MAX_DEVICES_NUM(); ++a) {
            const TZRLoopDevice *device = LoopDeviceAt(panel, l, a);
            pages[Key::PageKey(1, uint8_t(l + 1), uint8_t(a))] = EncodeLoopDevicePage(device);
            if (device)
                pages[Key::PageKey(7, uint8_t(l + 1), uint8_t(a))] = EncodeLoopDeviceLabelsBlock(device);
        }
    }
    for (int z = 1; z <= panel.ZONES_NUM(); ++z)
        pages[Key::PageKey(kZonePageKind, uint8_t(z >> 8), uint8_t(z))] = EncodeZonePage(panel, z);
    for (int o = 1; o < panel.OUTPUTS_NUM(); ++o)
        pages[Key::PageKey(3, uint8_t(OutputPage(*panel.Output(o))), 0)] = EncodePanelOutputPage(*panel.Output(o));
    for (int i = 0; i < 2; ++i)
        pages[Key::PageKey(17, uint8_t(i), 0)] = EncodeDaylightSavingPages(panel, i);
    pages[Key::PageKey(20, 0, 0)] = EncodeDdmThresholdsPage(panel);
    return pages;
}

// The pages of the soak that are set alike, when it draws them. Twins: two zones named alike,
// two outputs alike, and a few device addresses left empty. Each holds the same bytes as its
// twin, so that one landing on the other cannot be told by content (and is then right anyway);
// a page landing anywhere else still shows. Every page: each loop holds one model at every
// address, and every zone, device and output of a round is named alike, so that a copy of one
// zone's (or output's) answer is byte for byte the next one's: the soak then judges by content
// alone, and a page left as it was before the transfer still shows, as each round has names of
// its own.
struct SPagesAlike
{
    bool every = false;
    int zone = 18;                     // zone 19 is set as zone 18
    int output = 1;                    // output 2 is set as output 1
    std::vector<int> emptyAddresses{}; // of the first logic loop
};

SPagesAlike TwinPages()
{
    return {false, 18, 1, {40, 41, 42, 90, 91}};
}

SPagesAlike EveryPageAlike()
{
    return {true, 0, 0, {}};
}

// Empties the addresses that are to hold empty pages, or puts the model of the first address
// at every address, on the first physical loop (Rename names the pages alike).
void SetPagesAlike(TZRPanel &panel, const SPagesAlike &alike)
{
    for (const int a : alike.emptyAddresses)
        panel.LogicLoop(0)->RemoveDevice(a - 1);
    if (!alike.every)
        return;
    const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    const halvec::TVersionNumber firmware = main ? main->Version() : halvec::TVersionNumber(QStringLiteral("0.0"));
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        TZRLogicLoop *loop = panel.LogicLoop(l);
        const halvec::ELoopDevice_Type model = LoopDeviceAt(panel, l, 1)->DeviceType();
        for (int a = 1; a <= loop->MAX_DEVICES_NUM(); ++a) {
            loop->RemoveDevice(a - 1);
            std::unique_ptr<TZRLoopDevice> device =
                CreateLoopDevice(QStringLiteral("Alike"), loop, a - 1, a, model, panel.PanelType(), firmware);
            loop->AddDevice(device, 0);
        }
    }
}

// Gives every zone, device label and output of the panel names of its own for this round, so
// that a page put in its neighbour's place, or left as it was, shows; with twins, each twin is
// named as the other, and with every page alike, each kind of page has one name in the round.
void Rename(TZRPanel &panel, const QString &round, const SPagesAlike *alike = nullptr)
{
    const bool every = alike != nullptr && alike->every;
    const auto name = [&](const char *kind, int n) {
        return every ? QStringLiteral("%1 %2").arg(round, QLatin1String(kind))
                     : QStringLiteral("%1 %2%3").arg(round, QLatin1String(kind)).arg(n);
    };
    for (int z = 0; z < panel.ZONES_NUM(); ++z)
        panel.Zone(z)->setName(name("Z", z + 1));
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        for (int a = 1; a <= panel.LogicLoop(l)->MAX_DEVICES_NUM(); ++a) {
            if (TZRLoopDevice *device = LoopDeviceAt(panel, l, a))
                device->setName(name("D", a));
        }
    }
    for (int o = 1; o < panel.OUTPUTS_NUM(); ++o)
        panel.Output(o)->setName(name("O", o));
    if (alike != nullptr && !every) {
        panel.Zone(alike->zone)->setName(panel.Zone(alike->zone - 1)->name());
        panel.Output(alike->output + 1)->setName(panel.Output(alike->output)->name());
    }
}

// The keys of the pages set alike whose bytes differ from their twin's (with every page alike,
// from the first page of their kind): none, or the soak would not test what it says.
QStringList TwinsThatDiffer(const std::map<uint32_t, QByteArray> &pages, const TZRPanel &panel, const SPagesAlike &alike)
{
    using Key = sim::SSimPanelImage;
    std::vector<std::pair<uint32_t, uint32_t>> twins;
    if (alike.every) {
        std::map<uint32_t, uint32_t> firstOfKind;
        for (const auto &entry : pages) {
            if (entry.first >> 16 == 17)
                continue; // the daylight-saving table's two pages hold its two halves
            const auto [first, isFirst] = firstOfKind.emplace(entry.first >> 16, entry.first);
            if (!isFirst)
                twins.emplace_back(first->second, entry.first);
        }
    } else {
        twins.emplace_back(Key::PageKey(kZonePageKind, 0, uint8_t(alike.zone)),
                           Key::PageKey(kZonePageKind, 0, uint8_t(alike.zone + 1)));
        twins.emplace_back(Key::PageKey(3, uint8_t(OutputPage(*panel.Output(alike.output))), 0),
                           Key::PageKey(3, uint8_t(OutputPage(*panel.Output(alike.output + 1))), 0));
    }
    for (size_t i = 1; i < alike.emptyAddresses.size(); ++i)
        twins.emplace_back(Key::PageKey(1, 1, uint8_t(alike.emptyAddresses[0])),
                           Key::PageKey(1, 1, uint8_t(alike.emptyAddresses[i])));
    QStringList differ;
    for (const auto &[a, b] : twins) {
        if (pages.at(a) != pages.at(b))
            differ << QStringLiteral("%1/%2").arg(a, 0, 16).arg(b, 0, 16);
    }
    return differ;
}

// The places where the panel holds neither what it should now nor what it held before.
QStringList Misplaced(const std::map<uint32_t, QByteArray> &now, const std::map<uint32_t, QByteArray> &expected,
                      const std::map<uint32_t, QByteArray> &before, bool beforeAllowed)
{
    QStringList wrong;
    for (const auto &[key, page] : expected) {
        const auto held = now.find(key);
        const QByteArray got = held == now.end() ? QByteArray() : held->second;
        if (got == page)
            continue;
        const auto old = before.find(key);
        if (beforeAllowed && old != before.end() && got == old->second)
            continue;
        wrong << QStringLiteral("%1.%2.%3").arg(key >> 16).arg((key >> 8) & 0xFF).arg(key & 0xFF);
    }
    return wrong;
}

std::map<uint32_t, QByteArray> SimPages(test::TransferRig &rig, const std::map<uint32_t, QByteArray> &like)
{
    std::map<uint32_t, QByteArray> pages;
    rig.Image([&](sim::SSimPanelImage &image) {
        for (const auto &entry : like) {
            const auto found = image.pages.find(entry.first);
            pages[entry.first] = found == image.pages.end() ? QByteArray() : found->second;
        }
    });
    return pages;
}

// The faults a soak draws: every kind (the default), or one mix at a time, as ZRC_SOAK_MIX
// names it, for the long campaigns.
enum class SoakMix { All, Transit, Burst2, Burst3, Burst4, Alike, Copy, CopyAlike, Slow };

struct SSoakMixName
{
    SoakMix mix;
    const char *name;
};

constexpr SSoakMixName kSoakMixes[] = {
    {SoakMix::All, "all"},       // every kind below, with pages set alike
    {SoakMix::Transit, "transit"}, // one transit fault of the twelve kinds at a time
    {SoakMix::Burst2, "burst2"},   // bursts of two late answers
    {SoakMix::Burst3, "burst3"},   // bursts of three late answers
    {SoakMix::Burst4, "burst4"},   // bursts of four late answers
    {SoakMix::Alike, "alike"},     // pages set alike, every kind of fault
    {SoakMix::Copy, "copy"},           // one answer sent twice on a line with no other fault
    {SoakMix::CopyAlike, "copyalike"}, // the same with every page of a kind set alike
    {SoakMix::Slow, "slow"},           // a panel that takes 50 to 150 ms over every answer, faults as in all
};

std::optional<SoakMix> SoakMixAsked()
{
    const QString asked = qEnvironmentVariable("ZRC_SOAK_MIX").trimmed().toLower();
    if (asked.isEmpty())
        return SoakMix::All;
    for (const SSoakMixName &m : kSoakMixes) {
        if (asked == QLatin1String(m.name))
            return m.mix;
    }
    return std::nullopt;
}

const char *SoakMixName(SoakMix mix)
{
    for (const SSoakMixName &m : kSoakMixes) {
        if (m.mix == mix)
            return m.name;
    }
    return "?";
}

std::optional<SPagesAlike> PagesAlikeOf(SoakMix mix)
{
    switch (mix) {
    case SoakMix::All:
    case SoakMix::Alike:
    case SoakMix::Slow: return TwinPages();
    case SoakMix::CopyAlike: return EveryPageAlike();
    default: return std::nullopt;
    }
}

// The latest a fault of the soak makes an answer, in tenths of the time-out.
constexpr int kLatestAnswerTenths = 45;

// One fault in about twenty requests, each of the kinds a serial line shows, or a burst: a late
// answer overtaken by later answers, and one to three more a few requests apart, each 1.1 to 4.5
// time-outs late, so that several are on their way at once. Every delay is measured against
// the time-out t.
// The lateness limit the engine works to, as the soak's faults meet it: any answer, or copy,
// that comes at all reaches the program within it after its request left (six of the panel's
// answer times on every link; over TCP the read waits five of them, so the limit is only a
// fifth of a read beyond it). `ms` is the latest a fault may make an answer leave the panel,
// its time on the line allowed for; a schedule that draws a later one raises `past`: a page it
// leaves wrong is the residual the engine states, counted apart.
struct SLateBound
{
    int ms = 0;
    std::shared_ptr<bool> past = std::make_shared<bool>(false);

    void Draws(int delayMs) const
    {
        if (delayMs > ms)
            *past = true;
    }
};

sim::SimulatedPanel::SimFaultChooser TransitFaults(unsigned seed, int t, SoakMix mix, const SLateBound &bound)
{
    struct SState
    {
        std::mt19937 rng;
        int lateLeft = 0; // late answers of the burst under way still to come
        int gap = 0;      // requests until the next of them
    };
    auto state = std::make_shared<SState>(SState{std::mt19937(seed)});
    return [state, t, mix, bound](const sim::SSimRequest &) {
        std::mt19937 &r = state->rng;
        sim::SSimFault fault;
        const auto between = [&r](int low, int high) { return std::uniform_int_distribution<int>(low, high)(r); };
        const auto burstLate = [&] {
            fault.kind = sim::SimFault::OutOfOrder;
            fault.delayMs = between(t * 11 / 10, t * kLatestAnswerTenths / 10);
            bound.Draws(fault.delayMs);
            state->gap = between(2, 5);
        };
        if (state->lateLeft > 0) {
            if (--state->gap == 0) {
                --state->lateLeft;
                burstLate();
            }
            return fault;
        }
        if (between(0, 19) != 0)
            return fault;
        int kind = 0;
        switch (mix) {
        case SoakMix::Burst2: kind = 12; break;
        case SoakMix::Burst3: kind = 13; break;
        case SoakMix::Burst4: kind = 14; break;
        case SoakMix::Transit: kind = between(0, 11); break;
        default: kind = between(0, 14); break;
        }
        switch (kind) {
        case 0: fault.kind = sim::SimFault::Silence; break;     // carried out, never answered
        case 1: fault.kind = sim::SimFault::LostRequest; break; // never carried out
        case 2: fault.kind = sim::SimFault::BadChecksum; break;
        case 3: fault.kind = sim::SimFault::WrongLength; break;
        case 4: fault.kind = sim::SimFault::PageCutShort; break;
        case 5:
            fault.kind = sim::SimFault::SplitReply;
            fault.pieces = between(2, 4);
            fault.gapMs = between(1, t / 4);
            break;
        case 6: fault.kind = sim::SimFault::GarbageBefore; break;
        case 7:
            fault.kind = sim::SimFault::SlowReply; // within the time-out
            fault.delayMs = between(t / 5, t * 7 / 10);
            break;
        case 8:
            fault.kind = sim::SimFault::SlowReply; // past the time-out
            fault.delayMs = between(t * 11 / 10, 2 * t);
            bound.Draws(fault.delayMs);
            break;
        case 9:
            fault.kind = sim::SimFault::LateAnswer; // past the time-out, and the retry slowed
            fault.delayMs = between(t * 11 / 10, 3 * t);
            fault.retryDelayMs = between(0, t * 7 / 10);
            bound.Draws(fault.delayMs);
            break;
        case 10:
        case 11:
            fault.kind = sim::SimFault::OutOfOrder; // past the time-out, overtaken by later answers
            fault.delayMs = between(t * 11 / 10, 3 * t);
            bound.Draws(fault.delayMs);
            break;
        default: // a burst of two (12), three (13) or four (14): this late answer and the rest
            state->lateLeft = kind - 11;
            burstLate();
            break;
        }
        return fault;
    };
}

// The soak's time-out: short, so that the soak is; every delay of the faults is measured
// against it. A panel that takes up to 150 ms over an answer needs a longer one.
constexpr int kSoakTimeout = 100;
constexpr int kSlowSoakTimeout = 200;

// One transfer's faults, the schedule the soak counts its outcome under, and what a replay of
// it needs beyond the seed.
struct SSoakSchedule
{
    sim::SimulatedPanel::SimFaultChooser faults;
    std::string label;
    QString detail = {};
    SLateBound bound = {};
};

// How far behind its answer a copy comes, in ms, against the soak's time-out of 100 ms: within
// the time a request and its answer take on a line of 115200 Bd, beyond it, within the
// time-out, and past the time-out (up to past the lateness limit of six time-outs).
struct SCopyDelays
{
    const char *name;
    int low;
    int high;
};

constexpr SCopyDelays kCopyDelays[] = {{"0-5", 0, 5}, {"5-50", 5, 50}, {"50-90", 50, 90}, {"110-900", 110, 900}};

// The copy delays ZRC_SOAK_COPY names, one range for the whole campaign; unset, each transfer
// draws its range. nullopt: no such range.
std::optional<const SCopyDelays *> CopyDelaysAsked()
{
    const QString asked = qEnvironmentVariable("ZRC_SOAK_COPY").trimmed();
    if (asked.isEmpty())
        return nullptr;
    for (const SCopyDelays &delays : kCopyDelays) {
        if (asked == QLatin1String(delays.name))
            return &delays;
    }
    return std::nullopt;
}

// One answer sent twice on a line with no other fault: the answer of a request drawn among the
// `requests` a clean transfer makes, its copy drawn from `delays` (or from a range drawn first)
// behind it. With slowPanel, the panel takes longer over each answer than the copy takes, from
// that request on, so that the copy lands while a later answer is still awaited, and stays slow
// to past the checkpoint after the copy has landed. Its turnaround keeps an answer well within
// the time-out t, its time on a paced line included; a copy later than that lands on a later
// request instead.
SSoakSchedule OneCopy(unsigned seed, int requests, const SCopyDelays *delays, int t, bool paced, bool slowPanel,
                      const SLateBound &bound)
{
    std::mt19937 r(seed);
    const auto between = [&r](int low, int high) { return std::uniform_int_distribution<int>(low, high)(r); };
    const SCopyDelays &range = delays != nullptr ? *delays : kCopyDelays[between(0, int(std::size(kCopyDelays)) - 1)];
    const int copyAt = between(0, requests - 1);
    const int behind = between(range.low, range.high);
    const int slowest = paced ? t * 65 / 100 : t * 9 / 10;
    int turnaround = 0;
    if (slowPanel)
        turnaround = behind + 2 <= slowest ? between(behind + 2, slowest) : between(slowest / 3, slowest);
    const int slowUntil = copyAt + TZRMessageManager::kCheckpointEvery + 16 + (slowPanel ? behind / turnaround : 0);
    auto seen = std::make_shared<int>(0);
    SSoakSchedule schedule;
    schedule.bound = bound;
    bound.Draws(turnaround + behind);
    schedule.faults = [=](const sim::SSimRequest &) {
        const int n = (*seen)++;
        sim::SSimFault fault;
        if (n == copyAt) {
            fault.kind = sim::SimFault::Doubled;
            fault.delayMs = behind;
        }
        if (n >= copyAt && n <= slowUntil)
            fault.turnaroundMs = turnaround;
        return fault;
    };
    schedule.label = std::string("copy ") + range.name + " ms behind, " +
                     (slowPanel ? "panel slower than the copy" : "panel at speed");
    schedule.detail = QStringLiteral("the answer of request %1 of %2 copied %3 ms behind it, the panel %4 ms over "
                                     "requests %1 to %5")
                          .arg(copyAt)
                          .arg(requests)
                          .arg(behind)
                          .arg(turnaround)
                          .arg(slowUntil);
    return schedule;
}

// A panel that takes 50 to 150 ms over every answer, drawn answer by answer, with the faults of
// the mix "all" on top, their delays counted from the turnaround (so that one meant within the
// time-out may run past it).
SSoakSchedule SlowPanelFaults(unsigned seed, int t, const SLateBound &bound)
{
    // The faults' own delays are drawn against no bound: counted from the turnaround, they are
    // weighed with it below.
    const sim::SimulatedPanel::SimFaultChooser faults = TransitFaults(seed, t, SoakMix::All, SLateBound{1 << 30});
    auto turnarounds = std::make_shared<std::mt19937>(seed + 7919);
    SSoakSchedule schedule;
    schedule.bound = bound;
    schedule.faults = [faults, turnarounds, bound](const sim::SSimRequest &request) {
        sim::SSimFault fault = faults(request);
        fault.turnaroundMs = std::uniform_int_distribution<int>(50, 150)(*turnarounds);
        bound.Draws(fault.turnaroundMs + fault.delayMs);
        return fault;
    };
    schedule.label = "panel 50-150 ms";
    return schedule;
}

// The seeds of the soak: a few fixed ones (one on a paced line, whose runs take several
// times longer), or those ZRC_SOAK_SEEDS names (a count N for the seeds 1 to N, or a list
// separated by commas).
std::vector<unsigned> SoakSeeds(bool paced)
{
    const QString asked = qEnvironmentVariable("ZRC_SOAK_SEEDS").trimmed();
    std::vector<unsigned> seeds;
    if (asked.contains(QLatin1Char(','))) {
        for (const QString &part : asked.split(QLatin1Char(','), Qt::SkipEmptyParts))
            seeds.push_back(part.trimmed().toUInt());
    } else if (const unsigned count = asked.toUInt(); count > 0) {
        for (unsigned seed = 1; seed <= count; ++seed)
            seeds.push_back(seed);
    } else if (paced) {
        seeds = {4};
    } else {
        seeds = {4, 5};
    }
    return seeds;
}

// The link of the soak: a pseudo-terminal (the default), or TCP to the pass-through port of an
// IP board that passes a late answer on to the connection the program opened after giving up
// on the one that asked, as ZRC_SOAK_LINK names it.
std::optional<test::TransferLink> SoakLinkAsked()
{
    const QString asked = qEnvironmentVariable("ZRC_SOAK_LINK").trimmed().toLower();
    if (asked.isEmpty() || asked == QLatin1String("serial"))
        return test::TransferLink::Serial;
    if (asked == QLatin1String("tcp"))
        return test::TransferLink::Tcp;
    return std::nullopt;
}

} // namespace

// The soak runs over a pseudo-terminal as fast as it goes, and paced as a line of 115200 Bd.
class AnswerOrderSoak : public testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P(LineSpeeds, AnswerOrderSoak, testing::Values(0, 115200),
                         [](const testing::TestParamInfo<int> &info) {
                             return info.param == 0 ? std::string("Unpaced") : "Baud" + std::to_string(info.param);
                         });

TEST_P(AnswerOrderSoak, ReadAllAndSendAllEndRightOrWithAnErrorOnALineThatMisbehaves)
{
    const std::optional<SoakMix> mix = SoakMixAsked();
    ASSERT_TRUE(mix) << "ZRC_SOAK_MIX names no mix of faults: all, transit, burst2, burst3, burst4, alike, copy, "
                        "copyalike or slow";
    const std::optional<test::TransferLink> link = SoakLinkAsked();
    ASSERT_TRUE(link) << "ZRC_SOAK_LINK names no link: serial or tcp";
    const std::optional<const SCopyDelays *> copyDelays = CopyDelaysAsked();
    ASSERT_TRUE(copyDelays) << "ZRC_SOAK_COPY names no copy delays: 0-5, 5-50, 50-90 or 110-900";
    const bool copies = *mix == SoakMix::Copy || *mix == SoakMix::CopyAlike;
    // A short time-out keeps the soak short; every delay of the faults is measured against it.
    // It is what waits for an answer: the panel's answer time on a serial link, a read over TCP
    // (where the panel's answer time is a fifth of it, as in the field).
    const int t = *mix == SoakMix::Slow ? kSlowSoakTimeout : kSoakTimeout;
    test::TransferRig rig(*link);
    if (*link == test::TransferLink::Serial)
        rig.clock.shortTimeoutMs = t;
    else
        rig.clock.ShortenReadsTo(t);
    rig.sim.SetLineSpeed(GetParam());
    if (*link != test::TransferLink::Serial)
        rig.Image([](sim::SSimPanelImage &image) { image.ipBoard.passesLateAnswersOn = true; });
    test::FillLoops(rig.panel);
    const std::optional<SPagesAlike> alikePages = PagesAlikeOf(*mix);
    const SPagesAlike *alike = alikePages ? &*alikePages : nullptr;
    if (alike != nullptr) {
        SetPagesAlike(rig.panel, *alike);
        Rename(rig.panel, QStringLiteral("twins"), alike);
        ASSERT_EQ(TwinsThatDiffer(ModelPages(rig.panel), rig.panel, *alike).join(u' ').toStdString(), "");
    }
    // The threshold-set names as a read gives them back (blank-filled), so that the page a
    // read makes of them is the one sent.
    ASSERT_TRUE(DecodeDdmThresholdsPage(rig.panel, EncodeDdmThresholdsPage(rig.panel)));
    // The requests of a clean send all and read all, among which a copied answer is drawn.
    int sendRequests = 0;
    int readRequests = 0;
    if (copies) {
        const auto requestsOf = [&rig](SPanelTransferOutcome (*transfer)(TZRPanel &, const SPanelTransferOptions &)) {
            const int before = rig.sim.RequestCount();
            rig.TypeCode(QStringLiteral("58314"));
            EXPECT_TRUE(transfer(rig.panel, {}).ok);
            return rig.sim.RequestCount() - before;
        };
        sendRequests = requestsOf(SendAllToPanel);
        readRequests = requestsOf(ReadAllFromPanel);
    }
    // The limit in the soak's terms: six of the panel's answer times, less the longest a page
    // answer and its request take on a paced line (some 30 ms at 115200 Bd).
    const int panelAnswerMs = rig.clock.shortTimeoutMs;
    const auto LateBound = [&]() {
        return SLateBound{TZRMessageManager::kLatenessTimeouts * panelAnswerMs - (GetParam() > 0 ? 30 : 2)};
    };
    // A send all of odd seeds and a read all of even ones meet a panel slower than the copy.
    const auto schedule = [&](unsigned seed, bool send) {
        if (copies) {
            const bool slowPanel = (seed % 2 == 1) == send;
            return OneCopy(seed, send ? sendRequests : readRequests, *copyDelays, t, GetParam() > 0, slowPanel,
                           LateBound());
        }
        if (*mix == SoakMix::Slow)
            return SlowPanelFaults(seed, t, LateBound());
        const SLateBound bound = LateBound();
        return SSoakSchedule{TransitFaults(seed, t, *mix, bound), SoakMixName(*mix), {}, bound};
    };
    // Each schedule's outcomes: right, an error that names the item it stopped at, an error
    // that leaves a page astray (neither what the transfer should have left nor what was there
    // before), or wrong (ended ok with a page other than the one it should have left).
    struct STally
    {
        int run = 0;
        int right = 0;
        int failed = 0;
        int astray = 0;
        int wrong = 0;
        int longer = 0; // transfers that made more requests than a clean one: the copy showed
        int pastLimit = 0; // transfers that drew an answer past the limit
        int pastLimitWrong = 0; // and left a page wrong or astray: the stated residual
    };
    std::map<std::string, STally> tallies;
    QStringList failures;
    QElapsedTimer elapsed;
    elapsed.start();
    const auto ended = [&](const char *what, unsigned seed, const SSoakSchedule &schedule, int requests,
                           const SPanelTransferOutcome &outcome, const QStringList &misplaced) {
        STally &tally = tallies[schedule.label];
        ++tally.run;
        if (*schedule.bound.past) {
            ++tally.pastLimit;
            if (!misplaced.isEmpty()) {
                // An answer later than the limit the engine states: counted, not a failure.
                ++tally.pastLimitWrong;
                std::printf("  past the limit, %s %u %s: %s (%s; %s)\n", what, seed, outcome.ok ? "ok" : "failed",
                            qPrintable(misplaced.join(u' ')), schedule.label.c_str(), qPrintable(schedule.detail));
                return;
            }
        }
        tally.longer += requests > (what[0] == 's' ? sendRequests : readRequests) ? 1 : 0;
        tally.right += outcome.ok && misplaced.isEmpty() ? 1 : 0;
        tally.failed += !outcome.ok && misplaced.isEmpty() ? 1 : 0;
        tally.astray += !outcome.ok && !misplaced.isEmpty() ? 1 : 0;
        tally.wrong += outcome.ok && !misplaced.isEmpty() ? 1 : 0;
        EXPECT_EQ(misplaced.join(u' ').toStdString(), "")
            << what << " all " << (outcome.ok ? "succeeded" : "failed at ") << outcome.failure.step.toStdString()
            << " (" << schedule.label << "; " << schedule.detail.toStdString() << ")";
        if (outcome.ok)
            return;
        failures << QStringLiteral("%1 %2 (%3%4): %5 (%6: %7)")
                        .arg(QLatin1String(what))
                        .arg(seed)
                        .arg(QString::fromStdString(schedule.label))
                        .arg(schedule.detail.isEmpty() ? QString() : QStringLiteral("; ") + schedule.detail)
                        .arg(outcome.failure.step)
                        .arg(int(outcome.failure.code))
                        .arg(outcome.failure.detail.simplified());
        // An error names the item it stopped at.
        EXPECT_FALSE(outcome.failure.step.isEmpty()) << what << " " << seed;
    };
    const std::vector<unsigned> seeds = SoakSeeds(GetParam() > 0);
    for (const unsigned seed : seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Send all of this round's programming over the misbehaving line: every page the panel
        // holds afterwards is this round's, or, after an error, this round's or the last one's.
        const std::map<uint32_t, QByteArray> before = SimPages(rig, ModelPages(rig.panel));
        Rename(rig.panel, QStringLiteral("S%1").arg(seed), alike);
        const std::map<uint32_t, QByteArray> sent = ModelPages(rig.panel);
        const SSoakSchedule sending = schedule(seed, true);
        rig.sim.SetFaultChooser(sending.faults);
        rig.TypeCode(QStringLiteral("58314"));
        int requests = rig.sim.RequestCount();
        const SPanelTransferOutcome send = SendAllToPanel(rig.panel);
        rig.sim.SetFaultChooser({});
        EXPECT_FALSE(rig.channel.isOpen());
        ended("send", seed, sending, rig.sim.RequestCount() - requests, send,
              Misplaced(SimPages(rig, sent), sent, before, !send.ok));
        if (!send.ok) {
            // The round's programming is put on the panel over a sound line, for the read: the
            // late answers of the send that failed have come or gone first (over TCP the board
            // keeps one a while for the next connection), and every answer is waited for as
            // long as a loaded machine may take.
            ASSERT_TRUE(linktest::Eventually([&] { return rig.sim.Quiet(); }, 60000))
                << "the panel still had answers to give a minute after the send failed";
            const int soakTimeout = rig.clock.shortTimeoutMs;
            rig.MixedTimeouts();
            rig.TypeCode(QStringLiteral("58314"));
            const SPanelTransferOutcome again = SendAllToPanel(rig.panel);
            rig.clock.shortTimeoutMs = soakTimeout;
            ASSERT_TRUE(again.ok) << again.failure.step.toStdString() << ": " << again.failure.detail.toStdString();
        }

        // Read all into a model whose pages all differ from the panel's (but for the empty
        // addresses): afterwards every page is the panel's, or, after an error, the panel's or
        // the model's own.
        Rename(rig.panel, QStringLiteral("R%1").arg(seed), alike);
        const std::map<uint32_t, QByteArray> unread = ModelPages(rig.panel);
        const SSoakSchedule reading = schedule(seed + 1000, false);
        rig.sim.SetFaultChooser(reading.faults);
        rig.TypeCode(QStringLiteral("58314"));
        requests = rig.sim.RequestCount();
        const SPanelTransferOutcome read = ReadAllFromPanel(rig.panel);
        rig.sim.SetFaultChooser({});
        EXPECT_FALSE(rig.channel.isOpen());
        ended("read", seed, reading, rig.sim.RequestCount() - requests, read,
              Misplaced(ModelPages(rig.panel), sent, unread, !read.ok));
    }
    STally total;
    for (const auto &[label, tally] : tallies) {
        total.run += tally.run;
        total.right += tally.right;
        total.failed += tally.failed;
        total.astray += tally.astray;
        total.wrong += tally.wrong;
        total.pastLimit += tally.pastLimit;
        total.pastLimitWrong += tally.pastLimitWrong;
    }
    const auto counts = [](const STally &tally) {
        return QStringLiteral("%1 transfers, %2 right, %3 ended with an error naming the item, %4 of them with a page "
                              "astray, %5 wrong; %6 drew an answer past the lateness limit, %7 of them left a page "
                              "wrong or astray (the stated residual, apart from the counts before)")
            .arg(tally.run)
            .arg(tally.right)
            .arg(tally.failed + tally.astray)
            .arg(tally.astray)
            .arg(tally.wrong)
            .arg(tally.pastLimit)
            .arg(tally.pastLimitWrong);
    };
    std::printf("soak %s over %s at %d Bd: %s (%d late answers passed on to a newer connection); %lld s\n",
                SoakMixName(*mix), test::Name(*link), GetParam(), qPrintable(counts(total)),
                rig.sim.LateAnswersPassedOn(), elapsed.elapsed() / 1000);
    for (const auto &[label, tally] : tallies) {
        std::printf("  %s: %s", label.c_str(), qPrintable(counts(tally)));
        if (copies)
            std::printf("; %d made more requests than a clean one", tally.longer);
        std::printf("\n");
    }
    for (const QString &failure : failures)
        std::printf("  ended with an error: %s\n", qPrintable(failure));
}

namespace {

// What a read all of a panel holding the "Held" programming, into a model holding the "Unread"
// one, came to when the answer of device 4's page comes twice, 2 ms apart, on a line with no
// fault before it, at `baud` (0: nothing paces it), the panel taking slowMs over each answer from
// there on: the copy is taken for device 4's labels, and device 5's read then takes the labels'
// own answer, a page that fits no device.
struct SCopiedDevicePageRead
{
    std::map<uint32_t, QByteArray> held;
    std::map<uint32_t, QByteArray> unread;
    std::map<uint32_t, QByteArray> read;
    SPanelTransferOutcome outcome;
};

SCopiedDevicePageRead ReadAllWithDevice4sPageCopied(int baud, int slowMs)
{
    SCopiedDevicePageRead result;
    test::TransferRig rig(test::TransferLink::Serial);
    rig.ShortTimeouts();
    rig.sim.SetLineSpeed(baud);
    test::FillLoops(rig.panel);
    EXPECT_TRUE(DecodeDdmThresholdsPage(rig.panel, EncodeDdmThresholdsPage(rig.panel)));
    Rename(rig.panel, QStringLiteral("Held"));
    rig.TypeCode(QStringLiteral("58314"));
    EXPECT_TRUE(SendAllToPanel(rig.panel).ok);
    result.held = ModelPages(rig.panel);
    Rename(rig.panel, QStringLiteral("Unread"));
    result.unread = ModelPages(rig.panel);
    auto slowAfter = std::make_shared<int>(0);
    rig.sim.SetFaultChooser([slowAfter, slowMs](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == sim::kReadParameters && request.payload.startsWith(QByteArray::fromHex("010104")) &&
            *slowAfter == 0) {
            fault.kind = sim::SimFault::Doubled;
            fault.delayMs = 2;
            *slowAfter = 40;
        }
        if (*slowAfter > 0) {
            --*slowAfter;
            fault.turnaroundMs = slowMs;
        }
        return fault;
    });
    rig.TypeCode(QStringLiteral("58314"));
    result.outcome = ReadAllFromPanel(rig.panel);
    result.read = ModelPages(rig.panel);
    return result;
}

} // namespace

// A schedule the soak's copy mix found (seed 2, a read all on a line paced at 115200 Bd, there
// on device 1), here on a line nothing paces with a panel that takes 10 ms over each answer. Read
// all may end with an error, but every page the model holds must be the panel's or its own from
// before: device 4's labels must not keep its device page.
TEST(AnswerOrder, ACopyTakenForADevicesLabelsNeverStaysInTheModelWhenReadAllStops)
{
    const SCopiedDevicePageRead r = ReadAllWithDevice4sPageCopied(0, 10);

    EXPECT_EQ(Misplaced(r.read, r.held, r.unread, !r.outcome.ok).join(u' ').toStdString(), "")
        << (r.outcome.ok ? "read all succeeded" : "read all failed at " + r.outcome.failure.step.toStdString());
}

// The same copy on a line nothing paces with a panel slower than the copy, and on a line paced
// at 115200 Bd with a panel at speed, where the copy takes the wire just behind its answer. Read
// all takes the misfit for what it is, a shifted answer: it brings the line in step, reads again
// what it took on trust, and ends right, every page the panel's.
TEST(AnswerOrder, OneCopyThatMakesADevicePageFitNothingEndsReadAllRight)
{
    struct SCase
    {
        const char *name;
        int baud;
        int slowMs;
    };
    for (const SCase &c : {SCase{"unpaced, panel slower than the copy", 0, 10}, SCase{"paced, panel at speed", 115200, 0}}) {
        SCOPED_TRACE(c.name);
        const SCopiedDevicePageRead r = ReadAllWithDevice4sPageCopied(c.baud, c.slowMs);

        EXPECT_TRUE(r.outcome.ok) << r.outcome.failure.step.toStdString() << ": "
                                  << r.outcome.failure.detail.toStdString();
        EXPECT_EQ(Misplaced(r.read, r.held, r.unread, false).join(u' ').toStdString(), "");
    }
}

namespace {

// The raw records of a log, oldest first, as the panel model keeps them.
std::vector<QByteArray> RawLog(const std::vector<std::unique_ptr<halvec::TLogEntry>> &entries)
{
    std::vector<QByteArray> raw;
    for (const auto &e : entries)
        raw.push_back(e->RawData);
    return raw;
}

// Every request of `word` the chooser sees (pushed faults take theirs first) after the first
// `after` is answered delayMs after it, within the
// time-out, held back so that a late answer due meanwhile still leaves first.
void HoldAnswersAfter(sim::SimulatedPanel &panel, uint16_t word, int after, int delayMs)
{
    auto seen = std::make_shared<int>(0);
    panel.SetFaultChooser([=](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == word && (*seen)++ >= after) {
            fault.kind = sim::SimFault::OutOfOrder;
            fault.delayMs = delayMs;
        }
        return fault;
    });
}

} // namespace

TEST(AnswerOrder, ALateLogPageNeverTakesThePlaceOfAnotherInTheLog)
{
    // The first "next page" is answered 2.2 s late, after its time-out; the pages after it take
    // about 110 ms each, so the late page comes while a later page is waited for.
    test::TransferRig rig(test::TransferLink::Serial);
    std::vector<QByteArray> log;
    for (int i = 0; i < 160; ++i)
        log.push_back(sim::SimLogEntry(uint8_t(1 + i % 9), uint8_t(i)));
    rig.Image([&](sim::SSimPanelImage &image) { image.full.log = log; });
    sim::SSimFault late = sim::SSimFault::On(sim::kReadLog, sim::SimFault::OutOfOrder, 1);
    late.delayMs = 2200;
    rig.sim.PushFault(late);
    HoldAnswersAfter(rig.sim, sim::kReadLog, 1, 108);
    EmmErrorCode code = mmeNONE;

    const bool ok = rig.mm.ReadLogData(kReadWholeLog, code, true, {});

    // Right, or an error that names the log page: never another page's records.
    std::reverse(log.begin(), log.end());
    if (ok)
        EXPECT_EQ(RawLog(rig.panel.PanelLog()), log);
    else
        EXPECT_TRUE(rig.mm.AdditionalErrorInfo.contains(QStringLiteral("of the panel's log")))
            << rig.mm.AdditionalErrorInfo.toStdString();
    EXPECT_TRUE(ok) << rig.mm.AdditionalErrorInfo.toStdString();
}

TEST(AnswerOrder, ALateLoopStatusAnswerIsNeverStoredAsTheDirtyLevel)
{
    // The loop's state is answered 2.3 s late, after its time-out; the dirty level read that
    // follows (as read all reads it after the loop's devices) is answered 900 ms after it, so
    // the late state comes first.
    test::TransferRig rig(test::TransferLink::Serial);
    TZRLogicLoop &loop = *rig.panel.LogicLoop(0);
    std::unique_ptr<TZRLoopDevice> det = std::make_unique<TZRD533PH>(
        QStringLiteral("Det"), &loop, 0, 1, halvec::Epanel_Type::ptZR652, halvec::TVersionNumber("1.14"));
    TZRLoopDevice *device = loop.AddDevice(det, 0);
    const auto loopData = [](uint8_t first) {
        QByteArray data(1 + 128, 0);
        data[0] = 1;
        data[1] = char(first);
        return data;
    };
    constexpr uint8_t kDirtyLevel = uint8_t(EzrRtLoopStsParam_Type::rtlscDIRTY_LEVEL);
    rig.Image([&](sim::SSimPanelImage &image) {
        image.full.rtLoop[uint16_t(1 << 8 | 0)] = loopData(0x10);
        image.full.rtLoop[uint16_t(1 << 8 | kDirtyLevel)] = loopData(0x2A);
    });
    sim::SSimFault late = sim::SSimFault::On(sim::kRtLoop, sim::SimFault::OutOfOrder);
    late.delayMs = 2300;
    rig.sim.PushFault(late);
    HoldAnswersAfter(rig.sim, sim::kRtLoop, 0, 900);
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.ReadRtLogicalLoopStatus(0, EzrRtLoopStsParam_Type::rtlscSTATO_DISPOSITIVO, code, false));

    const bool ok = rig.mm.ReadRtLogicalLoopStatus(0, EzrRtLoopStsParam_Type::rtlscDIRTY_LEVEL, code, false);

    EXPECT_TRUE(ok) << rig.mm.AdditionalErrorInfo.toStdString();
    EXPECT_EQ(device->RtStatus().DirtyLevelValue(), ok ? 0x2A : 0);
}

TEST(AnswerOrder, ALateAcknowledgementNeverStandsInForAClockWriteThePanelNeverGot)
{
    // The first clock write is acknowledged 700 ms late, after its 300 ms time-out, and its
    // retry at once; the second never reaches the panel, so the late acknowledgement comes
    // while it waits for its own.
    test::TransferRig rig(test::TransferLink::Serial);
    rig.clock.shortTimeoutMs = 300;
    sim::SSimFault late = sim::SSimFault::On(sim::kWriteSinglePage, sim::SimFault::OutOfOrder);
    late.delayMs = 700;
    rig.sim.PushFault(late);
    rig.sim.PushFault(sim::SSimFault::On(sim::kWriteSinglePage, sim::SimFault::LostRequest, 1));
    const QDateTime first(QDate(2026, 3, 1), QTime(8, 0, 0));
    const QDateTime second(QDate(2026, 3, 2), QTime(9, 30, 0));
    EmmErrorCode code = mmeNONE;
    rig.panel.PanelTime = first;
    ASSERT_TRUE(rig.mm.WriteDataOraCentrale(code, true, true, false)) << rig.mm.AdditionalErrorInfo.toStdString();
    rig.panel.PanelTime = second;

    ASSERT_TRUE(rig.mm.WriteDataOraCentrale(code, true, true, false)) << rig.mm.AdditionalErrorInfo.toStdString();

    EXPECT_TRUE(rig.mm.ReadDataOraCentrale(code, true)) << rig.mm.AdditionalErrorInfo.toStdString();
    EXPECT_EQ(rig.panel.PanelTime, second);
}

TEST(AnswerOrder, ALateZoneGroupStatusNeverSetsTheZonesOfAnotherGroup)
{
    // The real-time status of zones 1-64 (all disabled) is answered 2.3 s late, after its
    // time-out; the read of zones 65-70 (all enabled) is answered 900 ms after it, so the late
    // status comes first. The status sets each zone's enabled state, which a send would write.
    test::TransferRig rig(test::TransferLink::Serial);
    ASSERT_GT(rig.panel.ZONES_NUM(), 64);
    rig.Image([](sim::SSimPanelImage &image) {
        image.zoneStatus = QByteArray(128, 0);
        for (int z = 0; z < 64; ++z)
            image.zoneStatus[z] = char(0x04);
    });
    sim::SSimFault late = sim::SSimFault::On(sim::kRtZone, sim::SimFault::OutOfOrder);
    late.delayMs = 2300;
    rig.sim.PushFault(late);
    HoldAnswersAfter(rig.sim, sim::kRtZone, 0, 900);
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.ReadRtZoneStatus(0, code, false));

    EXPECT_TRUE(rig.mm.ReadRtZoneStatus(1, code, false)) << rig.mm.AdditionalErrorInfo.toStdString();

    EXPECT_TRUE(rig.panel.Zone(64)->enabled());
    EXPECT_TRUE(rig.panel.Zone(69)->enabled());
}
