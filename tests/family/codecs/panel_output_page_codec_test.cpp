/*
 * Tests the panel output page codec in two layouts: EncodePanelOutputPage and
 * DecodePanelOutputPage for the larger panels, and the Alt pair for the ZR640, which has two-byte
 * trigger points and no fourth option byte. NewOutput builds a bare output with a chosen type and
 * terminal label, and Fixture fills it with zones, triggers, options, a delay and flags. Golden
 * pages fix the bytes and decodes are compared with the fixture. Further tests cover terminal
 * labels that override network bits, NAC fire outputs, trigger addresses cut to one byte, bad
 * pages, and slot lookup through PanelOutputOfSlot.
 */
#include "tests/family/codecs/codec_test_util.h"

#include "family/codecs/panel_output_page_codec.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zrc;
using namespace zrc::test;
using halvec::EpanelOutput_Type;

namespace {

// Defaults to an OC output on terminal SC1. TerminalLabelsOverrideTheNetworkBits shows that SC1
// leaves the network bits as set.
std::unique_ptr<TZRPanelOut> NewOutput(EpanelOutput_Type type = EpanelOutput_Type::potOC,
                                       const char *terminal = "SC1")
{
    return std::make_unique<TZRPanelOut>(QStringLiteral("Out"), nullptr, 0, 4, 3, type, 1, true, true,
                                         QString::fromLatin1(terminal));
}

// Zones 3 and 258, two trigger points, zone alarm with double knock, point fault, panel alarm
// and warning, network prealarm, delay 3, monostable, panel settings, disabled, line back-up.
std::unique_ptr<TZRPanelOut> Fixture()
{
    auto out = NewOutput();
    out->setName(QStringLiteral("Bell"));
    // The page's first four bytes are 00 03 01 02: zone 3, then 258 as 0x0102, each high byte
    // first.
    out->zones = {3, 258, 0, 0};
    out->triggerDevices[0] = {1, 5, 2};
    // On the ZR640 page only the first two fields of each trigger survive, so this 255 and the 2
    // above come back as 0.
    out->triggerDevices[1] = {0, 7, 255};
    out->OptionsZone.Alarm = true;
    out->OptionsZone.DoubleKnock = true;
    out->OptionsPoint.Fault = true;
    out->OptionsPanel.Alarm = true;
    out->OptionsPanel.Warning = true;
    out->OptionsNetwork()->Prealarm = true;
    out->LinkedDelay = 3;
    out->Monostable = true;
    out->UsePanelSettings = true;
    out->SetEnabled(false);
    out->BackupPSTNLine = true;
    return out;
}

} // namespace

// The name field is 20 characters wide, so the fixture's name is padded to 20 before the whole XML
// of fixture and decode is compared.
TEST(PanelOutputPageCodec, GoldenPageOfTheLargePanels)
{
    const auto out = Fixture();
    const QByteArray expected = TPage(64)
                                    .at(0, {0x00, 0x03, 0x01, 0x02})
                                    .text(8, 20, "Bell")
                                    .at(28, {1, 5, 2, 0, 0, 7, 0xFF, 0, 0, 0, 0xFF, 0})
                                    .at(40, {0x1C, 0x4A, 0x86, 3, 0x22})
                                    .sealed();
    EXPECT_EQ(Hex(EncodePanelOutputPage(*out)), Hex(expected));

    auto decoded = NewOutput();
    ASSERT_TRUE(DecodePanelOutputPage(*decoded, expected));
    out->setName(QStringLiteral("Bell").leftJustified(20));
    EXPECT_EQ(XmlOf(*decoded), XmlOf(*out));
    EXPECT_TRUE(decoded->BackupPSTNLine);
}

TEST(PanelOutputPageCodec, GoldenPageOfTheZr640)
{
    const auto out = Fixture();
    // Two-byte trigger points with the ZR640's loop code: logic loop 1 is loop 2.
    const QByteArray expected = TPage(64)
                                    .at(0, {0x00, 0x03, 0x01, 0x02})
                                    .text(8, 20, "Bell")
                                    .at(28, {2, 5, 0, 7, 0, 0})
                                    .at(34, {0x1C, 0x4A, 0x86, 3})
                                    .sealed();
    EXPECT_EQ(Hex(EncodePanelOutputPageAlt(*out)), Hex(expected));

    auto decoded = NewOutput();
    ASSERT_TRUE(DecodePanelOutputPageAlt(*decoded, expected));
    EXPECT_EQ(decoded->triggerDevices[0], (halvec::SDeviceRef{1, 5, 0}));
    EXPECT_EQ(decoded->triggerDevices[1], (halvec::SDeviceRef{0, 7, 0}));
    EXPECT_FALSE(decoded->Enabled());
    EXPECT_TRUE(decoded->OptionsZone.DoubleKnock);
    EXPECT_TRUE(decoded->OptionsNetwork()->Prealarm);
    EXPECT_EQ(decoded->LinkedDelay, 3);
    // The ZR640 page has no fourth option byte.
    EXPECT_FALSE(decoded->Monostable);
}

