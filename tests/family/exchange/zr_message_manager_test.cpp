/*
 * Tests TZRMessageManager's exchanges and its attempt loop directly, using a Rig that joins a
 * simulated panel to a TCommunicationChannel over a pseudo-terminal or a local TCP port in one of
 * six framings. Faults pushed into the simulator, either once or standing, shape each answer. The
 * tests then check the returned flag, the EmmErrorCode, LastAdditionalErrorInfo, what reached the
 * simulator, and the time-outs and pauses a RecordingClock logged. The manager keeps the channel
 * open between exchanges unless its close flag is set, so tests that reuse a Rig depend on the
 * order of their calls. A few tests cover retry rules, XML persistence and error dialogs without
 * any link.
 */
#include "family/exchange/zr_message_manager.h"

#include "platform/link/communication_channel.h"
#include "platform/link/palvo_generic_messages.h"
#include "platform/link/serial_port_names.h"
#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"
#include "platform/scripted_user_prompt.h"
#include "tests/family/exchange/board_rig.h"
#include "tests/platform/link/link_test_support.h"
#include "tests/sim/simulated_panel.h"

#include <gtest/gtest.h>

#include <QFile>

#include <pugixml.hpp>

#include <algorithm>

using namespace zrc;
using halvec::TCommunicationChannel;
using halvec::ZirvanderMessage;
namespace sim = zrc::sim;

namespace {

// The key given to every TCP link not marked enciphered; kLinkKey goes to the enciphered ones.
const QByteArray kClearKey(32, '0');
const QByteArray kLinkKey = QByteArrayLiteral("2B7E151628AED2A6ABF7158809CF4F3C");

// Answers the manager's questions about its owner: network role 0 and address '>' in every case,
// and a board port only when a test sets boardPort.
class TestPanel : public IZRMessageManagerPanel
{
public:
    halvec::TNamed owner{QStringLiteral("Panel")};
    // Empty unless the link is TcpBoardPort; then it holds the port the simulator listens on.
    std::optional<int> boardPort;
    halvec::TNamed *PanelAsOwner() override { return &owner; }
    std::optional<int> IpBoardPort() const override { return boardPort; }
    uint8_t PanelNetworkRole() const override { return 0; }
    uint8_t PanelAddress() const override { return '>'; }
};

enum class Link {
    Serial,          // pseudo-terminal, stuffed frames
    Tcp,             // pass-through port, frames as they are
    TcpEnciphered,   // pass-through port with the link key
    TcpBoardPort,    // panel messages on the board's port: stuffed
    Board,           // the board's own port: header, stuffed
    BoardEnciphered, // the same with the link key
};

// Gives the link's name for failure messages; "?" is returned only for a value outside the enum.
const char *Name(Link link)
{
    switch (link) {
    case Link::Serial: return "serial";
    case Link::Tcp: return "tcp";
    case Link::TcpEnciphered: return "tcp enciphered";
    case Link::TcpBoardPort: return "tcp board port";
    case Link::Board: return "board";
    case Link::BoardEnciphered: return "board enciphered";
    }
    return "?";
}

// Member order matters: the simulator, channel, owner and clock are built before the manager,
// which takes pointers to the owner and the channel.
struct Rig
{
    sim::SimulatedPanel panel;
    TCommunicationChannel channel;
    TestPanel owner;
    test::RecordingClock clock;
    TZRMessageManager mm{QStringLiteral("MessageManager"), &owner, &channel};

    explicit Rig(Link link)
    {
        // The recording clock is set first, so every time-out and pause the manager asks for is
        // logged from the start.
        mm.SetClock(&clock);
        // Serial links open a pseudo-terminal on the simulator and return here; none of the TCP
        // set-up below applies to them.
        if (link == Link::Serial) {
            const QString path = panel.OpenPseudoTerminal();
            EXPECT_FALSE(path.isEmpty());
            channel.SetChannelType(halvec::cctSERIAL);
            channel.InitCanaleSeriale.portNumber = halvec::PortNumberForDevice(path);
            return;
        }
        sim::SSimTcpLink simLink;
        // Frames go unstuffed only on Tcp and TcpEnciphered, and the board header is added only on
        // Board and BoardEnciphered.
        simLink.stuffed = link != Link::Tcp && link != Link::TcpEnciphered;
        simLink.boardHeader = link == Link::Board || link == Link::BoardEnciphered;
        // The simulator and the channel both use board code 42, so refusals come only from tests
        // that change one side.
        simLink.boardCode = 42;
        const bool enciphered = link == Link::TcpEnciphered || link == Link::BoardEnciphered;
        simLink.encryptionKey = enciphered ? kLinkKey : kClearKey;
        const uint16_t port = panel.ListenTcp(simLink);
        // A port of 0 means the simulator could not listen.
        EXPECT_NE(port, 0);
        channel.SetChannelType(halvec::cctTCP);
        channel.InitCanaleTcp.Host = QStringLiteral("127.0.0.1");
        channel.InitCanaleTcp.Port = port;
        // With the board header, the board's port is the listening port itself; otherwise the
        // channel is given port + 1.
        channel.InitCanaleTcp.BoardPort = simLink.boardHeader ? port : port + 1;
        channel.InitCanaleTcp.BoardCode = 42;
        channel.InitCanaleTcp.EncryptionKey = simLink.encryptionKey;
        channel.InitCanaleTcp.ConnectionTimeoutMs = 2000;
        // On top of stuffed frames, TcpBoardPort makes the owner report the listening port as the
        // board port.
        if (link == Link::TcpBoardPort)
            owner.boardPort = port;
    }

    // The receive time-out of a test whose panel never answers: short, whatever the channel
    // asks (40 ms for the panel's answer time, 200 ms for a TCP read, as in the field's
    // proportion). An answer that does come is never waited for longer than it takes to arrive.
    void ShortTimeouts() { clock.shortTimeoutMs = 40; }
    // The same for a test where a silent attempt is followed by answered ones: whatever waits
    // for an answer (the panel's answer time on a serial link, a read over TCP) is long enough
    // for a loaded machine to answer.
    void MixedTimeouts()
    {
        // On TCP only the reads are shortened, to 1000 ms; on serial the short time-out itself
        // becomes 1000 ms.
        if (channel.ChannelType() == halvec::cctTCP)
            clock.ShortenReadsTo(1000);
        else
            clock.shortTimeoutMs = 1000;
    }
};

bool IsTcp(Link link)
{
    // Every link except Serial runs over TCP.
    return link != Link::Serial;
}

// The four links that carry panel messages. The two board links carry raw Palvo frames and are
// used only by the board tests.
const Link kPanelLinks[] = {Link::Serial, Link::Tcp, Link::TcpEnciphered, Link::TcpBoardPort};

} // namespace

