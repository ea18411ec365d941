/*
 * Exercises the message manager's IP-board operations against a simulated panel reached over TCP.
 * Most tests build an IpRig, which starts the simulated board with a code and key, opens a
 * pass-through listener and a board listener, stores their ports in board sections 19 and 21, and
 * points both the channel and the owner's IP communicator record at the same values. A test seeds
 * section bytes, faults or raw handlers through the panel image, runs a check, read, write, reset
 * or firmware upload, then inspects the communicator fields, the simulated board, the panel's
 * request log and the channel. Many tests end by checking that the channel is closed and back on
 * the pass-through port.
 */
#include "family/exchange/ip_board_sections.h"
#include "family/application_core.h"
#include "family/exchange/zr_message_manager.h"

#include "platform/link/communication_channel.h"
#include "platform/link/serial_port_names.h"
#include "tests/family/exchange/board_rig.h"
#include "tests/sim/simulated_panel.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zrc;
namespace sim = zrc::sim;

namespace {

// Key the rig hands to both the simulated board and the link unless a test passes another; the
// failed-write test expects the link to still hold it afterwards.
const QByteArray kClearKey(32, '0');
const QByteArray kLinkKey = QByteArrayLiteral("2B7E151628AED2A6ABF7158809CF4F3C");

// Encodes the low 16 bits of v high byte first, the layout sections 19 and 21 hold ports in; e.g.
// Be16(4000) gives 0x0F, 0xA0.
QByteArray Be16(int v)
{
    QByteArray b;
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
    return b;
}

// Copies exactly 32 bytes, so key must hold at least 32 and EncryptionKey must have room for 32;
// shorter input would read past the key's data.
void SetKey(TZR640IP &ip, const QByteArray &key)
{
    std::copy_n(key.constData(), 32, ip.EncryptionKey.begin());
}

// A panel behind its IP board: the pass-through port and the board's own port, both using
// the code and key the simulated board holds.
struct IpRig
{
    // Owns the simulated board and both TCP listeners; every other member talks to it through the
    // channel or WithImage.
    sim::SimulatedPanel panel;
    halvec::TCommunicationChannel channel;
    test::BoardTestPanel owner;
    test::RecordingClock clock;
    // Built from owner and channel, which are declared above it and so already constructed when mm
    // is initialised.
    TZRMessageManager mm{QStringLiteral("MessageManager"), &owner, &channel};
    uint16_t passPort = 0;
    uint16_t boardPort = 0;

    // Defaults give the board code 1234, which later tests rely on when they expect an unchanged
    // code.
    explicit IpRig(int code = 1234, const QByteArray &key = kClearKey)
    {
        // The clock goes in first, so every sleep and read timeout of the rig's operations is
        // recorded and can be shortened by a test.
        mm.SetClock(&clock);
        // The simulated board's commands, confirmed for the tests.
        mm.SetIpBoardCommands({kIpBoardResetCommand, kIpBoardFactoryResetCommand, true});
        // The board must exist in the image before the listeners, which are created with
        // followsBoard and take the board's code and key from it.
        sim::InstallSimIpBoard(panel, code, key);
        sim::SSimTcpLink pass;
        pass.followsBoard = true;
        passPort = panel.ListenTcp(pass);
        sim::SSimTcpLink board;
        // Only the board port is stuffed and carries the board header; the pass-through listener
        // serves plain panel traffic.
        board.stuffed = true;
        board.boardHeader = true;
        board.followsBoard = true;
        boardPort = panel.ListenTcp(board);
        EXPECT_NE(passPort, 0);
        EXPECT_NE(boardPort, 0);
        // Sections 19 and 21 are set to the ports actually opened, so a read of the board reports
        // the same ports the rig connects to.
        panel.WithImage([&](sim::SSimPanelImage &image) {
            sim::SetSimBoardSection(image, 19, Be16(boardPort));
            sim::SetSimBoardSection(image, 21, Be16(passPort));
        });
        // The link starts on the pass-through port while also carrying the board port, code and
        // key; the manager switches ports itself for board work.
        channel.SetChannelType(halvec::cctTCP);
        halvec::STcpClientInit &tcp = channel.InitCanaleTcp;
        tcp.Host = QStringLiteral("127.0.0.1");
        tcp.Port = passPort;
        tcp.BoardPort = boardPort;
        tcp.BoardCode = code;
        tcp.EncryptionKey = key;
        tcp.ConnectionTimeoutMs = 2000;
        // The communicator record mirrors the link, so a write that changes nothing leaves the
        // board code unchanged and no section 6 write is sent.
        owner.ip.PassThroughPort = passPort;
        owner.ip.IpBoardPort = boardPort;
        owner.ip.IpBoardCode = code;
        SetKey(owner.ip, key);
    }

    // Overwrites a section in the simulated image under the panel's WithImage access, before or
    // between operations.
    void Section(uint16_t number, const QByteArray &bytes)
    {
        panel.WithImage([&](sim::SSimPanelImage &image) { sim::SetSimBoardSection(image, number, bytes); });
    }
    // Returns a copy of a section's current bytes, as the board holds them after an operation.
    QByteArray Section(uint16_t number)
    {
        QByteArray bytes;
        panel.WithImage([&](sim::SSimPanelImage &image) { bytes = sim::SimBoardSection(image, number); });
        return bytes;
    }
    // Snapshot copy of the simulated board's counters and stored code, key and firmware pages.
    sim::SSimIpBoard Board()
    {
        sim::SSimIpBoard board;
        panel.WithImage([&](sim::SSimPanelImage &image) { board = image.ipBoard; });
        return board;
    }
    // Lists section numbers in request order, including repeats, taken from each programming-data
    // request as its first two bytes read big-endian; e.g. data starting 02 CC gives section 716.
    std::vector<uint16_t> SectionsAsked() const
    {
        std::vector<uint16_t> asked;
        for (const auto &r : panel.Requests()) {
            // Requests shorter than two bytes cannot name a section and are skipped rather than
            // read past their end.
            if (r.frameCommand == sim::kProgDataRqst && r.data.size() >= 2)
                asked.push_back(uint16_t((uint8_t(r.data[0]) << 8) | uint8_t(r.data[1])));
        }
        return asked;
    }
    // Counts logged requests with the given frame command, across every connection the panel
    // accepted.
    int Count(uint16_t frameCommand) const
    {
        int n = 0;
        for (const auto &r : panel.Requests())
            n += r.frameCommand == frameCommand ? 1 : 0;
        return n;
    }
    // True if the section was asked for at least once.
    bool Asked(uint16_t section) const
    {
        const auto asked = SectionsAsked();
        return std::find(asked.begin(), asked.end(), section) != asked.end();
    }
    // The channel is back on the pass-through port, ready for the panel.
    void ExpectPassThrough(const char *what) const
    {
        // Together these show the manager restored the pass-through port and closed the link,
        // leaving the panel reachable for ordinary traffic.
        EXPECT_EQ(channel.InitCanaleTcp.Port, owner.ip.PassThroughPort) << what;
        EXPECT_FALSE(channel.isOpen()) << what;
    }
};

} // namespace

