// On TCP the IP board passes the panel's frames through, and nothing says it drops an answer
// the panel gives after the program has given up on its request and connected again to retry.
// Against a board that passes such an answer on to the new connection, read all and send all
// must end with every page right, or with an error that names the item: never "ok" with a zone
// holding the page of another, or a write acknowledged that the panel never got.

#include "family/codecs/zone_page_codec.h"
#include "family/exchange/panel_transfers.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_ip_communicator.h"
#include "family/stuff_factory.h"

#include "platform/link/communication_channel.h"

#include "tests/family/exchange/sim_board_link.h"
#include "tests/family/exchange/zone_pages.h"
#include "tests/family/exchange/board_rig.h"
#include "tests/family/panel_test_util.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/sim_ip_board.h"
#include "tests/sim/simulated_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace zrc;
namespace sim = zrc::sim;
using test::kZonePageKind;
using test::ZonePageAddress;

namespace {

// The TCP read time-out of these tests: short, with the panel's answer time a fifth of it as in
// the field, so that the lateness limit the engine waits out after a fault (six answer times)
// costs under half a second. Every delay is measured against the read time-out.
constexpr int kTimeoutMs = 300;

std::unique_ptr<TZRInstallation> NewZr652H()
{
    const TZRPanelConfigurationElement *c = ManagedConfigurations().SearchClosestElement(
        halvec::Epanel_Type::ptZR652, halvec::Epanel_Variant::pvZR652H, QString());
    if (c == nullptr)
        throw std::runtime_error("no managed ZR652-H");
    return TZRStuffFactory::CreateInstallation(nullptr, 0, *c);
}

// A ZR652-H whose engine talks over TCP to the pass-through port of an IP board in front of a
// simulated panel of the same model, answering as on a line of 115200 Bd; the board passes an
// answer whose connection the program has closed on to the connection it opened since.
struct SZr652HOverTcp
{
    test::TPanelEnvironment environment;
    sim::SimulatedPanel panelSim;
    std::unique_ptr<TZRInstallation> installation = NewZr652H();
    TZRPanel &panel = *installation->PanelByIdx(0);
    halvec::TCommunicationChannel &channel = *panel.ConsoleChannelInUse();
    test::RecordingClock clock;

    SZr652HOverTcp()
    {
        sim::InstallSimFullPanel(panelSim, *sim::FindSimModel(QStringLiteral("ZR652H")));
        sim::InstallSimIpBoard(panelSim, 1234, QByteArray(32, '0'));
        panelSim.WithImage([](sim::SSimPanelImage &image) { image.ipBoard.passesLateAnswersOn = true; });
        panelSim.SetLineSpeed(115200);
        const sim::SSimBoardPorts ports = sim::ListenAsIpBoard(panelSim);
        EXPECT_NE(ports.passThrough, 0);
        EXPECT_NE(ports.board, 0);
        test::LinkPanelToSimBoard(panel, ports, QByteArray(32, '0'));
        panel.MessageMngr()->SetClock(&clock);
        clock.ShortenReadsTo(kTimeoutMs);
        environment.Prompt.QueueKeypadAnswer({halvec::mrOk, QStringLiteral("58314"), -1});
    }

    QByteArray SimZonePage(int zone)
    {
        QByteArray page;
        panelSim.WithImage([&](sim::SSimPanelImage &image) {
            page = image.pages[sim::SSimPanelImage::PageKey(kZonePageKind, uint8_t(zone >> 8), uint8_t(zone))];
        });
        return page;
    }

    // Every zone the model's way, named after its number with `prefix`.
    std::map<int, QByteArray> NameZones(const QString &prefix)
    {
        std::map<int, QByteArray> pages;
        for (int z = 0; z < panel.ZONES_NUM(); ++z)
            panel.Zone(z)->setName(QStringLiteral("%1 %2").arg(prefix).arg(z + 1));
        for (int z = 1; z <= panel.ZONES_NUM(); ++z)
            pages[z] = EncodeZonePage(panel, z);
        return pages;
    }
};

sim::SSimFault LateZone(uint16_t word, int zone, int delayMs)
{
    sim::SSimFault late = sim::SSimFault::On(word, sim::SimFault::SlowReply);
    late.payloadPrefix = ZonePageAddress(zone);
    late.delayMs = delayMs;
    return late;
}

std::string Told(const SPanelTransferOutcome &outcome)
{
    return outcome.ok ? std::string("ok")
                      : (outcome.failure.step + QStringLiteral(": ") + outcome.failure.detail).toStdString();
}

} // namespace