TEST(ZRMessageManager, PanelMessageSucceedsOnEveryLink)
{
    for (const Link link : kPanelLinks) {
        Rig rig(link);
        // The first version byte is set to 0x07 so the reply's getPanelType can be matched against
        // it.
        rig.panel.WithImage([](sim::SSimPanelImage &image) { image.version[0] = 0x07; });
        std::unique_ptr<ZirvanderMessage> reply;
        EmmErrorCode code = mmeTIMED_OUT;
        // The exchange alone: inside a transfer, where answers are shown in step at checkpoints
        // rather than one by one.
        const TZRMessageManager::TTransferScope scope(rig.mm);
        // A close flag of false keeps the channel open after the exchange, which the isOpen check
        // below relies on.
        ASSERT_TRUE(rig.mm.ExchangePanelMessage(halvec::PcToZrMsgReadVer('>'), reply, code, false)) << Name(link);
        EXPECT_EQ(code, mmeNONE) << Name(link);
        const auto *version = dynamic_cast<const halvec::ZrToPcMsgReadVer *>(reply.get());
        ASSERT_NE(version, nullptr) << Name(link);
        EXPECT_EQ(version->getPanelType(), 0x07) << Name(link);
        EXPECT_TRUE(rig.channel.isOpen()) << Name(link);
        EXPECT_EQ(rig.panel.RequestCount(sim::kReadVersion), 1) << Name(link);
        // The only attempt succeeded, so no pause between attempts was slept.
        EXPECT_TRUE(rig.clock.sleeps.empty());
        // Exactly one receive time-out is asked for: 5000 ms on TCP and 1000 ms on serial, the
        // values the manager requests regardless of how long the clock lets it wait.
        EXPECT_EQ(rig.clock.timeouts, std::vector<int>{IsTcp(link) ? 5000 : 1000}) << Name(link);
    }
}

TEST(ZRMessageManager, CloseOnTerminationClosesAfterSuccessAndAnOpenChannelIsReused)
{
    Rig rig(Link::Tcp);
    std::unique_ptr<ZirvanderMessage> reply;
    EmmErrorCode code;
    // The first exchange leaves the connection open. The second, with close set, reuses it and
    // then closes it, so one connection is accepted for both.
    ASSERT_TRUE(rig.mm.ExchangePanelMessage(halvec::PcToZrMsgReadVer('>'), reply, code, false));
    ASSERT_TRUE(rig.mm.ExchangePanelMessage(halvec::PcToZrMsgRtPanel('>'), reply, code, true));
    EXPECT_FALSE(rig.channel.isOpen());
    EXPECT_EQ(rig.panel.TcpConnectionsAccepted(), 1);
    // An exchange on a closed channel opens a new connection, the second one accepted.
    ASSERT_TRUE(rig.mm.ExchangePanelMessage(halvec::PcToZrMsgReadVer('>'), reply, code, true));
    EXPECT_EQ(rig.panel.TcpConnectionsAccepted(), 2);
}

TEST(ZRMessageManager, SplitReplyIsTakenWhole)
{
    for (const Link link : {Link::Serial, Link::Tcp, Link::TcpEnciphered}) {
        Rig rig(link);
        // The simulator sends the first reply in pieces; each link must join them before decoding.
        rig.panel.PushFault({sim::SimFault::SplitReply, 0, 4, 15});
        std::unique_ptr<ZirvanderMessage> reply;
        EmmErrorCode code;
        EXPECT_TRUE(rig.mm.ExchangePanelMessage(halvec::PcToZrMsgReadVer('>'), reply, code, true)) << Name(link);
        EXPECT_EQ(code, mmeNONE) << Name(link);
    }
}

TEST(ZRMessageManager, EveryFailureClassGivesItsCodeAndDetail)
{
    // Each failure class with the code it maps to and the start of its detail. Hang-up rows run
    // only on TCP links.
    struct Case {
        const char *what;
        sim::SimFault fault;
        EmmErrorCode code;
        const char *detail; // the start of AdditionalErrorInfo
        bool tcpOnly;
    };
    const Case cases[] = {
        {"silence", sim::SimFault::Silence, mmeTIMED_OUT, "", false},
        {"hang-up", sim::SimFault::Hangup, mmeNO_DATA_RECEIVED, "", true},
        {"unknown word", sim::SimFault::UnknownWord, mmeWRONG_PALVO_ZR_MESSAGE_FORMAT,
         "Unknown or Unmanaged Message", false},
        {"short reply", sim::SimFault::ShortReply, mmeWRONG_PALVO_ZR_MESSAGE_FORMAT,
         "Wrong data length for Zirvander", false},
        {"bad checksum", sim::SimFault::BadChecksum, mmeWRONG_PALVO_ZR_MESSAGE_FORMAT, "Wrong Palvo Checksum:", false},
        {"nack", sim::SimFault::Nack, mmeWRONG_PALVO_ZR_MESSAGE_FORMAT, "Not a PGX2PANEL or A PANEL2PGX message",
         false},
        {"echo", sim::SimFault::EchoRequest, mmeWRONG_PALVO_ZR_MESSAGE_FORMAT, "Not a Zirvander READ_VERSION Reply",
         false},
        {"error reply", sim::SimFault::ErrorReply, mmeERROR_MESSAGE_RECEIVED, "Wrong user or installer code", false},
    };
    for (const Link link : kPanelLinks) {
        for (const auto &c : cases) {
            if (c.tcpOnly && !IsTcp(link))
                continue;
            Rig rig(link);
            // Only the silent row needs short time-outs; the other faults produce an answer.
            if (c.fault == sim::SimFault::Silence)
                rig.ShortTimeouts();
            sim::SSimFault fault;
            fault.kind = c.fault;
            // 24 is the code the error-reply row returns. The manager reports it through
            // LastErrorCode as emcWRONG_INSTALLER_CODE.
            fault.errorCode = 24;
            rig.panel.PushFault(fault);
            std::unique_ptr<ZirvanderMessage> reply;
            EmmErrorCode code = mmeNONE;
            EXPECT_FALSE(rig.mm.ExchangePanelMessage(halvec::PcToZrMsgReadVer('>'), reply, code, false))
                << Name(link) << ' ' << c.what;
            EXPECT_EQ(code, c.code) << Name(link) << ' ' << c.what;
            const QString detail = rig.mm.LastAdditionalErrorInfo();
            // An empty expected detail means the detail must be empty, not merely start with "".
            EXPECT_TRUE(*c.detail == 0 ? detail.isEmpty() : detail.startsWith(QString::fromUtf8(c.detail)))
                << Name(link) << ' ' << c.what << ": " << detail.toStdString();
            EXPECT_FALSE(detail.contains(QLatin1Char('['))) << Name(link) << ' ' << c.what << ": " << detail.toStdString();
            // Each failed exchange leaves the channel closed, even though the close flag is false.
            EXPECT_FALSE(rig.channel.isOpen()) << Name(link) << ' ' << c.what;
            if (c.code == mmeERROR_MESSAGE_RECEIVED) {
                EXPECT_EQ(rig.mm.LastErrorCode(), halvec::EZrErrorMessageCode_Type::emcWRONG_INSTALLER_CODE);
            }
        }
    }
}

TEST(ZRMessageManager, FrameBytesNeverReachTheDetail)
{
    // The board's memory holds the link key; a reply spoilt on the way must not show it.
    Rig rig(Link::Board);
    rig.panel.WithImage([](sim::SSimPanelImage &image) {
        // The eight bytes placed at 0x40 are exactly those the EEPROM read asks for, so the spoilt
        // reply carries them.
        image.boardMemory.replace(0x40, 8, QByteArray::fromHex("2B7E151628AED2A6"));
    });
    rig.panel.PushFault({sim::SimFault::BadChecksum});
    std::unique_ptr<halvec::PalvoMessage> reply;
    EmmErrorCode code;
    EXPECT_FALSE(rig.mm.ExchangeRawMessage(halvec::TPalvoEepromReadRqst(0x40, 8), reply, code, true));
    EXPECT_EQ(code, mmeWRONG_PALVO_ZR_MESSAGE_FORMAT);
    const QString detail = rig.mm.LastAdditionalErrorInfo();
    EXPECT_TRUE(detail.startsWith(QStringLiteral("Wrong Palvo Checksum:"))) << detail.toStdString();
    // The hex form of neither end of that run may appear in the detail, in upper or lower case.
    EXPECT_FALSE(detail.contains(QStringLiteral("2B 7E"), Qt::CaseInsensitive)) << detail.toStdString();
    EXPECT_FALSE(detail.contains(QStringLiteral("D2 A6"), Qt::CaseInsensitive)) << detail.toStdString();
}