// A full read with every field seeded: the fields set here, plus ports 19 and 21 from the rig,
// must all reach the communicator in decoded form.
TEST(IpBoardOperations, ReadingTheConfigurationFillsTheCommunicator)
{
    // Board code 42 is what the board answers with, and the read must bring it back into
    // IpBoardCode.
    IpRig rig(42);
    rig.Section(1, QByteArray::fromHex("C0A8010A"));
    rig.Section(703, QByteArray::fromHex("05"));
    rig.Section(4, QByteArray::fromHex("2B7E151628AED2A6"));
    rig.Section(5, QByteArray::fromHex("ABF7158809CF4F3C"));
    rig.Section(3, QByteArray::fromHex("0123456789"));
    rig.Section(7, QByteArray::fromHex("0A000001"));
    rig.Section(713, QByteArray::fromHex("01"));
    rig.Section(716, QByteArray::fromHex("02"));
    rig.Section(717, QByteArray::fromHex("00"));
    rig.Section(33, QByteArray::fromHex("04"));
    rig.Section(34, QByteArray::fromHex("00"));
    // Collects each progress report so the step count and labels can be checked.
    test::ProgressLog progress;
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.ReadProgrammazioneSchedaIP(code, progress.Handler())) << rig.mm.AdditionalErrorInfo.toStdString();
    EXPECT_EQ(code, mmeNONE);

    const TZR640IP &ip = rig.owner.ip;
    EXPECT_FALSE(ip.Dhcp);
    EXPECT_EQ(ip.IpAddressBoard, QStringLiteral("192.168.1.10"));
    EXPECT_EQ(ip.SubnetMaskBoard, QStringLiteral("255.255.255.0"));
    EXPECT_EQ(ip.GatewayBoard, QStringLiteral("192.168.1.1"));
    EXPECT_FALSE(ip.AutoSpeed);
    EXPECT_EQ(ip.SpeedMbps, 10);
    EXPECT_TRUE(ip.FullDuplex);
    EXPECT_EQ(ip.EncryptionKeyText(), kLinkKey);
    EXPECT_EQ(ip.IpBoardCode, 42);
    EXPECT_EQ(ip.IpBoardPort, rig.boardPort);
    EXPECT_EQ(ip.PassThroughPort, rig.passPort);
    EXPECT_EQ(ip.IdleTimeout_s, 20);
    EXPECT_EQ(ip.MacAddressBoard, QStringLiteral("00-1A-2B-3C-4D-5E"));
    EXPECT_EQ(ip.FirmwareVersion()->AsString(), QStringLiteral("0.9.13.0"));
    EXPECT_EQ(ip.BootLoaderVersion.AsString(), QStringLiteral("1.2.0.0"));
    EXPECT_EQ(ip.CurrentIpAddress, QStringLiteral("192.168.1.100"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ip.Receiver(i)->customerCode, QStringLiteral("0123456789")) << i;
    EXPECT_EQ(ip.Receiver(0)->number, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(ip.Receiver(0)->localPort, 3060);
    EXPECT_EQ(ip.Receiver(2)->remotePort, 40001);
    EXPECT_TRUE(ip.SupervisionEnabled);
    EXPECT_EQ(ip.SupervisionPeriod_s, 5);
    EXPECT_EQ(ip.rxFailureTime_s, 60);
    EXPECT_TRUE(ip.OutputCloseOnTrouble);
    EXPECT_TRUE(ip.LedTroublePalvo);
    EXPECT_FALSE(ip.LedTroubleNoNetwork);
    EXPECT_TRUE(ip.OutputTroublePalvo);
    EXPECT_FALSE(ip.OutputTroubleNoNetwork);

    // Section 712 was closed: the read opened it first.
    EXPECT_EQ(rig.Section(712), QByteArray::fromHex("05"));
    // 34 reports for 34 sections: the first report announces the total and every later one marks
    // one section read.
    ASSERT_FALSE(progress.steps.empty());
    EXPECT_EQ(progress.steps.front().steps, 34);
    EXPECT_EQ(progress.steps.front().first, QStringLiteral("Reading IP Board programming"));
    EXPECT_EQ(progress.steps.size(), 34u) << "one report per section read";
    EXPECT_TRUE(progress.Saw(QStringLiteral("Section 716")));
    rig.ExpectPassThrough("after a read");
}

// A board's settings may hold another board port and code than those it answers with (written,
// the board not restarted yet): a read brings them to the IP communicator, the board to take
// them at its next restart, while the link goes on with those the board answers with. Only the
// pass-through port, one value, is the link's at once.
TEST(IpBoardOperations, AReadLeavesTheLinkOnTheBoardPortAndCodeTheBoardAnswersWith)
{
    // Section 6 holds another code than the 1234 the board answers with; the read must store it
    // without switching the link.
    IpRig rig;
    rig.Section(19, Be16(4000));
    rig.Section(6, QByteArray::fromHex("5678"));
    // A value the read must replace with the pass-through port from section 21, since that one
    // applies to the link at once.
    rig.owner.ip.PassThroughPort = 1;
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.ReadProgrammazioneSchedaIP(code)) << rig.mm.AdditionalErrorInfo.toStdString();
    EXPECT_EQ(rig.owner.ip.IpBoardPort, 4000);
    EXPECT_EQ(rig.owner.ip.IpBoardCode, 5678);
    EXPECT_EQ(rig.channel.InitCanaleTcp.BoardPort, rig.boardPort);
    EXPECT_EQ(rig.channel.InitCanaleTcp.BoardCode, 1234);
    EXPECT_EQ(rig.channel.InitCanaleTcp.Port, rig.passPort) << "the pass-through port read from the board";
    // A follow-up check still succeeds, showing the link kept a code and port the board accepts.
    ASSERT_TRUE(rig.mm.VerificaProgrammabilitaSchedaIP(code)) << "the board still answers";
}