TEST(TcpLateAnswer, AZoneAnswerPassedOnToTheNextConnectionNeverLandsInALaterZoneOfReadAll)
{
    // Zone 5's first read is answered 1.2 time-outs late, after the program has closed the
    // connection and opened another to retry: the board passes the answer on to it.
    SZr652HOverTcp rig;
    const std::map<int, QByteArray> held = rig.NameZones(QStringLiteral("Panel zone"));
    rig.panelSim.WithImage([&](sim::SSimPanelImage &image) {
        for (const auto &[z, page] : held)
            image.pages[sim::SSimPanelImage::PageKey(kZonePageKind, uint8_t(z >> 8), uint8_t(z))] = page;
    });
    const std::map<int, QByteArray> unread = rig.NameZones(QStringLiteral("Unread"));
    rig.panelSim.PushFault(LateZone(sim::kReadParameters, 5, kTimeoutMs * 12 / 10));

    const SPanelTransferOutcome outcome = ReadAllFromPanel(rig.panel);

    // Right, or an error that names the item; whatever the outcome, no zone holds another's page.
    std::vector<int> wrong;
    for (const auto &[z, page] : held) {
        const QByteArray stored = EncodeZonePage(rig.panel, z);
        if (stored != page && (outcome.ok || stored != unread.at(z)))
            wrong.push_back(z);
    }
    EXPECT_EQ(wrong, std::vector<int>{}) << Told(outcome);
    if (!outcome.ok) {
        EXPECT_FALSE(outcome.failure.step.isEmpty()) << Told(outcome);
    }
    EXPECT_GE(rig.panelSim.LateAnswersPassedOn(), 1); // the board did pass the answer on
    EXPECT_FALSE(rig.channel.isOpen());
}

TEST(TcpLateAnswer, AWriteAcknowledgementPassedOnToTheNextConnectionNeverStandsInForALostWriteOfSendAll)
{
    // Zone 10's first write is acknowledged 1.5 time-outs late, after the program has closed
    // the connection and opened another to retry, and the board passes the acknowledgement on
    // to it; zone 11's write never reaches the panel, so the late acknowledgement comes while
    // zone 11 waits for its own.
    SZr652HOverTcp rig;
    std::map<int, QByteArray> before;
    for (int z = 1; z <= rig.panel.ZONES_NUM(); ++z)
        before[z] = rig.SimZonePage(z);
    const std::map<int, QByteArray> sent = rig.NameZones(QStringLiteral("Sent"));
    rig.panelSim.PushFault(LateZone(sim::kWriteBlockPage, 10, kTimeoutMs * 15 / 10));
    sim::SSimFault lost = sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::LostRequest);
    lost.payloadPrefix = ZonePageAddress(11);
    rig.panelSim.PushFault(lost);

    const SPanelTransferOutcome outcome = SendAllToPanel(rig.panel);

    // Every zone holds what was sent, or, after an error that names the item, what it held.
    std::vector<int> wrong;
    for (const auto &[z, page] : sent) {
        const QByteArray stored = rig.SimZonePage(z);
        if (stored != page && (outcome.ok || stored != before.at(z)))
            wrong.push_back(z);
    }
    EXPECT_EQ(wrong, std::vector<int>{}) << Told(outcome);
    if (!outcome.ok) {
        EXPECT_FALSE(outcome.failure.step.isEmpty()) << Told(outcome);
    }
    EXPECT_GE(rig.panelSim.LateAnswersPassedOn(), 1); // the board did pass the answer on
    EXPECT_FALSE(rig.channel.isOpen());
}