TEST(ZRMessageManager, ChannelFailuresNeverTouchTheLink)
{
    {
        TestPanel owner;
        // A manager built with no channel fails with mmeNO_COMM_CHANNEL_LINKED before any link
        // work.
        TZRMessageManager mm(QStringLiteral("MessageManager"), &owner, nullptr);
        std::unique_ptr<ZirvanderMessage> reply;
        EmmErrorCode code;
        EXPECT_FALSE(mm.ExchangePanelMessage(halvec::PcToZrMsgReadVer('>'), reply, code, true));
        EXPECT_EQ(code, mmeNO_COMM_CHANNEL_LINKED);
    }
    {
        Rig rig(Link::Tcp);
        // A channel of type cctNONE fails with mmeCHANNEL_TO_USE_NOT_SET: the simulator sees no
        // connection and no request.
        rig.channel.SetChannelType(halvec::cctNONE);
        std::unique_ptr<ZirvanderMessage> reply;
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.ExchangePanelMessage(halvec::PcToZrMsgReadVer('>'), reply, code, true));
        EXPECT_EQ(code, mmeCHANNEL_TO_USE_NOT_SET);
        EXPECT_EQ(rig.panel.TcpConnectionsAccepted(), 0);
        EXPECT_EQ(rig.panel.RequestCount(), 0);
    }
}

TEST(ZRMessageManager, ChannelThatWillNotInitOrOpenIsRetriedAndNamed)
{
    struct Case {
        const char *what;
        std::function<void(TCommunicationChannel &)> spoil;
        EmmErrorCode code;
        const char *detail;
    };
    // Port 0 fails at initialization; a port whose listener has gone fails at open.
    const Case cases[] = {
        {"tcp port 0", [](TCommunicationChannel &c) { c.InitCanaleTcp.Port = 0; }, mmeCHANNEL_INITIALIZATION_FAILURE,
         "TCP - INITIALIZATION FAIL"},
        {"nobody listening",
         [](TCommunicationChannel &c) {
             sim::SimulatedPanel other;
             c.InitCanaleTcp.Port = other.ListenTcp(false); // closed again when `other` goes
         },
         mmeCHANNEL_OPEN_FAILURE, "TCP - OPEN FAIL"},
    };
    for (const auto &c : cases) {
        Rig rig(Link::Tcp);
        c.spoil(rig.channel);
        EmmErrorCode code;
        // Initialization and open failures count as attempts of the loop, just like exchanges do.
        EXPECT_FALSE(rig.mm.RunPanelAttempts(halvec::PcToZrMsgReadVer('>'), code, true)) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
        // The detail names the host and the port that were tried.
        EXPECT_EQ(rig.mm.LastAdditionalErrorInfo(), QString::fromUtf8(c.detail) + QStringLiteral(" (127.0.0.1:") +
                                                        QString::number(rig.channel.InitCanaleTcp.Port) +
                                                        QStringLiteral(")"))
            << c.what;
        // Each failure is tried the default three times with the default 20 ms pause, giving two
        // pauses.
        EXPECT_EQ(rig.clock.sleeps, (std::vector<int>{20, 20})) << c.what;
    }
}

TEST(ZRMessageManager, TimeOutIsTriedNumAttemptsTimesEachOnAFreshConnection)
{
    Rig rig(Link::Tcp);
    rig.ShortTimeouts();
    // A standing fault silences every request, whereas each PushFault covers a single reply.
    rig.panel.SetStandingFault({sim::SimFault::Silence});
    EmmErrorCode code;
    // The close flag is false, yet each attempt runs on a fresh connection: three attempts, three
    // connections accepted.
    EXPECT_FALSE(rig.mm.RunPanelAttempts(halvec::PcToZrMsgReadVer('>'), code, false));
    EXPECT_EQ(code, mmeTIMED_OUT);
    // On a loaded machine the simulated panel may take up the last connection only after the
    // engine has given up on it; what matters is that it arrives, on a connection of its own.
    EXPECT_TRUE(linktest::Eventually([&] { return rig.panel.RequestCount(sim::kReadVersion) >= 3; }));
    EXPECT_TRUE(linktest::Eventually([&] { return rig.panel.TcpConnectionsAccepted() >= 3; }));
    EXPECT_EQ(rig.panel.RequestCount(sim::kReadVersion), 3);
    EXPECT_EQ(rig.panel.TcpConnectionsAccepted(), 3);
    EXPECT_FALSE(rig.channel.isOpen());
    // The report says where the link was talking to.
    EXPECT_TRUE(rig.mm.ErrorReportText(code).endsWith(QStringLiteral("Connection: 127.0.0.1:") +
                                                      QString::number(rig.channel.InitCanaleTcp.Port)))
        << rig.mm.ErrorReportText(code).toStdString();
    // Three attempts give two 20 ms pauses and none after the last one.
    EXPECT_EQ(rig.clock.sleeps, (std::vector<int>{20, 20}));

    // Raised to five attempts with a 7 ms pause between them.
    rig.mm.SetNumAttempts(5);
    rig.mm.SetPauseTimeBetweenAttempts_ms(7);
    rig.clock.sleeps.clear();
    EXPECT_FALSE(rig.mm.RunPanelAttempts(halvec::PcToZrMsgReadVer('>'), code, false));
    // The earlier three plus five more make eight version requests; five attempts give four pauses
    // of 7 ms.
    EXPECT_EQ(rig.panel.RequestCount(sim::kReadVersion), 8);
    EXPECT_EQ(rig.clock.sleeps, (std::vector<int>{7, 7, 7, 7}));
}

TEST(ZRMessageManager, LongTimeOutIsAskedForButNotWaited)
{
    Rig rig(Link::Serial);
    // A 45000 ms message time-out on the serial channel.
    rig.channel.InitCanaleSeriale.MsgTo = 45000;
    rig.ShortTimeouts();
    rig.panel.SetStandingFault({sim::SimFault::Silence});
    rig.mm.SetNumAttempts(1);
    EmmErrorCode code;
    EXPECT_FALSE(rig.mm.RunPanelAttempts(halvec::PcToZrMsgReadVer('>'), code, false));
    EXPECT_EQ(code, mmeTIMED_OUT);
    // The manager asks for the full 45000 ms, while ShortTimeouts makes the clock wait only its
    // short time. With a single attempt there is no pause.
    EXPECT_EQ(rig.clock.timeouts, std::vector<int>{45000});
    EXPECT_TRUE(rig.clock.sleeps.empty());
}