TEST(IpBoardOperations, TroubleLedSectionsFollowTheBoardFirmware)
{
    struct Case
    {
        const char *version;
        std::optional<std::pair<uint16_t, uint16_t>> leds;
    };
    // Each firmware version selects which pair of trouble-LED sections the read asks for; the
    // all-zero version selects neither pair.
    const Case cases[] = {
        {"00090C00", std::make_pair(uint16_t(35), uint16_t(36))},
        {"00090D00", std::make_pair(uint16_t(716), uint16_t(717))},
        {"00000000", std::nullopt},
    };
    for (const Case &c : cases) {
        IpRig rig;
        rig.Section(806, QByteArray::fromHex(c.version));
        EmmErrorCode code;
        ASSERT_TRUE(rig.mm.ReadProgrammazioneSchedaIP(code)) << c.version;
        // All four LED sections are checked per case, so a read that asked for both pairs, or for
        // the wrong pair, fails.
        for (uint16_t led : {uint16_t(35), uint16_t(36), uint16_t(716), uint16_t(717)}) {
            const bool expected = c.leds && (c.leds->first == led || c.leds->second == led);
            EXPECT_EQ(rig.Asked(led), expected) << c.version << " section " << led;
        }
    }
}

TEST(IpBoardOperations, DhcpBoardKeepsTheStaticAddressAndAnOpenBoardIsNotWritten)
{
    IpRig rig;
    // An all-zero address in section 1 reads as DHCP on, and the static address already in the
    // communicator is kept for later use.
    rig.Section(1, QByteArray(4, '\0'));
    rig.Section(712, QByteArray::fromHex("05"));
    rig.owner.ip.Dhcp = false;
    rig.owner.ip.IpAddressBoard = QStringLiteral("10.9.8.7");
    EmmErrorCode code;
    ASSERT_TRUE(rig.mm.ReadProgrammazioneSchedaIP(code));
    EXPECT_TRUE(rig.owner.ip.Dhcp);
    EXPECT_EQ(rig.owner.ip.IpAddressBoard, QStringLiteral("10.9.8.7"));
    EXPECT_EQ(rig.Count(sim::kEepromWrite), 0);

    // Section 712 already holds the open value here, so the check needs no write.
    ASSERT_TRUE(rig.mm.VerificaProgrammabilitaSchedaIP(code));
    EXPECT_EQ(rig.Count(sim::kEepromWrite), 0);
    // Closing section 712 makes the next check write it once to open it again.
    rig.Section(712, QByteArray::fromHex("00"));
    ASSERT_TRUE(rig.mm.VerificaProgrammabilitaSchedaIP(code));
    EXPECT_EQ(rig.Count(sim::kEepromWrite), 1);
    EXPECT_EQ(rig.Section(712), QByteArray::fromHex("05"));
    rig.ExpectPassThrough("after the check");
}

