#pragma once

// What the transfer tests share: a panel of the family whose engine talks to a simulated
// panel of the same size, over a pseudo-terminal, TCP in clear or TCP with the link key (the
// pass-through port and the IP board's own port), with a scripted keypad and a clock that
// records the engine's waits.

#include "family/exchange/zr_message_manager.h"
#include "family/zr_ip_communicator.h"

#include "platform/link/communication_channel.h"
#include "platform/link/polling_thread.h"
#include "platform/link/serial_port_names.h"
#include "platform/scripted_user_prompt.h"
#include "tests/family/exchange/board_rig.h"
#include "tests/family/exchange/sim_board_link.h"
#include "tests/family/zr_test_panel.h"
#include "tests/sim/sim_ip_board.h"
#include "tests/sim/simulated_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zrc::test {

enum class TransferLink { Serial, Tcp, TcpEnciphered };

inline const char *Name(TransferLink link)
{
    switch (link) {
    case TransferLink::Serial: return "serial";
    case TransferLink::Tcp: return "tcp";
    case TransferLink::TcpEnciphered: return "tcp enciphered";
    }
    return "?";
}

inline constexpr TransferLink kAllLinks[] = {TransferLink::Serial, TransferLink::Tcp, TransferLink::TcpEnciphered};

inline const QByteArray kTransferLinkKey = QByteArrayLiteral("2B7E151628AED2A6ABF7158809CF4F3C");

// The simulated panel the size of TTestZRPanel: one logic loop of 128 addresses, 70 zones,
// three outputs, two repeaters and one MFI board.
inline const sim::SSimModel &TestSimModel()
{
    static const sim::SSimModel model{"TEST652", 4, 1, 128, 3, TTestZRPanel::kZones, TTestZRPanel::kOutputs,
                                      2,         1, 4000, false};
    return model;
}

struct TransferRig
{
    sim::SimulatedPanel sim;
    TTestZRPanel panel;
    RecordingClock clock;
    halvec::TScriptedUserPrompt prompt;
    halvec::TUserPromptGuard promptGuard{&prompt};
    TZRMessageManager &mm;
    halvec::TCommunicationChannel &channel;
    TransferLink link;

    explicit TransferRig(TransferLink l, const sim::SSimModel &model = TestSimModel())
        : mm(*panel.MessageMngr()), channel(*panel.ConsoleChannelInUse()), link(l)
    {
        mm.SetClock(&clock);
        sim::InstallSimFullPanel(sim, model);
        // The model and the simulated panel agree on who the panel is.
        panel.InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "0000");
        if (link == TransferLink::Serial) {
            const QString path = sim.OpenPseudoTerminal();
            EXPECT_FALSE(path.isEmpty());
            channel.SetChannelType(halvec::cctSERIAL);
            channel.InitCanaleSeriale.portNumber = halvec::PortNumberForDevice(path);
            return;
        }
        const QByteArray key = link == TransferLink::TcpEnciphered ? kTransferLinkKey : QByteArray(32, '0');
        sim::InstallSimIpBoard(sim, 1234, key);
        const sim::SSimBoardPorts ports = sim::ListenAsIpBoard(sim);
        EXPECT_NE(ports.passThrough, 0);
        EXPECT_NE(ports.board, 0);
        LinkPanelToSimBoard(panel, ports, key);
    }

    // Whatever may still run stops before any member goes, the clock and the prompt first
    // among them: a check that failed can leave the panel's poller polling through the engine,
    // and the simulated panel's thread runs handlers and fault choosers that may capture the
    // rig. A polling poller is ended (its link closed) while the simulated panel still answers
    // its cycle; the idle one put in its place only asks the panel's own channel.
    ~TransferRig()
    {
        if (panel.RtPollerThread()->ThreadStatus() == halvec::tsRUNNING)
            panel.RenewRtPollerThread();
        sim.Stop();
    }

    // A silent panel costs milliseconds, whatever the engine asks for: 60 ms for the panel's
    // answer time, and over TCP 300 ms for a read, as the field's 1 s and 5 s.
    void ShortTimeouts() { clock.shortTimeoutMs = 60; }
    // Silence followed by answers: whatever waits for an answer (the panel's answer time on a
    // serial link, a read over TCP) is long enough for a loaded machine to answer.
    void MixedTimeouts()
    {
        if (link == TransferLink::Serial)
            clock.shortTimeoutMs = 1000;
        else
            clock.ShortenReadsTo(1000);
    }

    void Image(const std::function<void(sim::SSimPanelImage &)> &fn) { sim.WithImage(fn); }
    sim::SSimFullPanel Full()
    {
        sim::SSimFullPanel full;
        sim.WithImage([&](sim::SSimPanelImage &image) { full = image.full; });
        return full;
    }
    QByteArray Page(uint8_t kind, uint8_t p1, uint8_t p2)
    {
        QByteArray page;
        sim.WithImage([&](sim::SSimPanelImage &image) { page = sim::SimPage(image, kind, p1, p2); });
        return page;
    }
    void OptionsField(int offset, const QByteArray &bytes)
    {
        sim.WithImage([&](sim::SSimPanelImage &image) { sim::SetSimOptionsField(image, offset, bytes); });
    }
    int WritingEnds()
    {
        int n = 0;
        sim.WithImage([&](sim::SSimPanelImage &image) { n = image.writingEnds; });
        return n;
    }
    // The requests of one command word, in order.
    std::vector<sim::SSimRequest> Requests(uint16_t word) const
    {
        std::vector<sim::SSimRequest> found;
        for (const auto &r : sim.Requests())
            if (r.word == word)
                found.push_back(r);
        return found;
    }
    void TypeCode(const QString &code)
    {
        prompt.QueueKeypadAnswer({halvec::mrOk, code, -1});
    }
};

} // namespace zrc::test