TEST(ZRMessageManager, ErrorReplyIsRetriedThenSucceeds)
{
    Rig rig(Link::Serial);
    sim::SSimFault refusal{sim::SimFault::ErrorReply};
    refusal.errorCode = 24;
    // The two pushed refusals answer the first two attempts; the third attempt gets the real
    // reply.
    rig.panel.PushFault(refusal);
    rig.panel.PushFault(refusal);
    EmmErrorCode code;
    EXPECT_TRUE(rig.mm.RunPanelAttempts(halvec::PcToZrMsgReadVer('>'), code, true));
    EXPECT_EQ(code, mmeNONE);
    // Two refusals, the answer, and the check it is shown in step by: a status read, which no
    // version answer can pass for.
    EXPECT_EQ(rig.panel.RequestCount(sim::kReadVersion), 3);
    EXPECT_EQ(rig.panel.RequestCount(sim::kRtPanel), 1);
    // LastErrorCode still holds the refusal's code after the later success.
    EXPECT_EQ(rig.mm.LastErrorCode(), halvec::EZrErrorMessageCode_Type::emcWRONG_INSTALLER_CODE);
}

TEST(ZRMessageManager, RetrySetsAddAndRemoveCodes)
{
    TestPanel owner;
    TZRMessageManager mm(QStringLiteral("MessageManager"), &owner, nullptr);
    struct Case {
        uint8_t attempt;
        EmmErrorCode code;
        TmmErrorCodeSet retry, noRetry;
        bool expected;
    };
    // By default a time-out is retried on attempts 1 and 2 but not on 3, the default attempt
    // count, and mmeNONE is never retried even when listed. The retry set adds
    // mmeWRONG_PAGE_CHECKSUM; the no-retry set removes mmeTIMED_OUT and wins when a code is in
    // both.
    const Case cases[] = {
        {1, mmeTIMED_OUT, {}, {}, true},
        {2, mmeTIMED_OUT, {}, {}, true},
        {3, mmeTIMED_OUT, {}, {}, false},
        {1, mmeNONE, {mmeNONE}, {}, false},
        {1, mmeWRONG_PAGE_CHECKSUM, {}, {}, false},
        {1, mmeWRONG_PAGE_CHECKSUM, {mmeWRONG_PAGE_CHECKSUM}, {}, true},
        {1, mmeTIMED_OUT, {}, {mmeTIMED_OUT}, false},
        {1, mmeTIMED_OUT, {mmeTIMED_OUT}, {mmeTIMED_OUT}, false},
        {1, mmeNACK_RECEIVED, {}, {}, true},
        {1, mmePERIPHERAL_PROGRAMMING_ERROR, {}, {}, true},
        {1, mmeCHANNEL_TO_USE_NOT_SET, {}, {}, false},
        {1, mmeWRONG_DATA_RECEIVED, {}, {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mm.ShouldRetry(c.attempt, c.code, c.retry, c.noRetry), c.expected)
            << int(c.attempt) << ' ' << int(c.code);
}

TEST(ZRMessageManager, CommandThatMayHaveBeenCarriedOutIsNotSentAgain)
{
    struct Case {
        const char *what;
        sim::SimFault fault;
        int expectedRequests;
        EmmErrorCode code;
    };
    const Case cases[] = {
        // The answer never came: the panel may have silenced, reset or evacuated already.
        {"lost answer", sim::SimFault::Silence, 1, mmeTIMED_OUT},
        {"spoilt answer", sim::SimFault::BadChecksum, 1, mmeWRONG_PALVO_ZR_MESSAGE_FORMAT},
        // The panel said no: nothing was carried out, so the command is tried again.
        {"refused", sim::SimFault::ErrorReply, 2, mmeNONE},
    };
    for (const auto &c : cases) {
        Rig rig(Link::Tcp);
        // MixedTimeouts lets the refused row's second attempt be answered in time on a loaded
        // machine.
        rig.MixedTimeouts();
        rig.panel.PushFault({c.fault});
        EmmErrorCode code;
        // A keypad command carried out by the panel. Its kKeyboardCommand count shows whether it
        // was sent again.
        const halvec::PcToZrMsgKeypadCmd reset(halvec::EzrRtKeyboardCommand_Type::rtkcRIARMO, "2222");
        // The return value is ignored; the code and the request count carry the verdict.
        rig.mm.RunPanelAttempts(reset, code, true);
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(rig.panel.RequestCount(sim::kKeyboardCommand), c.expectedRequests) << c.what;
    }

    // A read of the same request is tried again after a lost answer, once the line is shown
    // to be in step again by the versions check: the read, the check, the read again.
    Rig rig(Link::Tcp);
    rig.MixedTimeouts();
    rig.panel.PushFault({sim::SimFault::Silence});
    EmmErrorCode code;
    EXPECT_TRUE(rig.mm.RunPanelAttempts(halvec::PcToZrMsgReadVer('>'), code, true));
    EXPECT_EQ(rig.panel.RequestCount(sim::kReadVersion), 3);

    // Factory defaults after a lost answer: once.
    rig.panel.PushFault({sim::SimFault::Silence});
    // Factory defaults after a lost answer fail and are not sent a second time.
    EXPECT_FALSE(rig.mm.RunPanelAttempts(halvec::PcToZrMsgFactoryReset(), code, true));
    EXPECT_EQ(rig.panel.RequestCount(sim::kFactoryDefaults), 1);
}

// The retry-safety rule, held by what reaches the panel: when it never answers, a request
// that may be repeated is sent NumAttempts times, one the panel may already have carried out
// once.
TEST(ZRMessageManager, SilenceRepeatsEveryCommandWordAsItsRuleSays)
{
    using W = halvec::EZrCmd;
    struct Case {
        W word;
        const char *payload; // hex
        bool repeated;
    };
    const Case cases[] = {
        {W::READ, "", true},
        {W::READ_VERSION, "3E", true},
        {W::READ_PARAMETERS, "020005", true},
        {W::WRITE_SINGLE_PAGE, "020005AA", true},
        {W::WRITE_BLOCK_PAGE, "020005AA", true},
        {W::WRITING_END, "", true},
        {W::STATUS_REQUEST, "", true},
        {W::USER_ACTION, "", false},
        {W::READ_LOG, "3E00", true},  // the first page
        {W::READ_LOG, "3EFF", true},  // the same page again
        {W::READ_LOG, "3E55", false}, // the next page: a repeat would skip one unseen
        {W::FW_UPGRADE, "", false},
        {W::ACTIVATE_BRIDGE_PERIPHERAL, "01", false},
        {W::START_UPGRADE_FW_PERIPHERAL_PHASE_1, "", false},
        {W::STOP_UPGRADE_FW_PERIPHERAL, "01", false},
        {W::FACTORY_DEFAULTS, "", false},
        {W::START_BRIDGE_READ, "06", true},
        {W::PACKET_BRIDGE_READ, "80080013", true},
        {W::STOP_BRIDGE_READ, "06", true},
        {W::PERIPHERAL_PROGRAMMING, "06", false},
        {W::UPDATE_DISPLAY_LANGUAGE, "003E", true},
        {W::RT_LOOP, "0100", true},
        {W::RT_LOOP_DEVICE, "0101", true},
        {W::RT_PANEL, "3E", true},
        {W::RT_ZONE, "3E00", true},
        {W::BAUD_RATE_CHANGE, "", false},
        {W::SESSION_CODE_WRITING, "", true},
        {W::SESSION_CODE_READING, "", true},
        {W::KEYBOARD_COMMAND_SIMULATE, "0432323232", false},
        {W::START_BRIDGE_PERIPHERAL_PHASE_2, "0006", false},
        {W::START_BRIDGE_MODE, "00060000000100", false},
        {W::BRIDGE_MODE_DATA, "060000", true},
        {W::STOP_BRIDGE_MODE, "0006", false},
        {W::RT_ACTION, "01", false},
        {W::ERROR_MSG, "00", false}, // never sent by the program: a word of no rule goes once
    };
    // Every word from 0xBE00 to 0xBE5A that has a known name must have a row, so the table covers
    // each named word in that range.
    for (uint16_t word = 0xBE00; word <= 0xBE5A; ++word) {
        if (halvec::GetZirvanderCmdName(word) == QStringLiteral("Unknown Message"))
            continue;
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases), [&](const Case &c) { return ZrCmd(c.word) == word; }))
            << "no case for " << halvec::GetZirvanderCmdName(word).toStdString();
    }

    // Only the word under test goes unanswered: the versions check that brings the line back in
    // step before each repeat is answered (when versions are the word under test, the checks go
    // unanswered too and count as its repeats). A silent read costs its short time-out; a read
    // of a request the panel answers is given the field's, as the check must not fail on a
    // loaded machine, where the panel may take longer than the short one to answer: the line
    // would then not be shown in step and the word not repeated. Which request a read waits for
    // is known once the panel has taken it up.
    class SilentWordClock : public test::RecordingClock
    {
    public:
        explicit SilentWordClock(const sim::SimulatedPanel &panel) : FPanel(panel) {}
        uint16_t silentWord = 0;
        // Records the time-out as the base clock does, then decides how long this read really
        // waits.
        int ReceiveTimeout(int ms) override
        {
            const int silent = RecordingClock::ReceiveTimeout(ms);
            if (ms != halvec::STcpClientInit{}.ReadTimeout)
                return silent; // not a read of an answer (the panel's window for late ones)
            // Waits until the simulator logs a request beyond those already matched, so the latest
            // request is the one this read is waiting for.
            linktest::Eventually([&] { return FPanel.RequestCount() > FTaken; });
            const auto requests = FPanel.Requests();
            FTaken = int(requests.size());
            // Only a read whose request is the silent word waits the short time. Any other read,
            // such as the versions check, gets the full ms it asked for.
            return !requests.empty() && requests.back().word == silentWord ? silent : ms;
        }

    private:
        const sim::SimulatedPanel &FPanel;
        // How many requests have already been matched to reads.
        int FTaken = 0;
    };
    Rig rig(Link::Tcp);
    SilentWordClock clock(rig.panel);
    // 40 ms is what a silent read costs.
    clock.shortTimeoutMs = 40;
    rig.mm.SetClock(&clock);
    for (const Case &c : cases) {
        clock.silentWord = ZrCmd(c.word);
        // The chooser silences only requests of the word under test; every other request is
        // answered.
        rig.panel.SetFaultChooser([word = ZrCmd(c.word)](const sim::SSimRequest &request) {
            return request.word == word ? sim::SSimFault{sim::SimFault::Silence} : sim::SSimFault{};
        });
        // Builds the request by hand as a PC_TO_PANEL frame carrying the row's word and payload.
        ZirvanderMessage request;
        request.setFieldPvCmd(halvec::PalvoCmd(halvec::EpalvoProtocolCmd_Type::PC_TO_PANEL));
        request.setFieldZrCmd(ZrCmd(c.word));
        request.setFieldZrData(QByteArray::fromHex(c.payload));
        // Counting from the current total separates this row's requests from those of earlier rows
        // on the same rig.
        const int before = rig.panel.RequestCount(ZrCmd(c.word));
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.RunPanelAttempts(request, code, true));
        EXPECT_EQ(code, mmeTIMED_OUT);
        // A repeatable word is expected NumAttempts times; any other word once.
        const int expected = c.repeated ? int(rig.mm.NumAttempts()) : 1;
        // On a loaded machine the simulated panel may take up the last request only after the
        // engine has given up on it.
        linktest::Eventually([&] { return rig.panel.RequestCount(ZrCmd(c.word)) - before >= expected; }, 2000);
        EXPECT_EQ(rig.panel.RequestCount(ZrCmd(c.word)) - before, expected)
            << halvec::GetZirvanderCmdName(ZrCmd(c.word)).toStdString() << ' ' << c.payload;
    }
}