TEST(IpBoardOperations, WritingTheConfigurationResetsTheBoardAndTheLinkTakesOverCodeAndKey)
{
    IpRig rig;
    TZR640IP &ip = rig.owner.ip;
    ip.Dhcp = false;
    ip.IpAddressBoard = QStringLiteral("10.1.2.3");
    ip.SubnetMaskBoard = QStringLiteral("255.255.0.0");
    ip.GatewayBoard = QStringLiteral("10.1.0.1");
    ip.AutoSpeed = false;
    ip.SpeedMbps = 100;
    ip.FullDuplex = false;
    SetKey(ip, "0123456789abcdefFEDCBA9876543210");
    ip.IpBoardCode = 5678;
    ip.IdleTimeout_s = 30;
    ip.Receiver(0)->customerCode = QStringLiteral("AB12");
    ip.Receiver(0)->number = QStringLiteral("10.0.0.1");
    ip.Receiver(2)->number = QStringLiteral("10.0.0.3");
    ip.SupervisionPeriod_s = 60;
    ip.LedTroubleNoNetwork = false;
    ip.SetFirmwareVersion(halvec::TVersionNumber(QStringLiteral("0.9.13")));

    test::ProgressLog progress;
    EmmErrorCode code;
    // Writes every communicator field; the table below is what the board then holds, in the order
    // given.
    ASSERT_TRUE(rig.mm.WriteProgrammazioneSchedaIP(code, progress.Handler())) << rig.mm.AdditionalErrorInfo.toStdString();
    const struct
    {
        uint16_t section;
        const char *hex;
    } expected[] = {
        {1, "0A010203"}, {2, "FFFF0000"}, {8, "0A010001"}, {703, "03"},
        {4, "0123456789ABCDEF"}, {5, "FEDCBA9876543210"}, {6, "5678"}, {702, "1E"},
        {3, "000000AB12"}, {7, "0A000001"}, {11, "00000000"}, {15, "0A000003"},
        {23, "01"}, {701, "3C"}, {24, "0046"}, {25, "0046"}, {717, "00"}, {712, "05"},
    };
    // Hex is compared upper-cased, so the mixed-case key set above must appear upper-cased in
    // sections 4 and 5.
    for (const auto &e : expected)
        EXPECT_EQ(rig.Section(e.section).toHex().toUpper(), QByteArray(e.hex)) << e.section;
    EXPECT_EQ(rig.Section(35), QByteArray::fromHex("00")) << "the LED sections of older boards are left alone";
    // Both times are derived by the write and end up 70, matching the 0x0046 stored in sections 24
    // and 25.
    EXPECT_EQ(ip.rxFailureTime_s, 70);
    EXPECT_EQ(ip.rxRestoralTime_s, 70);

    // After the write the board was reset once and took the new code and key, and the link was
    // switched to them.
    const sim::SSimIpBoard board = rig.Board();
    EXPECT_EQ(board.resets, 1);
    EXPECT_EQ(board.code, 5678);
    EXPECT_EQ(board.key, QByteArrayLiteral("0123456789ABCDEFFEDCBA9876543210"));
    EXPECT_EQ(rig.channel.InitCanaleTcp.BoardCode, 5678);
    EXPECT_EQ(rig.channel.InitCanaleTcp.EncryptionKey.toUpper(), board.key);
    // The write waits at least the post-reset time before going on; the recording clock sums its
    // sleeps.
    EXPECT_GE(rig.clock.Slept(), TZRMessageManager::kIpBoardWriteResetWait_ms);
    // 33 steps for a write, against 34 for a read.
    EXPECT_EQ(progress.steps.front().steps, 33);
    EXPECT_TRUE(progress.Saw(QStringLiteral("Resetting the IP board")));
    rig.ExpectPassThrough("after a write");

    // The link now speaks with the board's new code and key, on both ports.
    ip.IpAddressBoard = QStringLiteral("1.1.1.1");
    // This read only succeeds if the link now uses the new code and key; the address set just
    // before is overwritten with the one written earlier.
    ASSERT_TRUE(rig.mm.ReadProgrammazioneSchedaIP(code)) << rig.mm.AdditionalErrorInfo.toStdString();
    EXPECT_EQ(ip.IpAddressBoard, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(ip.EncryptionKeyText(), board.key);
}

TEST(IpBoardOperations, UnchangedBoardCodeIsNotWritten)
{
    IpRig rig;
    EmmErrorCode code;
    ASSERT_TRUE(rig.mm.WriteProgrammazioneSchedaIP(code)) << rig.mm.AdditionalErrorInfo.toStdString();
    // The code matches what the board answers with, so section 6 is not sent, yet the write still
    // ends with one reset.
    EXPECT_FALSE(rig.Asked(6));
    EXPECT_EQ(rig.Board().resets, 1);
}

TEST(IpBoardOperations, SettingsThatCannotBeWrittenAreRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        const char *field;
        std::function<void(TZR640IP &)> spoil;
        const char *secret; // must not appear in the detail
    };
    // Each case spoils one field; the detail must end with that field's name and must not echo the
    // secret value.
    const Case cases[] = {
        {"EncryptionKey", [](TZR640IP &ip) { ip.EncryptionKey[7] = 'G'; }, "0000000G"},
        {"IpBoardCode", [](TZR640IP &ip) { ip.IpBoardCode = 12345; }, "12345"},
        {"IpBoardCode", [](TZR640IP &ip) { ip.IpBoardCode = -5; }, "-5"},
        {"IpAddressBoard", [](TZR640IP &ip) { ip.Dhcp = false; ip.IpAddressBoard = QStringLiteral("300.1.1.1"); }, ""},
        {"GatewayBoard", [](TZR640IP &ip) { ip.GatewayBoard = QStringLiteral("10.0.x.1"); }, ""},
        {"number", [](TZR640IP &ip) { ip.Receiver(1)->number = QStringLiteral("10.0.0"); }, ""},
        {"PassThroughPort", [](TZR640IP &ip) { ip.PassThroughPort = 0; }, ""},
        {"customerCode", [](TZR640IP &ip) { ip.Receiver(0)->customerCode = QStringLiteral("12345678901"); }, ""},
        {"customerCode", [](TZR640IP &ip) { ip.Receiver(0)->customerCode = QStringLiteral("12Z4"); }, ""},
        {"SupervisionPeriod_s", [](TZR640IP &ip) { ip.SupervisionPeriod_s = 300; }, ""},
    };
    for (const Case &c : cases) {
        IpRig rig;
        c.spoil(rig.owner.ip);
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.WriteProgrammazioneSchedaIP(code)) << c.field;
        EXPECT_EQ(code, mmePARAMETER_OUT_OF_RANGE) << c.field;
        EXPECT_TRUE(rig.mm.AdditionalErrorInfo.endsWith(QString::fromLatin1(c.field))) << c.field;
        // An empty secret means no echo check applies for that case.
        if (*c.secret) {
            EXPECT_FALSE(rig.mm.AdditionalErrorInfo.contains(QString::fromLatin1(c.secret))) << c.field;
        }
        // Validation happens before connecting: the panel accepts no TCP connection and the
        // channel keeps the pass-through port.
        EXPECT_EQ(rig.panel.TcpConnectionsAccepted(), 0) << c.field;
        EXPECT_EQ(rig.channel.InitCanaleTcp.Port, rig.passPort) << c.field;
    }
}