// On the large page byte 42 follows the terminal label: NAC1 and FAULT give a fixed bit whatever
// the flags, FIRE drops the network alarm and gives 0x03 with a panel alarm, and SC1 keeps the
// flags (0x11). On the ZR640 page byte 36 always holds network alarm 0x01, network fault 0x10 and
// panel alarm 0x02.
TEST(PanelOutputPageCodec, TerminalLabelsOverrideTheNetworkBits)
{
    struct Case
    {
        const char *terminal;
        bool netAlarm;
        bool netFault;
        bool panelAlarm;
        uint8_t byte42;
    };
    const Case cases[] = {
        {"NAC1", false, false, false, 0x01},
        {"FAULT", false, false, false, 0x10},
        {"FIRE", true, false, false, 0x00},
        {"FIRE", false, false, true, 0x03},
        {"SC1", true, true, false, 0x11},
    };
    for (const Case &c : cases) {
        auto out = NewOutput(EpanelOutput_Type::potOC, c.terminal);
        out->OptionsNetwork()->Alarm = c.netAlarm;
        out->OptionsNetwork()->Fault = c.netFault;
        out->OptionsPanel.Alarm = c.panelAlarm;
        EXPECT_EQ(uint8_t(EncodePanelOutputPage(*out)[42]), c.byte42) << c.terminal;
        // The ZR640 page knows no such terminals.
        EXPECT_EQ(uint8_t(EncodePanelOutputPageAlt(*out)[36]),
                  (c.netAlarm ? 0x01 : 0) | (c.netFault ? 0x10 : 0) | (c.panelAlarm ? 0x02 : 0))
            << c.terminal;
    }
}

// A disabled NAC fire output is written to the large page with bit 0x04 of byte 40 clear and bit
// 0x02 of byte 41 set. The ZR640 page sets 0x04 in byte 34 from the disabled flag. Decoding the
// large page enables the output.
TEST(PanelOutputPageCodec, NacFireOutputIsWrittenEnabledAndReadBackEnabled)
{
    auto nac = NewOutput(EpanelOutput_Type::potNAC);
    nac->SetEnabled(false);
    nac->SetAsNacFire = true;
    const QByteArray page = EncodePanelOutputPage(*nac);
    EXPECT_EQ(uint8_t(page[40]) & 0x04, 0);
    EXPECT_EQ(uint8_t(page[41]) & 0x02, 0x02);
    // The ZR640 page writes the output's own flag.
    EXPECT_EQ(uint8_t(EncodePanelOutputPageAlt(*nac)[34]) & 0x04, 0x04);

    auto decoded = NewOutput(EpanelOutput_Type::potNAC);
    decoded->SetEnabled(false);
    ASSERT_TRUE(DecodePanelOutputPage(*decoded, page));
    EXPECT_TRUE(decoded->Enabled());
    EXPECT_TRUE(decoded->SetAsNacFire);
    EXPECT_FALSE(decoded->BackupPSTNLine);
}

// Address 0x1FF keeps only its low byte, 0xFF, on both pages. The ZR640 page also drops the third
// field.
TEST(PanelOutputPageCodec, TriggerAddressKeepsItsLowByte)
{
    auto out = NewOutput();
    out->triggerDevices[2] = {2, 0x1FF, 3};
    auto decoded = NewOutput();
    ASSERT_TRUE(DecodePanelOutputPage(*decoded, EncodePanelOutputPage(*out)));
    EXPECT_EQ(decoded->triggerDevices[2], (halvec::SDeviceRef{2, 0xFF, 3}));
    ASSERT_TRUE(DecodePanelOutputPageAlt(*decoded, EncodePanelOutputPageAlt(*out)));
    EXPECT_EQ(decoded->triggerDevices[2], (halvec::SDeviceRef{2, 0xFF, 0}));
}

// Random pages are left out when byte 63 equals the negated 8-bit sum of bytes 0 to 62. Each
// remaining page must fail both decoders and leave the output's XML unchanged.
TEST(PanelOutputPageCodec, BadPagesChangeNothing)
{
    const auto fixture = Fixture();
    std::vector<QByteArray> bad = DamagedCopies(EncodePanelOutputPage(*fixture));
    for (const QByteArray &random : RandomPages(64, 50))
        if (uint8_t(random.at(63)) != uint8_t(-halvec::ByteSum8(random.constData(), 63)))
            bad.push_back(random);
    for (const QByteArray &page : bad) {
        auto out = NewOutput();
        const std::string before = XmlOf(*out);
        EXPECT_FALSE(DecodePanelOutputPage(*out, page)) << Hex(page);
        EXPECT_FALSE(DecodePanelOutputPageAlt(*out, page)) << Hex(page);
        EXPECT_EQ(XmlOf(*out), before);
    }
}

// A stub panel with an output only in slot 0. Slots -1, 1 and 300 must each throw EProgramError
// whose message names the slot.
TEST(PanelOutputPageCodec, OutputSlotOutOfRangeIsRefused)
{
    struct TPanel : IZRPanelInfo
    {
        halvec::Epanel_Type PanelType() const override { return halvec::Epanel_Type::ptZR652; }
        halvec::Epanel_Variant PanelVariant() const override { return halvec::Epanel_Variant::pvZR652H; }
        halvec::TMcuFirmware *GetZRFirmware(halvec::EMcuId_Type) const override { return nullptr; }
        TZRPanelOut *GetOutputBySlot(int slot) const override { return slot == 0 ? out.get() : nullptr; }
        std::unique_ptr<TZRPanelOut> out = NewOutput();
    } panel;
    EXPECT_EQ(&PanelOutputOfSlot(panel, 0), panel.out.get());
    for (int slot : {-1, 1, 300}) {
        try {
            PanelOutputOfSlot(panel, slot);
            // Reached only if no exception was thrown, so a lookup that succeeds counts as a
            // failure.
            ADD_FAILURE() << slot;
        } catch (const halvec::EProgramError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Output [%1] not available on this panel.").arg(slot));
        }
    }
}