TEST(ZRMessageManager, SilenceRepeatsEveryBoardMessageAsItsRuleSays)
{
    using P = halvec::EpalvoProtocolCmd_Type;
    struct Case {
        P command;
        const char *data; // hex
        bool repeated;
    };
    // PC_TO_PANEL is judged by the word inside it, so its two rows differ.
    const Case cases[] = {
        {P::POLL_RQST, "", true},
        {P::POLL_REPLY, "", false},
        {P::SIA_TO_RCVR, "", false},
        {P::PANEL_TO_PC, "", false},
        {P::ACK, "", false},
        {P::NACK, "", false},
        {P::SIA_TO_PANEL, "", false},
        {P::PC_TO_PANEL, "BE013E", true},   // a panel command inside: by its word
        {P::PC_TO_PANEL, "BE0D", false},
        {P::PROG_DATA_RQST, "0013", true},
        {P::PROG_DATA_REPLY, "", false},
        {P::EEPROM_READ_RQST, "004008", true},
        {P::EEPROM_READ_REPLY, "", false},
        {P::EEPROM_WRITE, "0020AABB", true},
    };
    // The board link carries raw Palvo frames; the standing silence leaves every frame unanswered.
    Rig rig(Link::Board);
    rig.ShortTimeouts();
    rig.panel.SetStandingFault({sim::SimFault::Silence});
    // Counts requests by their frame command, which is what each row names.
    auto sent = [&rig](P command) {
        const auto requests = rig.panel.Requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const sim::SSimRequest &r) { return r.frameCommand == halvec::PalvoCmd(command); });
    };
    for (const Case &c : cases) {
        const auto before = sent(c.command);
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.RunRawAttempts(halvec::PalvoMessage(halvec::PalvoCmd(c.command),
                                                                QByteArray::fromHex(c.data)),
                                           code, true));
        EXPECT_EQ(code, mmeTIMED_OUT);
        const auto expected = c.repeated ? rig.mm.NumAttempts() : 1;
        linktest::Eventually([&] { return sent(c.command) - before >= expected; }, 2000);
        EXPECT_EQ(sent(c.command) - before, expected)
            << "frame command " << int(c.command) << ' ' << c.data;
    }
}

TEST(ZRMessageManager, AttemptCheckJudgesTheReply)
{
    Rig rig(Link::Tcp);
    int calls = 0;
    EmmErrorCode code;
    // The check sees each exchange. It judges the first reply wrong with mmeWRONG_DATA_RECEIVED,
    // which the retry set passed in makes retriable, and accepts the second.
    const bool ok = rig.mm.RunPanelAttempts(
        halvec::PcToZrMsgReadVer('>'), code, true, {mmeWRONG_DATA_RECEIVED}, {},
        [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &c) {
            ++calls;
            EXPECT_TRUE(exchanged);
            EXPECT_NE(dynamic_cast<const halvec::ZrToPcMsgReadVer *>(reply), nullptr);
            if (calls < 2) {
                c = mmeWRONG_DATA_RECEIVED;
                return false;
            }
            return true;
        });
    EXPECT_TRUE(ok);
    EXPECT_EQ(calls, 2);
    // Two attempts, so one 20 ms pause.
    EXPECT_EQ(rig.clock.sleeps, std::vector<int>{20});
}