TEST(IpBoardOperations, WriteThatFailsAfterTheNewKeyOrCodeWentOutSaysSo)
{
    struct Case
    {
        const char *what;
        bool newKey;
        uint16_t missingSection;
        bool warned;
    };
    // Warned only when a new key was set and the failing section comes after the key sections;
    // failing on section 2 comes before them, and an unchanged key never warns.
    const Case cases[] = {
        {"new key, fails after it", true, 19, true},
        {"new key, fails before it", true, 2, false},
        {"same key, fails after it", false, 19, false},
    };
    for (const Case &c : cases) {
        IpRig rig;
        if (c.newKey)
            SetKey(rig.owner.ip, kLinkKey);
        rig.owner.ip.IpBoardPort = 4000;
        // A section size of zero makes the board report an invalid section when the write reaches
        // it.
        rig.panel.WithImage([&](sim::SSimPanelImage &image) { image.boardSections[c.missingSection].size = 0; });
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.WriteProgrammazioneSchedaIP(code)) << c.what;
        EXPECT_EQ(code, mmeSECTION_ERROR) << c.what;
        const QString detail = rig.mm.AdditionalErrorInfo;
        EXPECT_TRUE(detail.startsWith(QStringLiteral("Invalid Section Number (%1) Writing IP Board Option (%1)")
                                          .arg(c.missingSection)))
            << c.what << ": " << detail.toStdString();
        EXPECT_EQ(detail.contains(QStringLiteral("may already hold the new encryption key or board code")), c.warned)
            << c.what;
        // The warning names the risk without quoting the new key text.
        EXPECT_FALSE(detail.contains(QString::fromLatin1(kLinkKey))) << c.what;
        // A failed write leaves the link on its old key and board port, and the board is not
        // reset.
        EXPECT_EQ(rig.channel.InitCanaleTcp.EncryptionKey, kClearKey) << c.what << ": the link keeps the old key";
        EXPECT_EQ(rig.channel.InitCanaleTcp.BoardPort, rig.boardPort) << c.what << ": and the board's port";
        EXPECT_EQ(rig.Board().resets, 0) << c.what;
        rig.ExpectPassThrough(c.what);
    }
}

TEST(IpBoardOperations, EveryOperationNeedsAnEthernetLinkAndLeavesASerialOneUntouched)
{
    sim::SimulatedPanel panel;
    const QString path = panel.OpenPseudoTerminal();
    ASSERT_FALSE(path.isEmpty());
    halvec::TCommunicationChannel channel;
    channel.SetChannelType(halvec::cctSERIAL);
    channel.InitCanaleSeriale.portNumber = halvec::PortNumberForDevice(path);
    test::BoardTestPanel owner;
    TZRMessageManager mm(QStringLiteral("MessageManager"), &owner, &channel);
    // Every IP-board operation, tried over a serial channel to a pseudo-terminal of the simulated
    // panel.
    const std::pair<const char *, std::function<bool(EmmErrorCode &)>> operations[] = {
        {"check", [&](EmmErrorCode &c) { return mm.VerificaProgrammabilitaSchedaIP(c); }},
        {"read", [&](EmmErrorCode &c) { return mm.ReadProgrammazioneSchedaIP(c); }},
        {"write", [&](EmmErrorCode &c) { return mm.WriteProgrammazioneSchedaIP(c); }},
        {"reset", [&](EmmErrorCode &c) { return mm.SendResetToIpBoard(c); }},
        {"factory reset", [&](EmmErrorCode &c) { return mm.SendFactoryResetToIpBoard(c); }},
        {"firmware", [&](EmmErrorCode &c) { return mm.SendFirmwareToIpBoard(c, QByteArray(10, 'x')); }},
    };
    for (const auto &[what, operation] : operations) {
        EmmErrorCode code = mmeNONE;
        EXPECT_FALSE(operation(code)) << what;
        EXPECT_EQ(code, mmeWRONG_CHANNEL_TYPE) << what;
        EXPECT_EQ(mm.AdditionalErrorInfo,
                  QStringLiteral("Ip interface board shall be accessed only through ethernet connection"))
            << what;
        EXPECT_FALSE(channel.isOpen()) << what;
    }
    // Refusal happens before anything reaches the panel: no request was logged for any operation.
    EXPECT_EQ(panel.RequestCount(), 0);

    IpRig rig;
    // Without an IP board on the owner, the check refuses with a TCP-parameter error before
    // connecting.
    rig.owner.hasIp = false;
    EmmErrorCode code;
    EXPECT_FALSE(rig.mm.VerificaProgrammabilitaSchedaIP(code));
    EXPECT_EQ(code, mmeWRONG_TCP_PARAMETERS);
    EXPECT_EQ(rig.panel.TcpConnectionsAccepted(), 0);
}

TEST(IpBoardOperations, WrongBoardCodeNackAndDroppedConnectionLeaveThePanelReachable)
{
    {
        IpRig rig;
        // The link's code differs from the board's 1234, so the board refuses the first request,
        // for section 712.
        rig.channel.InitCanaleTcp.BoardCode = 4321;
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.VerificaProgrammabilitaSchedaIP(code));
        EXPECT_EQ(code, mmeNACK_RECEIVED);
        EXPECT_EQ(rig.mm.AdditionalErrorInfo,
                  QStringLiteral("As Received Message for asked Section 712 Reading IP Board Option (712)"));
        rig.ExpectPassThrough("wrong board code");
    }
    {
        IpRig rig;
        // Section request, memory read, section request: then the board refuses the write.
        for (int i = 0; i < 3; ++i)
            rig.panel.PushFault({});
        // The first three requests pass untouched, then three NACKs answer the section 712 write.
        for (int i = 0; i < 3; ++i)
            rig.panel.PushFault({sim::SimFault::Nack});
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.VerificaProgrammabilitaSchedaIP(code));
        EXPECT_EQ(code, mmeNACK_RECEIVED);
        EXPECT_EQ(rig.mm.AdditionalErrorInfo,
                  QStringLiteral("Programming Eeprom on Section 712 Writing IP Board Option (712)"));
        // Three writes in all: the refused write is retried until the attempts run out, then the
        // NACK is reported.
        EXPECT_EQ(rig.Count(sim::kEepromWrite), 3) << "a refused write is tried NumAttempts times";
        rig.ExpectPassThrough("nack");
    }
    {
        IpRig rig;
        // Shortened reads let the dropped connection end the operation quickly; which of the three
        // codes comes back depends on where the hang-up lands.
        rig.clock.ShortenReadsTo(100);
        rig.panel.SetStandingFault({sim::SimFault::Hangup});
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.ReadProgrammazioneSchedaIP(code));
        EXPECT_TRUE(code == mmeNO_DATA_RECEIVED || code == mmeRX_ERROR || code == mmeTIMED_OUT) << int(code);
        EXPECT_TRUE(rig.mm.AdditionalErrorInfo.endsWith(
            QStringLiteral("Programming Data Request Failed for Section 712 Reading IP Board Option (712)")))
            << rig.mm.AdditionalErrorInfo.toStdString();
        // Nothing was read, so the communicator keeps its default address.
        EXPECT_EQ(rig.owner.ip.IpAddressBoard, QString::fromLatin1(kDefaultIpBoardAddress));
        rig.ExpectPassThrough("dropped connection");
    }
}

