/*
 * Tests the IP board settings codec. IpV4Bytes turns dotted text into four bytes or refuses it,
 * and EncodeIpBoardSection and DecodeIpBoardSection turn an SIpBoardSettings into fixed-size byte
 * sections and back. The round-trip test builds its section list from IpBoardWriteOrder through
 * IpSectionOfSlot for the chosen firmware. It then decodes every section into one empty settings
 * object and compares the fields.
 */
#include "family/exchange/ip_board_sections.h"

#include <gtest/gtest.h>

using namespace zrc;

TEST(IpBoardSections, AddressesAreFourDecimalPartsOrNothing)
{
    struct Case
    {
        const char *text;
        // The expected four bytes as upper-case hex text.
        const char *hex; // nullptr: refused
    };
    const Case cases[] = {
        {"", "00000000"},         {"192.168.1.100", "C0A80164"}, {"0.0.0.0", "00000000"},
        {"255.255.255.255", "FFFFFFFF"}, {"256.1.1.1", nullptr}, {"1.2.3", nullptr},
        {"1.2.3.4.5", nullptr},   {"1.2.x.4", nullptr},          {"1..3.4", nullptr},
        {" 1.2.3.4", nullptr},    {"-1.2.3.4", nullptr},         {"0001.2.3.4", nullptr},
    };
    for (const Case &c : cases) {
        const auto bytes = IpV4Bytes(QString::fromLatin1(c.text));
        if (c.hex == nullptr) {
            EXPECT_FALSE(bytes.has_value()) << c.text;
        } else {
            ASSERT_TRUE(bytes.has_value()) << c.text;
            // Upper-casing keeps the comparison apart from the letter case that toHex produces.
            EXPECT_EQ(bytes->toHex().toUpper(), QByteArray(c.hex)) << c.text;
        }
    }
}

TEST(IpBoardSections, EveryWrittenSectionReadsBackTheSame)
{
    SIpBoardSettings s;
    s.Dhcp = false;
    s.IpAddressBoard = QStringLiteral("10.20.30.40");
    s.SubnetMaskBoard = QStringLiteral("255.255.255.0");
    s.GatewayBoard = QStringLiteral("10.20.30.1");
    s.AutoSpeed = false;
    s.SpeedMbps = 10;
    s.FullDuplex = true;
    // 32 hex characters; the key sections carry them as bytes, 16 characters per 8-byte section.
    s.EncryptionKey = QByteArrayLiteral("0123456789ABCDEFFEDCBA9876543210");
    s.IpBoardPort = 3064;
    s.PassThroughPort = 40123;
    s.IpBoardCode = 907;
    s.IdleTimeout_s = 200;
    s.customerCode = QStringLiteral("A1B2C3D4E5");
    // A remote port of 65535 checks the top of the 16-bit range.
    s.receivers[1] = {QStringLiteral("1.2.3.4"), 5, 65535};
    s.SupervisionEnabled = true;
    s.SupervisionPeriod_s = 255;
    s.OutputCloseOnTrouble = true;
    s.LedTroublePalvo = true;
    s.LedTroubleNoNetwork = true;
    s.OutputTroublePalvo = true;
    s.OutputTroubleNoNetwork = true;
    s.FirmwareVersion.FromString(QStringLiteral("0.9.12"));
    // The settings must pass the problem check first, so a failing decode below comes from the
    // codec and not from the input.
    ASSERT_TRUE(IpBoardSettingsProblem(s).isEmpty());

    SIpBoardSettings back;
    std::vector<uint16_t> sections;
    for (uint16_t slot : IpBoardWriteOrder()) {
        // Slots that have no section for firmware 0.9.12 are skipped.
        if (const auto section = IpSectionOfSlot(slot, s.FirmwareVersion))
            sections.push_back(*section);
    }
    // The board code section is not in the write order, so it is added by hand.
    sections.push_back(kIpSectionBoardCode);
    for (uint16_t section : sections) {
        const QByteArray bytes = EncodeIpBoardSection(section, s);
        EXPECT_EQ(bytes.size(), IpBoardSectionSize(section)) << section;
        EXPECT_TRUE(DecodeIpBoardSection(section, bytes, back)) << section;
    }
    // 907 is written as two bytes whose nibbles are its decimal digits: 09 07.
    EXPECT_EQ(EncodeIpBoardSection(kIpSectionBoardCode, s).toHex(), QByteArray("0907"));
    EXPECT_EQ(back.IpAddressBoard, s.IpAddressBoard);
    EXPECT_EQ(back.GatewayBoard, s.GatewayBoard);
    EXPECT_EQ(back.SpeedMbps, 10);
    EXPECT_EQ(back.EncryptionKey, s.EncryptionKey);
    EXPECT_EQ(back.PassThroughPort, 40123);
    EXPECT_EQ(back.IpBoardCode, 907);
    EXPECT_EQ(back.customerCode, s.customerCode);
    EXPECT_EQ(back.receivers[1].number, QStringLiteral("1.2.3.4"));
    EXPECT_EQ(back.receivers[1].remotePort, 65535);
    EXPECT_EQ(back.SupervisionPeriod_s, 255);
    EXPECT_TRUE(back.LedTroublePalvo && back.LedTroubleNoNetwork && back.OutputTroublePalvo &&
                back.OutputTroubleNoNetwork && back.OutputCloseOnTrouble);
    // rxFailureTime_s is never set on s, yet decoding yields kIpReceiverTime_s.
    EXPECT_EQ(back.rxFailureTime_s, kIpReceiverTime_s) << "the receiver times are always written as 70 s";
    // Section 35 must be among those written for this firmware.
    EXPECT_NE(std::find(sections.begin(), sections.end(), uint16_t(35)), sections.end());
}

TEST(IpBoardSections, LowerCaseKeysAndShortAccountCodesAreWrittenAsTheBoardWantsThem)
{
    SIpBoardSettings s;
    s.EncryptionKey = QByteArrayLiteral("abcdef0123456789abcdef0123456789");
    s.customerCode = QStringLiteral("1f");
    // Each pair of lower-case hex characters becomes one byte: "ab" gives 0xAB, so the first 16
    // characters make 8 bytes.
    EXPECT_EQ(EncodeIpBoardSection(kIpSectionKeyFirst, s).toHex(), QByteArray("abcdef0123456789"));
    // Section 3 right-aligns the short code "1f" in five bytes, with zero bytes in front.
    EXPECT_EQ(EncodeIpBoardSection(3, s).toHex(), QByteArray("000000001f"));
    SIpBoardSettings back;
    ASSERT_TRUE(DecodeIpBoardSection(kIpSectionKeyFirst, EncodeIpBoardSection(kIpSectionKeyFirst, s), back));
    EXPECT_EQ(back.EncryptionKey.left(16), QByteArrayLiteral("ABCDEF0123456789")) << "read back in upper case";
    // Decoding refuses a section with too few bytes, and a port section of 21 that holds port 0.
    EXPECT_FALSE(DecodeIpBoardSection(kIpSectionKeyFirst, QByteArray(7, 'x'), back)) << "too few bytes";
    EXPECT_FALSE(DecodeIpBoardSection(21, QByteArray(2, '\0'), back)) << "port 0";
}