TEST(ZRMessageManager, ALateAnswerOnASerialLinkNeverAnswersTheNextRequest)
{
    // Page replies carry no address and their check byte passes: a late answer taken for the
    // next request's would put one page's bytes into another (one device's programming onto
    // the next).
    Rig rig(Link::Serial);
    // The fault's delays below are set against this 300 ms short time-out.
    rig.clock.shortTimeoutMs = 300;
    const QByteArray pageA(64, 'A');
    const QByteArray pageB(64, 'B');
    rig.panel.WithImage([&](sim::SSimPanelImage &image) {
        // Pages 1 and 2 of kind 1 hold different bytes, so a page taken for the other one shows at
        // once.
        image.pages[sim::SSimPanelImage::PageKey(1, 0, 1)] = pageA;
        image.pages[sim::SSimPanelImage::PageKey(1, 0, 2)] = pageB;
    });
    // The first read is answered 150 ms after its time-out; the retry on time, 100 ms after it
    // reaches the panel.
    rig.panel.PushFault({.kind = sim::SimFault::LateAnswer, .delayMs = 450, .retryDelayMs = 100});

    auto readPage = [&](uint8_t number, QByteArray &data) {
        EmmErrorCode code = mmeNONE;
        // The check copies out the reply's data and accepts any exchanged reply, leaving it to the
        // manager to reject a late one.
        const bool ok = rig.mm.RunPanelAttempts(halvec::PcToZrMsgReadParameter(1, 0, number), code, false, {}, {},
                                                [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &) {
                                                    if (exchanged && reply)
                                                        data = reply->fieldZrData();
                                                    return exchanged;
                                                });
        EXPECT_EQ(code, mmeNONE);
        return ok;
    };
    QByteArray first, second;
    ASSERT_TRUE(readPage(1, first));
    ASSERT_TRUE(readPage(2, second));
    EXPECT_EQ(first, pageA);
    EXPECT_EQ(second, pageB);
    // Page 1 three times and page 2 twice: after the time-out every page is taken only when
    // two reads of it in a row agree.
    EXPECT_EQ(rig.panel.RequestCount(sim::kReadParameters), 5);
    // Closed by hand because every read passed false for the close flag.
    rig.channel.Close();
}

TEST(ZRMessageManager, PagesAreWrittenSingleOrInABatchClosedByOneEndWriting)
{
    for (const bool single : {true, false}) {
        Rig rig(Link::Serial);
        QByteArray page(64, 0x11);
        EmmErrorCode code;
        // Page 5 of ppZONE lands at page key (2, 0, 5) on the simulator. single selects a
        // single-page write; otherwise a block write is used, closed by SendEndWriting.
        ASSERT_TRUE(rig.mm.WriteProgrammingPage(EzrProgrammingPage_Type::ppZONE, 0, 5, page, code, false, single));
        if (!single) {
            ASSERT_TRUE(rig.mm.SendEndWriting(code));
        }
        rig.panel.WithImage([&](sim::SSimPanelImage &image) {
            const QByteArray stored = image.pages[sim::SSimPanelImage::PageKey(2, 0, 5)];
            ASSERT_EQ(stored.size(), 64);
            EXPECT_TRUE(PageCheckOk(stored));
            // The panel counts a writing end only in the block case.
            EXPECT_EQ(image.writingEnds, single ? 0 : 1);
        });
        EXPECT_EQ(rig.panel.RequestCount(single ? sim::kWriteSinglePage : sim::kWriteBlockPage), 1);
        // The channel stays open in both cases because the write passed false for close.
        EXPECT_TRUE(rig.channel.isOpen());
    }
}

// The writing end's failure is said on a line of its own, below what the link or the panel said.
TEST(ZRMessageManager, FailedEndWritingSaysSo)
{
    const QString step = QStringLiteral("Sending End Writing: Error occurred");
    struct Case
    {
        sim::SimFault fault;
        EmmErrorCode code;
        QString detail;
    };
    const Case cases[] = {
        {sim::SimFault::Silence, mmeTIMED_OUT, step},
        {sim::SimFault::ErrorReply, mmeERROR_MESSAGE_RECEIVED,
         PanelErrorEnglishText(halvec::EZrErrorMessageCode_Type(sim::kErrWrongCommand)) + QStringLiteral("\r\n") + step},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        Rig rig(Link::Tcp);
        rig.ShortTimeouts();
        rig.panel.SetStandingFault({c.fault});
        // One attempt keeps each row to a single writing end.
        rig.mm.SetNumAttempts(1);
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.SendEndWriting(code));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(rig.mm.LastAdditionalErrorInfo(), c.detail);
    }
}

TEST(ZRMessageManager, BoardPortCarriesHeaderAndKeyBothWays)
{
    for (const Link link : {Link::Board, Link::BoardEnciphered}) {
        Rig rig(link);
        rig.panel.WithImage([](sim::SSimPanelImage &image) {
            // Section 19 is placed at 0x0100, which the prog-data reply reports back.
            image.boardSections[19] = {2, 0x0100, 2};
            image.boardMemory[0x100] = char(0x0B);
            image.boardMemory[0x101] = char(0xF8);
        });
        std::unique_ptr<halvec::PalvoMessage> reply;
        EmmErrorCode code;
        // A close flag of false keeps the same connection for the EEPROM read that follows.
        ASSERT_TRUE(rig.mm.ExchangeRawMessage(halvec::TPalvoProgDataRqst(19), reply, code, false)) << Name(link);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->fieldPvCmd(), sim::kProgDataReply) << Name(link);
        EXPECT_EQ(halvec::GetReplyEepromAddress(*reply), 0x0100) << Name(link);
        ASSERT_TRUE(rig.mm.ExchangeRawMessage(halvec::TPalvoEepromReadRqst(0x100, 2), reply, code, true)) << Name(link);
        EXPECT_EQ(halvec::GetReplyEepromData(*reply), QByteArray::fromHex("0BF8")) << Name(link);
    }
}

TEST(ZRMessageManager, BoardRefusalIsJudgedByTheCallerAndRetried)
{
    Rig rig(Link::BoardEnciphered);
    rig.panel.PushFault({sim::SimFault::Nack});
    rig.panel.PushFault({sim::SimFault::Nack});
    EmmErrorCode code;
    // The board answers ACK or NACK and the verdict is left to this check. The check turns
    // anything but ACK into mmeNACK_RECEIVED, a code retried by default.
    auto ackOnly = [](bool exchanged, halvec::PalvoMessage *reply, EmmErrorCode &c) {
        if (!exchanged)
            return false;
        if (reply->fieldPvCmd() != halvec::PalvoCmd(halvec::EpalvoProtocolCmd_Type::ACK)) {
            c = mmeNACK_RECEIVED;
            return false;
        }
        return true;
    };
    EXPECT_TRUE(rig.mm.RunRawAttempts(halvec::TPalvoEepromWrite(0x20, QByteArray::fromHex("AABB")), code, true, {}, {},
                                      ackOnly));
    // Two NACKs, then an ACK: three requests, and the write landed in board memory.
    EXPECT_EQ(rig.panel.RequestCount(), 3);
    rig.panel.WithImage([](sim::SSimPanelImage &image) { EXPECT_EQ(image.boardMemory.mid(0x20, 2), QByteArray::fromHex("AABB")); });

    // A standing NACK uses up all three attempts, making six requests in total.
    rig.panel.SetStandingFault({sim::SimFault::Nack});
    EXPECT_FALSE(rig.mm.RunRawAttempts(halvec::TPalvoEepromWrite(0x20, QByteArray::fromHex("CCDD")), code, true, {}, {},
                                       ackOnly));
    EXPECT_EQ(code, mmeNACK_RECEIVED);
    EXPECT_EQ(rig.panel.RequestCount(), 6);
}