TEST(IpBoardOperations, ReadThatFailsHalfWayLeavesTheCommunicatorAsItWas)
{
    IpRig rig;
    rig.Section(1, QByteArray::fromHex("0A000001"));
    // Section 901 is made invalid so the read fails after section 1 has already been fetched.
    rig.panel.WithImage([](sim::SSimPanelImage &image) { image.boardSections[901].size = 0; });
    EmmErrorCode code;
    EXPECT_FALSE(rig.mm.ReadProgrammazioneSchedaIP(code));
    EXPECT_EQ(code, mmeSECTION_ERROR);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Invalid Section Number (901) Reading IP Board Option (901)"));
    // Fields decoded before the failure are not applied: DHCP and the address keep their defaults,
    // not the section 1 value.
    EXPECT_TRUE(rig.owner.ip.Dhcp);
    EXPECT_EQ(rig.owner.ip.IpAddressBoard, QString::fromLatin1(kDefaultIpBoardAddress));

    // A board code that is not four decimal digits is no code.
    IpRig bcd;
    // A digit above 9 in section 6 makes the read fail with wrong-data and leaves the code at
    // 1234.
    bcd.Section(6, QByteArray::fromHex("1A34"));
    EXPECT_FALSE(bcd.mm.ReadProgrammazioneSchedaIP(code));
    EXPECT_EQ(code, mmeWRONG_DATA_RECEIVED);
    EXPECT_EQ(bcd.mm.AdditionalErrorInfo,
              QStringLiteral("Section 6 holds no valid value Reading IP Board Option (6)"));
    EXPECT_EQ(bcd.owner.ip.IpBoardCode, 1234);
}

TEST(IpBoardOperations, SectionRepliesAreChecked)
{
    IpRig rig;
    // Direct section calls below go to the board port, skipping the manager's own port switching.
    rig.channel.InitCanaleTcp.Port = rig.boardPort;
    EmmErrorCode code;
    QByteArray data;
    // A reply naming section 5 while section 4 was asked; the mismatch is a section error and is
    // not retried.
    rig.panel.SetRawHandler(sim::kProgDataRqst, [](const sim::SSimRequest &, sim::SSimPanelImage &) {
        return sim::SSimRawReply{sim::kProgDataReply, QByteArray::fromHex("000501010004")};
    });
    EXPECT_FALSE(rig.mm.ReadIPBoardSectionData(code, 4, 0, data));
    EXPECT_EQ(code, mmeSECTION_ERROR);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Received Section 5 in Received Message for asked Section 4"));
    EXPECT_EQ(rig.Count(sim::kProgDataRqst), 1) << "a wrong section is not asked again";

    // The reply's size, 2 per the expected detail, differs from the 3 bytes being written, so the
    // write stops with a section error.
    rig.panel.SetRawHandler(sim::kProgDataRqst, [](const sim::SSimRequest &, sim::SSimPanelImage &) {
        return sim::SSimRawReply{sim::kProgDataReply, QByteArray::fromHex("001301010002")};
    });
    EXPECT_FALSE(rig.mm.WriteIPBoardSectionData(code, 19, QByteArray(3, 'x')));
    EXPECT_EQ(code, mmeSECTION_ERROR);
    EXPECT_TRUE(rig.mm.AdditionalErrorInfo.startsWith(
        QStringLiteral("Length of data to write differs from Section (19) data size (2)Msg: 7E")))
        << rig.mm.AdditionalErrorInfo.toStdString();

    // A memory reply for another address, or of another length, is not the section.
    for (const char *reply : {"0102AABB", "0100AA"}) {
        // Each raw memory reply is wrong in address or length; either is rejected as wrong data.
        rig.panel.SetRawHandler(sim::kEepromReadRqst, [reply](const sim::SSimRequest &, sim::SSimPanelImage &) {
            return sim::SSimRawReply{sim::kEepromReadReply, QByteArray::fromHex(reply)};
        });
        data = "untouched";
        EXPECT_FALSE(rig.mm.ReadIPBoardSectionData(code, 19, 0, data)) << reply;
        EXPECT_EQ(code, mmeWRONG_DATA_RECEIVED) << reply;
        // A rejected read leaves the output buffer as it was.
        EXPECT_EQ(data, QByteArray("untouched")) << reply;
    }
}

// The communicator's board port waits for a write: a reset gives the board nothing of it, so
// the link stays on the port the board holds.
TEST(IpBoardOperations, ResetAndFactoryResetAreSentOnceAndLeaveTheLinkOnTheBoardsPort)
{
    IpRig rig;
    rig.Section(2, QByteArray::fromHex("FF000000"));
    const int boardPort = rig.boardPort;
    // The communicator's board port differs from the board's; resets must neither send it nor
    // switch the link to it.
    rig.owner.ip.IpBoardPort = 4000;
    EmmErrorCode code;
    ASSERT_TRUE(rig.mm.SendFactoryResetToIpBoard(code)) << rig.mm.AdditionalErrorInfo.toStdString();
    EXPECT_EQ(rig.Board().factoryResets, 1);
    // The factory reset restores section 2 to the simulated board's factory value.
    EXPECT_EQ(rig.Section(2), QByteArray::fromHex("FFFFFF00")) << "the factory values are back";
    EXPECT_EQ(rig.channel.InitCanaleTcp.BoardPort, boardPort) << "not the communicator's, never sent";
    EXPECT_EQ(rig.owner.ip.IpBoardPort, 4000) << "still waiting for a write";
    rig.ExpectPassThrough("factory reset");

    ASSERT_TRUE(rig.mm.SendResetToIpBoard(code));
    EXPECT_EQ(rig.Board().resets, 1);
    EXPECT_EQ(rig.channel.InitCanaleTcp.BoardPort, boardPort);
    EXPECT_EQ(rig.owner.ip.IpBoardPort, 4000);

    // The acknowledgement of a reset is lost: the board may be restarting, so no second one.
    rig.clock.ShortenReadsTo(100);
    // One request passes, then silence: the reset command goes out but its acknowledgement never
    // comes.
    rig.panel.PushFault({});
    rig.panel.PushFault({sim::SimFault::Silence});
    const int writesBefore = rig.Count(sim::kEepromWrite);
    EXPECT_FALSE(rig.mm.SendResetToIpBoard(code));
    EXPECT_EQ(code, mmeTIMED_OUT);
    // Exactly one more memory write: the unacknowledged reset is not sent again, and the call
    // times out.
    EXPECT_EQ(rig.Count(sim::kEepromWrite), writesBefore + 1);
    EXPECT_TRUE(rig.mm.AdditionalErrorInfo.endsWith(QStringLiteral(" Sending Reset Command to Ip Board")));
    EXPECT_EQ(rig.channel.InitCanaleTcp.BoardPort, boardPort) << "a reset not known to be done leaves the link's port";
    rig.ExpectPassThrough("lost reset acknowledgement");
}