TEST(ZRMessageManager, WrongKeyOrBoardCodeNeverPassesForSuccess)
{
    {
        // One digit of the key changed: the board cannot read the request and stays silent.
        Rig rig(Link::TcpEnciphered);
        rig.ShortTimeouts();
        // The last digit of the key is changed to 'D'.
        rig.channel.InitCanaleTcp.EncryptionKey[31] = 'D';
        rig.mm.SetNumAttempts(1);
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.RunPanelAttempts(halvec::PcToZrMsgReadVer('>'), code, true));
        EXPECT_NE(code, mmeNONE);
        // No version request was counted, so the simulator never read the request as one.
        EXPECT_EQ(rig.panel.RequestCount(sim::kReadVersion), 0);
    }
    {
        // The key of 32 zero digits sends in clear, which an enciphering board cannot read.
        Rig rig(Link::TcpEnciphered);
        rig.ShortTimeouts();
        rig.channel.InitCanaleTcp.EncryptionKey = kClearKey;
        rig.mm.SetNumAttempts(1);
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.RunPanelAttempts(halvec::PcToZrMsgReadVer('>'), code, true));
        EXPECT_EQ(rig.panel.RequestCount(sim::kReadVersion), 0);
    }
    {
        Rig rig(Link::Board);
        // 4321 differs from the simulator's board code of 42.
        rig.channel.InitCanaleTcp.BoardCode = 4321;
        std::unique_ptr<halvec::PalvoMessage> reply;
        EmmErrorCode code;
        // The exchange itself succeeds: the board answers with a NACK, which only the caller can
        // judge.
        ASSERT_TRUE(rig.mm.ExchangeRawMessage(halvec::TPalvoProgDataRqst(19), reply, code, true));
        EXPECT_EQ(reply->fieldPvCmd(), sim::kPalvoNack);
    }
}

TEST(ZRMessageManager, AnImpossibleBoardCodeOrKeyIsRefusedBeforeAnythingIsSent)
{
    // Each row breaks one rule: the board code is out of range, or the key is not 32 hex digits.
    // secret is text that must not be echoed in the detail.
    struct Case {
        const char *what;
        int boardCode;
        QByteArray key;
        const char *secret; // must not appear in the detail
    };
    const Case cases[] = {
        {"five digits", 12345, kClearKey, "12345"},   // went out as 12 34
        {"negative", -5, kClearKey, "-5"},           // went out as 00 D5
        {"not hexadecimal", 42, QByteArray(31, '0') + 'G', "000G"},
        {"short key", 42, QByteArray(31, '1'), "1111"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(Link::Board);
        rig.channel.InitCanaleTcp.BoardCode = c.boardCode;
        rig.channel.InitCanaleTcp.EncryptionKey = c.key;
        std::unique_ptr<halvec::PalvoMessage> reply;
        EmmErrorCode code = mmeNONE;
        EXPECT_FALSE(rig.mm.RunRawAttempts(halvec::TPalvoProgDataRqst(19), code, true));
        EXPECT_EQ(code, mmeWRONG_TCP_PARAMETERS);
        EXPECT_FALSE(rig.mm.LastAdditionalErrorInfo().isEmpty());
        EXPECT_FALSE(rig.mm.LastAdditionalErrorInfo().contains(c.secret));
        // Refused before connecting: no connection accepted and no request seen.
        EXPECT_EQ(rig.panel.TcpConnectionsAccepted(), 0);
        EXPECT_EQ(rig.panel.RequestCount(), 0);
    }
    Rig rig(Link::Board);
    rig.channel.InitCanaleTcp.BoardCode = 9999; // the largest code still goes
    EmmErrorCode code = mmeNONE;
    rig.mm.RunRawAttempts(halvec::TPalvoProgDataRqst(19), code, true);
    EXPECT_NE(code, mmeWRONG_TCP_PARAMETERS);
    // 9999 passes the parameter check and reaches the simulator; the outcome beyond that is not
    // judged.
    EXPECT_GE(rig.panel.RequestCount(), 1);
}

TEST(ZRMessageManager, AttemptsAreKeptInTheFileButNeverTheInstallerCode)
{
    TestPanel owner;
    TZRMessageManager mm(QStringLiteral("MessageManager"), &owner, nullptr);
    // The defaults are three attempts and a 20 ms pause, and the parent is the owner's TNamed.
    EXPECT_EQ(mm.NumAttempts(), 3);
    EXPECT_EQ(mm.PauseTimeBetweenAttempts_ms(), 20);
    EXPECT_EQ(mm.Parent(), &owner.owner);
    mm.SetInstPwdForComms("24680");
    mm.SetNumAttempts(5);
    pugi::xml_document doc;
    auto node = doc.append_child("mm");
    // ToXmlNode writes nAttempts and the name, but no instPwdForComms attribute.
    mm.ToXmlNode(node);
    EXPECT_STREQ(node.attribute("nAttempts").value(), "5");
    EXPECT_STREQ(node.attribute("name").value(), "MessageManager");
    EXPECT_TRUE(node.attribute("instPwdForComms").empty());

    TZRMessageManager loaded(QStringLiteral("x"), &owner, nullptr);
    pugi::xml_document in;
    auto src = in.append_child("mm");
    src.append_attribute("nAttempts") = "7";
    src.append_attribute("instPwdForComms") = "13579";
    // FromXmlNode does read the installer code back, along with the attempt count.
    loaded.FromXmlNode(src);
    EXPECT_EQ(loaded.NumAttempts(), 7);
    EXPECT_EQ(loaded.InstPwdForComms(), QByteArray("13579"));

    TZRMessageManager untouched(QStringLiteral("y"), &owner, nullptr);
    // A node without these attributes keeps the default of three attempts.
    untouched.FromXmlNode(in.append_child("empty"));
    EXPECT_EQ(untouched.NumAttempts(), 3);
}

TEST(ZRMessageManager, AnAttemptCountOutsideOneToTenKeepsTheDefault)
{
    TestPanel owner;
    struct Case {
        const char *count;
        int expected;
    };
    // -1 used to become 255 attempts: twenty minutes for a dead TCP panel.
    const Case cases[] = {{"-1", 3}, {"0", 3}, {"11", 3}, {"255", 3}, {"300", 3}, {"1", 1}, {"10", 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        // Taking the notes first empties any left by earlier loads, so the notes taken after this
        // load belong to this row.
        halvec::XmlTakeRefusedAttrNotes();
        pugi::xml_document in;
        auto src = in.append_child("mm");
        src.append_attribute("nAttempts") = c.count;
        src.append_attribute("instPwdForComms") = "13579";
        TZRMessageManager loaded(QStringLiteral("x"), &owner, nullptr);
        loaded.FromXmlNode(src);
        EXPECT_EQ(loaded.NumAttempts(), c.expected);
        EXPECT_EQ(loaded.InstPwdForComms(), QByteArray("13579")); // the rest still loads
        const QStringList notes = halvec::XmlTakeRefusedAttrNotes();
        // A refused count leaves exactly one note naming the attribute; 1 and 10, the ends of the
        // range, leave none.
        if (c.expected == 3) {
            ASSERT_EQ(notes.size(), 1);
            EXPECT_TRUE(notes[0].contains("\"nAttempts\""));
        } else {
            EXPECT_TRUE(notes.isEmpty());
        }
    }
}

TEST(ZRMessageManager, NoAttemptCountStillMakesOneAttempt)
{
    Rig rig(Link::Tcp);
    // Zero attempts still gives one exchange, shown by mmeNONE replacing the starting
    // mmeTIMED_OUT.
    rig.mm.SetNumAttempts(0);
    EmmErrorCode code = mmeTIMED_OUT;
    EXPECT_TRUE(rig.mm.RunPanelAttempts(halvec::PcToZrMsgReadVer('>'), code, true));
    EXPECT_EQ(code, mmeNONE);
}

TEST(ZRMessageManager, ErrorReportShowsTextAndDetailThroughThePrompt)
{
    halvec::TScriptedUserPrompt prompt;
    // The guard routes dialogs to the scripted prompt for this scope, where they are recorded.
    halvec::TUserPromptGuard guard(&prompt);
    TestPanel owner;
    TZRMessageManager mm(QStringLiteral("MessageManager"), &owner, nullptr);

    mm.AdditionalErrorInfo = QStringLiteral("Wrong user or installer code");
    // The dialog text is the code's own text, then "\r\n", then AdditionalErrorInfo.
    mm.ShowErrorMessageDialog(mmeERROR_MESSAGE_RECEIVED, nullptr, halvec::mtError);
    mm.AdditionalErrorInfo.clear();
    mm.ShowErrorMessageDialog(mmeCommunication_Aborted, nullptr, halvec::mtInformation);
    // A value one past the last code is shown as "Unknown Error" with its number, 33 here.
    mm.ShowErrorMessageDialog(EmmErrorCode(kEmmErrorCodeCount), nullptr, halvec::mtError);

    ASSERT_EQ(prompt.Dialogs().size(), 3u);
    const auto &first = prompt.Dialogs()[0];
    EXPECT_EQ(first.Text, QStringLiteral("Received an error message from Panel\r\nWrong user or installer code"));
    EXPECT_EQ(first.DlgType, halvec::mtError);
    EXPECT_EQ(first.Buttons, halvec::TMsgDlgButtons(halvec::mbOK));
    EXPECT_EQ(first.Placement, halvec::TDialogPlacement::Screen);
    EXPECT_EQ(prompt.Dialogs()[1].Text, QStringLiteral("Communication Abort\r\n"));
    EXPECT_EQ(prompt.Dialogs()[1].DlgType, halvec::mtInformation);
    EXPECT_EQ(prompt.Dialogs()[2].Text, QStringLiteral("Unknown Error (code: 33)\r\n"));
}

TEST(ZRMessageManager, ConnectionDroppedByTheBoardIsOpenedAfresh)
{
    // A board closes an idle connection; the next exchange finds it closed and opens anew
    // instead of sending into the dead one.
    Rig rig(Link::Tcp);
    EmmErrorCode code;
    ASSERT_TRUE(rig.mm.RunPanelAttempts(halvec::PcToZrMsgReadVer('>'), code, false));
    rig.panel.DropTcpClients();
    // Waits up to 20 s until the simulator holds no open connection, so the next exchange meets
    // the dropped one.
    ASSERT_TRUE(linktest::Eventually([&] { return rig.panel.TcpConnectionsOpen() == 0; }, 20000));
    ASSERT_TRUE(rig.mm.RunPanelAttempts(halvec::PcToZrMsgReadVer('>'), code, true));
    // The second read opened a second connection instead of sending into the dead one.
    EXPECT_EQ(rig.panel.TcpConnectionsAccepted(), 2);
    // Each read and the check that shows it in step (a status read after a version read).
    EXPECT_EQ(rig.panel.RequestCount(sim::kReadVersion), 2);
    EXPECT_EQ(rig.panel.RequestCount(sim::kRtPanel), 2);
}

TEST(ZRMessageManager, SerialAdapterPulledOut)
{
    {
        // Gone while the answer is awaited; the read fails at once, long before the time-out.
        Rig rig(Link::Serial);
        rig.clock.shortTimeoutMs = 5000;
        rig.panel.PushFault({sim::SimFault::Hangup});
        std::unique_ptr<ZirvanderMessage> reply;
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.ExchangePanelMessage(halvec::PcToZrMsgReadVer('>'), reply, code, false));
        // On serial a hang-up gives mmeRX_ERROR, where the TCP rows of the failure-class test give
        // mmeNO_DATA_RECEIVED.
        EXPECT_EQ(code, mmeRX_ERROR);
        EXPECT_FALSE(rig.channel.isOpen());
    }
    {
        // Gone between two exchanges on an open port.
        Rig rig(Link::Serial);
        std::unique_ptr<ZirvanderMessage> reply;
        EmmErrorCode code;
        ASSERT_TRUE(rig.mm.ExchangePanelMessage(halvec::PcToZrMsgReadVer('>'), reply, code, false));
        rig.panel.HangUpPseudoTerminal();
        const QString device = halvec::DevicePathForPort(rig.channel.InitCanaleSeriale.portNumber);
        // Waits up to 20 s until the device file has gone from the file system.
        ASSERT_TRUE(linktest::Eventually([&] { return !QFile::exists(device); }, 20000));
        EXPECT_FALSE(rig.mm.ExchangePanelMessage(halvec::PcToZrMsgReadVer('>'), reply, code, false));
        // Sending on the vanished port fails with mmeTX_ERROR and closes the channel.
        EXPECT_EQ(code, mmeTX_ERROR);
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(ZRMessageManager, BoardPortFailuresGiveTheirCodes)
{
    struct Case {
        const char *what;
        sim::SimFault fault;
        EmmErrorCode code;
        const char *detail;
    };
    // The board links map failures the way the panel links do: silence times out, a hang-up gives
    // mmeNO_DATA_RECEIVED, and a bad checksum is named in the detail.
    const Case cases[] = {
        {"silence", sim::SimFault::Silence, mmeTIMED_OUT, ""},
        {"hang-up", sim::SimFault::Hangup, mmeNO_DATA_RECEIVED, ""},
        {"bad checksum", sim::SimFault::BadChecksum, mmeWRONG_PALVO_ZR_MESSAGE_FORMAT, "Wrong Palvo Checksum:"},
    };
    for (const Link link : {Link::Board, Link::BoardEnciphered}) {
        for (const auto &c : cases) {
            Rig rig(link);
            if (c.fault == sim::SimFault::Silence)
                rig.ShortTimeouts();
            rig.panel.PushFault({c.fault});
            std::unique_ptr<halvec::PalvoMessage> reply;
            EmmErrorCode code = mmeNONE;
            EXPECT_FALSE(rig.mm.ExchangeRawMessage(halvec::TPalvoProgDataRqst(19), reply, code, false))
                << Name(link) << ' ' << c.what;
            EXPECT_EQ(code, c.code) << Name(link) << ' ' << c.what;
            const QString detail = rig.mm.LastAdditionalErrorInfo();
            EXPECT_TRUE(*c.detail == 0 ? detail.isEmpty() : detail.startsWith(QString::fromUtf8(c.detail)))
                << Name(link) << ' ' << c.what << ": " << detail.toStdString();
            EXPECT_FALSE(rig.channel.isOpen()) << Name(link) << ' ' << c.what;
        }
    }
}