TEST(IpBoardOperations, RestartWaitReportsEachSecondAndCanBeCancelled)
{
    IpRig rig;
    test::ProgressLog progress;
    EXPECT_TRUE(rig.mm.WaitForIpBoardRestart(TZRMessageManager::kIpBoardRestartWait_ms, progress.Handler()));
    // The full restart wait is 30 one-second sleeps, with a progress report before the first and
    // after each, 31 in all.
    EXPECT_EQ(rig.clock.sleeps, std::vector<int>(30, 1000));
    ASSERT_EQ(progress.steps.size(), 31u);
    EXPECT_EQ(progress.steps.front().step, 0);
    EXPECT_EQ(progress.steps.front().steps, 30);
    EXPECT_EQ(progress.steps.back().step, 30);

    rig.clock.sleeps.clear();
    int asked = 0;
    // The cancel callback returns true on its fourth call, so three sleeps happen and the wait
    // returns false.
    EXPECT_FALSE(rig.mm.WaitForIpBoardRestart(30000, {}, [&] { return ++asked > 3; }));
    EXPECT_EQ(rig.clock.sleeps.size(), 3u) << "no wait after the cancel";
}

TEST(IpBoardOperations, FirmwareIsWrittenSubPageBySubPageThenTheBoardIsReset)
{
    IpRig rig;
    const int boardPort = rig.boardPort;
    rig.owner.ip.IpBoardPort = 4000;
    // 1000 bytes fill four 256-byte sub-pages, 1024 bytes, so the last carries 24 padding bytes.
    const QByteArray image = QByteArray(1000, char(0x5C));
    test::ProgressLog progress;
    EmmErrorCode code;
    ASSERT_TRUE(rig.mm.SendFirmwareToIpBoard(code, image, progress.Handler()))
        << int(code) << " " << rig.mm.AdditionalErrorInfo.toStdString();
    const sim::SSimIpBoard board = rig.Board();
    // Pages sit at consecutive addresses from firmwareStart, each 256 bytes padded with zeros.
    ASSERT_EQ(board.firmwarePages.size(), 4u);
    for (int e = 0; e < 4; ++e) {
        const auto page = board.firmwarePages.find(uint16_t(board.firmwareStart + e));
        ASSERT_NE(page, board.firmwarePages.end()) << e;
        const QByteArray expected = image.mid(e * 256, 256).leftJustified(256, '\0');
        EXPECT_EQ(page->second, expected) << e;
    }
    EXPECT_EQ(board.firmwarePages.rbegin()->second.right(24), QByteArray(24, '\0'));
    EXPECT_EQ(board.resets, 1);
    EXPECT_TRUE(progress.Saw(QStringLiteral("Sending Block 4\\4")));
    // Five steps: four blocks, then the reset.
    EXPECT_EQ(progress.steps.back().step, 5);
    EXPECT_EQ(progress.steps.back().second, QStringLiteral("Resetting IP Board"));
    EXPECT_EQ(rig.channel.InitCanaleTcp.BoardPort, boardPort) << "the communicator's port was never sent";
    rig.ExpectPassThrough("firmware");
}

TEST(IpBoardOperations, FirmwareUploadFailuresStopBeforeTheReset)
{
    {
        IpRig rig;
        // Section 709, section 711 and its memory, the first sub-page: then a refusal.
        for (int i = 0; i < 4; ++i)
            rig.panel.PushFault({});
        // Four requests pass, covering the sections and the first sub-page; the refusal hits the
        // second sub-page, at firmwareStart + 1.
        rig.panel.PushFault({sim::SimFault::Nack});
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.SendFirmwareToIpBoard(code, QByteArray(1000, 'x')));
        EXPECT_EQ(code, mmeNACK_RECEIVED);
        const sim::SSimIpBoard board = rig.Board();
        EXPECT_EQ(rig.mm.AdditionalErrorInfo.toStdString(),
                  QStringLiteral("Programming Eeprom on Section %1").arg(board.firmwareStart + 1).toStdString());
        // A failed upload stops before the reset.
        EXPECT_EQ(board.resets, 0);
        rig.ExpectPassThrough("refused sub-page");
    }
    {
        IpRig rig;
        EmmErrorCode code;
        // An empty image is refused before any connection is made.
        EXPECT_FALSE(rig.mm.SendFirmwareToIpBoard(code, QByteArray()));
        EXPECT_EQ(code, mmePARAMETER_OUT_OF_RANGE);
        EXPECT_EQ(rig.panel.TcpConnectionsAccepted(), 0);
    }
    {
        IpRig rig;
        // A zeroed section 711 makes the upload fail with a section error before any page is
        // written.
        rig.Section(711, QByteArray(2, '\0'));
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.SendFirmwareToIpBoard(code, QByteArray(1000, 'x')));
        EXPECT_EQ(code, mmeSECTION_ERROR);
        EXPECT_TRUE(rig.Board().firmwarePages.empty());
    }
    {
        IpRig rig;
        // Moves both the section 709 address and the board's start to 0xFFFE, so a four-page image
        // would pass 0xFFFF.
        rig.panel.WithImage([](sim::SSimPanelImage &image) { image.boardSections[709].address = 0xFFFE; });
        rig.panel.WithImage([](sim::SSimPanelImage &image) { image.ipBoard.firmwareStart = 0xFFFE; });
        EmmErrorCode code;
        EXPECT_FALSE(rig.mm.SendFirmwareToIpBoard(code, QByteArray(1000, 'x')));
        EXPECT_EQ(code, mmePARAMETER_OUT_OF_RANGE) << "four sub-pages from 0xFFFE run past the last one";
        EXPECT_TRUE(rig.Board().firmwarePages.empty());
    }
}

// What the program's settings give is what every new engine writes: the program's own values,
// the board's commands confirmed and the guard patterns not, unless the INI file sets others.
TEST(IpBoardOperations, NewEnginesTakeTheBoardCommandsAndGuardPatternsOfTheSettings)
{
    halvec::TExeFile config;
    const SIpBoardCommands shipped = IpBoardCommandsOf(config);
    EXPECT_EQ(shipped.reset, kIpBoardResetCommand);
    EXPECT_EQ(shipped.factoryReset, kIpBoardFactoryResetCommand);
    EXPECT_TRUE(shipped.confirmed);
    const halvec::SLpcGuardPatterns guards = LpcGuardPatternsOf(config);
    EXPECT_EQ(guards.erase, halvec::kLpcEraseGuard);
    EXPECT_FALSE(guards.confirmed);

    // Changes the reset command and start guard, and flips both confirmation flags away from their
    // defaults.
    config.IpBoardResetCommand = QByteArray::fromHex("01020304");
    config.IpBoardCommandsConfirmed = false;
    config.BootloaderStartGuard = QByteArray::fromHex("0A0B0C0D0E");
    config.BootloaderGuardsConfirmed = true;
    SetConfiguredIpBoardCommands(IpBoardCommandsOf(config));
    SetConfiguredLpcGuardPatterns(LpcGuardPatternsOf(config));
    {
        // A manager built after the global settings changed picks them up; values the settings do
        // not override keep their defaults.
        test::BoardTestPanel owner;
        halvec::TCommunicationChannel channel;
        TZRMessageManager mm{QStringLiteral("MessageManager"), &owner, &channel};
        EXPECT_EQ(mm.IpBoardCommands().reset, (std::array<uint8_t, 4>{1, 2, 3, 4}));
        EXPECT_EQ(mm.IpBoardCommands().factoryReset, kIpBoardFactoryResetCommand);
        EXPECT_FALSE(mm.IpBoardCommands().confirmed);
        EXPECT_EQ(mm.LpcGuardPatterns().start, (halvec::TLpcGuardPattern{10, 11, 12, 13, 14}));
        EXPECT_EQ(mm.LpcGuardPatterns().boot, halvec::kLpcBootGuard);
        EXPECT_TRUE(mm.LpcGuardPatterns().confirmed);
    }
    // Restores the process-wide settings so later managers built in the same test run get the
    // defaults.
    SetConfiguredIpBoardCommands(kIpBoardCommands);
    SetConfiguredLpcGuardPatterns(halvec::kLpcGuardPatterns);
}

TEST(IpBoardOperations, ResetsAreRefusedBeforeAnythingIsSentUntilTheBoardsCommandsAreConfirmed)
{
    IpRig rig;
    // Same commands, but marked unconfirmed, which every case below must refuse.
    rig.mm.SetIpBoardCommands({kIpBoardResetCommand, kIpBoardFactoryResetCommand, false});
    TZRMessageManager &mm = rig.mm;
    const struct
    {
        const char *name;
        std::function<bool(EmmErrorCode &)> run;
    } cases[] = {
        {"reset", [&](EmmErrorCode &c) { return mm.SendResetToIpBoard(c); }},
        {"factory reset", [&](EmmErrorCode &c) { return mm.SendFactoryResetToIpBoard(c); }},
        {"programming", [&](EmmErrorCode &c) { return mm.WriteProgrammazioneSchedaIP(c); }},
        {"firmware", [&](EmmErrorCode &c) { return mm.SendFirmwareToIpBoard(c, QByteArray(1000, 'x')); }},
    };
    // Snapshot of the link so the checks below can show no case touched port, code or key.
    const halvec::STcpClientInit before = rig.channel.InitCanaleTcp;
    for (const auto &c : cases) {
        EmmErrorCode code = mmeNONE;
        EXPECT_FALSE(c.run(code)) << c.name;
        EXPECT_EQ(code, mmeSETTING_NOT_CONFIRMED) << c.name;
        EXPECT_EQ(mm.AdditionalErrorInfo, QString::fromLatin1(kIpBoardCommandsUnconfirmedText)) << c.name;
        EXPECT_TRUE(mm.AdditionalErrorInfo.contains(QLatin1String("Comms/IpBoardCommandsConfirmed"))) << c.name;
    }
    // Refusal comes before any connection: no request, no accepted connection, no reset of either
    // kind.
    EXPECT_EQ(rig.panel.RequestCount(), 0);
    EXPECT_EQ(rig.panel.TcpConnectionsAccepted(), 0);
    EXPECT_EQ(rig.channel.InitCanaleTcp.Port, before.Port);
    EXPECT_EQ(rig.channel.InitCanaleTcp.BoardCode, before.BoardCode);
    EXPECT_EQ(rig.channel.InitCanaleTcp.EncryptionKey, before.EncryptionKey);
    sim::SSimIpBoard board;
    rig.panel.WithImage([&](sim::SSimPanelImage &image) { board = image.ipBoard; });
    EXPECT_EQ(board.resets, 0);
    EXPECT_EQ(board.factoryResets, 0);
}
