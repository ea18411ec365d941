/*
 * Tests the panel options codec in two forms: a 256-byte block (EncodePanelOptionsBlock,
 * DecodePanelOptionsBlock and DecodePanelIdFromOptionsBlock) and a 64-byte ZR640 page
 * (EncodeOptionsPage and DecodeOptionsPage). FillPanel sets a wide spread of options on a
 * TTestZRPanel, and golden buffers built with TPage fix the encoded bytes, which are then decoded
 * into a fresh panel and checked field by field. The encoders take an optional copy of the panel's
 * current block, from which they keep access codes the model does not know; a damaged copy makes
 * them throw EProgramError. Other tests cover day/night time completion, codes that leave settings
 * alone, production test mode, reminder times, the panel identifier, and bad buffers that must
 * change nothing.
 */
#include "tests/family/codecs/codec_test_util.h"
#include "tests/family/zr_test_panel.h"

#include "family/codecs/options_page_codec.h"
#include "family/family_settings.h"

#include "platform/model/alarm_delay.h"
#include "platform/model/phisical_loop.h"
#include "platform/program_error.h"

#include <gtest/gtest.h>

#include <QTime>

using namespace zrc;
using namespace zrc::test;
using halvec::ECantaraTone_Type;
using halvec::EpanelPsu_Type;
using halvec::EpanelWorkingMode_Type;
using halvec::EPhisicalLoopWiringMode_Type;
using halvec::Epresence_Type;
using halvec::EResoundModeOnNewAlarm;

namespace {

// A panel with codes known for both installers, every kind of option set, a client and a
// repeater, an MFI, both communicators, two named delays, wall and base sounds, and the
// gateway fitted.
void FillPanel(TTestZRPanel &panel)
{
    // A reference, so every option set through it lands on the panel itself.
    TZRPanelOptions &o = *panel.Options();
    // Setting a code marks it known, and only known codes override the panel block's bytes. User 0
    // is left unknown, so its code comes from kPanelBlock.
    panel.Installer(0)->SetAccessCode(QStringLiteral("12345"));
    panel.Installer(1)->SetAccessCode(QStringLiteral("55555"));
    panel.Installer(1)->SetPresence(Epresence_Type::prtPRESENT_AND_ENABLED);
    panel.User(1)->SetPresence(Epresence_Type::prtPRESENT_NOT_ENABLED);
    o.LockInstallerPwd = true;
    o.SilencingDelay = 600;
    panel.SetActiveLanguage(1);
    // Only loops 2 and 3 are changed. The ZR640 page has room for the first two loops only, so
    // only the block carries loop 3.
    panel.GetRawAbsolutePhisicalLoop2(2)->WiringMode = EPhisicalLoopWiringMode_Type::lwmTWO_WIRES;
    panel.GetRawAbsolutePhisicalLoop2(3)->WiringMode = EPhisicalLoopWiringMode_Type::lwNONE;
    o.PanelWorkingMode = EpanelWorkingMode_Type::pwmAUTO;
    // Night-to-day is set while day-to-night is switched off. The block decode turns that into
    // 6:29 with day-to-night enabled; the ZR640 page leaves it off.
    o.TimeNightToDay = QTime(6, 30);
    o.SwDayToNightEnable = false;
    panel.Output(0)->SetEnabled(false);
    o.NetworkEnabled = true;
    o.NetworkBuzzSilence = true;
    panel.Slaves(0)->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    panel.Repeaters(0)->Presence = Epresence_Type::prtPRESENT_NOT_ENABLED;
    panel.Mfis(0)->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    // The two-character identifier appears in kBlock at bytes 55 and 56; the bytes after it stay
    // zero.
    panel.InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "AB");
    panel.CommunicatorPSTN()->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    panel.CommunicatorPSTN()->AlarmEventsEnabled = true;
    panel.CommunicatorIP()->Presence = Epresence_Type::prtPRESENT_NOT_ENABLED;
    panel.CommunicatorIP()->FaultEventsEnabled = true;
    // Delays are stored in tens of seconds, so 120 and 30 appear as 12 and 3 at bytes 70 and 82.
    panel.GetDelay(0)->DelayValue = 120;
    panel.GetDelay(1)->DelayValue = 30;
    o.ReActivationOnNewAlarm = EResoundModeOnNewAlarm::rmANY_ALARM;
    o.SilencingDelayDisabled = true;
    o.CantaraSndAlarm = {ECantaraTone_Type::stBANSHEE_LF_FUZZER, 1, true, false, 2};
    o.CantaraSndWarning = {ECantaraTone_Type::st2TONE, 0, true, true, 1};
    o.AvBaseSndAlarm = {ECantaraTone_Type::stYODALARM, 2, false, false, 0};
    o.AvBaseSndPrealarm = {ECantaraTone_Type::stAUSTRALIAN_SOUND, 1, true, false, 1};
    o.PulseOnWarning = true;
    panel.SetGatewayPresent(Epresence_Type::prtPRESENT_NOT_ENABLED);
}

// The panel's own block, whose user code 0 the send must keep.
const QByteArray kPanelBlock = TPage(256).text(5, 5, "99999").sealed();

// The golden block FillPanel must encode to when kPanelBlock is passed in. Bytes 5 to 9 carry
// kPanelBlock's user code because the model's own is unknown.
const QByteArray kBlock = TPage(256)
                              .text(0, 5, "12345")
                              .text(5, 5, "99999")
                              .at(10, {1, 2, 0x00, 0x3C, 0x01, 0x2C, 0x00, 0x3C, 0x02, 0x58, 1, 0, 1, 2})
                              .at(29, {2, 6, 30, 0xFF, 0xFF, 1, 0, '>', 0x09, 3})
                              .at(45, {2, 0})
                              .at(53, {0x01, 0x01, 'A', 'B', 0, 0, 0x97})
                              .text(60, 10, "Delay #1")
                              .at(70, {12, 0})
                              .text(72, 10, "Delay #2")
                              .at(82, {3, 0})
                              .text(120, 5, "55555")
                              .at(125, {2})
                              .at(133, {1})
                              .at(184, {0, 1, 2, 7, 0, 1, 3, 0})
                              .at(198, {0xAA, 0x00, 0xC3, 0x2D, 0x95, 0x00, 0x08, 5})
                              .at(206, {0xB9, 0x00, 0xC3, 0x1D, 0x85, 0x00, 1, 0})
                              .sealed();

} // namespace

TEST(OptionsBlockCodec, GoldenBlock)
{
    TTestZRPanel panel;
    FillPanel(panel);
    // The panel block is passed so that user 0's unknown code is taken from it rather than from
    // the model.
    EXPECT_EQ(Hex(EncodePanelOptionsBlock(panel, &kPanelBlock)), Hex(kBlock));

    TTestZRPanel target;
    ASSERT_TRUE(DecodePanelOptionsBlock(target, kBlock));
    const TZRPanelOptions &o = *target.Options();
    EXPECT_EQ(target.Installer(0)->AccessCode(), QStringLiteral("12345"));
    EXPECT_TRUE(target.Installer(0)->AccessCodeKnown());
    EXPECT_EQ(target.User(0)->AccessCode(), QStringLiteral("99999"));
    EXPECT_EQ(target.Installer(1)->presence(), Epresence_Type::prtPRESENT_AND_ENABLED);
    EXPECT_EQ(target.User(1)->presence(), Epresence_Type::prtPRESENT_NOT_ENABLED);
    EXPECT_TRUE(o.LockInstallerPwd);
    EXPECT_EQ(o.SilencingDelay, 600);
    // FillPanel does not set the investigation delay; 300 is what the encoded block carries back.
    EXPECT_EQ(o.InvestigationDelay, 300);
    EXPECT_EQ(target.ActiveLanguage(), 1);
    EXPECT_EQ(target.GetRawAbsolutePhisicalLoop2(2)->WiringMode, EPhisicalLoopWiringMode_Type::lwmTWO_WIRES);
    EXPECT_EQ(target.GetRawAbsolutePhisicalLoop2(3)->WiringMode, EPhisicalLoopWiringMode_Type::lwNONE);
    EXPECT_EQ(o.PanelWorkingMode, EpanelWorkingMode_Type::pwmAUTO);
    // Day-to-night was off: it becomes the minute before night-to-day.
    EXPECT_EQ(o.TimeNightToDay, QTime(6, 30));
    // Worked case: night-to-day 6:30 with day-to-night off decodes as day-to-night one minute
    // earlier, at 6:29.
    EXPECT_EQ(o.TimeDayToNight, QTime(6, 29));
    EXPECT_TRUE(o.SwDayToNightEnable);
    EXPECT_FALSE(target.Output(0)->Enabled());
    EXPECT_TRUE(o.NetworkEnabled);
    EXPECT_TRUE(o.NetworkBuzzSilence);
    EXPECT_EQ(target.Slaves(0)->Presence, Epresence_Type::prtPRESENT_AND_ENABLED);
    EXPECT_EQ(target.Repeaters(0)->Presence, Epresence_Type::prtPRESENT_NOT_ENABLED);
    EXPECT_EQ(target.Mfis(0)->Presence, Epresence_Type::prtPRESENT_AND_ENABLED);
    EXPECT_EQ(target.PanelId(), QStringLiteral("AB"));
    EXPECT_EQ(target.CommunicatorPSTN()->Presence, Epresence_Type::prtPRESENT_AND_ENABLED);
    EXPECT_TRUE(target.CommunicatorPSTN()->AlarmEventsEnabled);
    EXPECT_EQ(target.CommunicatorIP()->Presence, Epresence_Type::prtPRESENT_NOT_ENABLED);
    EXPECT_TRUE(target.CommunicatorIP()->FaultEventsEnabled);
    EXPECT_EQ(target.GetDelay(0)->DelayValue, 120);
    // The block's name field is 10 characters wide, so the 8-character name comes back padded with
    // two spaces.
    EXPECT_EQ(target.GetDelay(1)->name(), QStringLiteral("Delay #2  "));
    EXPECT_EQ(o.ReActivationOnNewAlarm, EResoundModeOnNewAlarm::rmANY_ALARM);
    EXPECT_TRUE(o.SilencingDelayDisabled);
    // These values are not set by FillPanel; they check what the encoder writes for untouched
    // settings.
    EXPECT_EQ(o.MonostableOutputsDuration, 3);
    EXPECT_EQ(o.TimedWarningDuration, 5);
    EXPECT_EQ(target.PowerSupplyType(), EpanelPsu_Type::pstQMV60T24);
    EXPECT_EQ(target.InstalledBatteryType(), 7);
    // Sounds are compared whole against the source panel, so every field of the sound struct must
    // survive.
    EXPECT_EQ(o.CantaraSndAlarm, panel.Options()->CantaraSndAlarm);
    EXPECT_EQ(o.CantaraSndWarning, panel.Options()->CantaraSndWarning);
    EXPECT_EQ(o.AvBaseSndAlarm, panel.Options()->AvBaseSndAlarm);
    EXPECT_EQ(o.AvBaseSndPrealarm, panel.Options()->AvBaseSndPrealarm);
    // Prealarm sound is not set by FillPanel, so its tone comes back as the encoded default.
    EXPECT_EQ(o.CantaraSndPrealarm.Tone, ECantaraTone_Type::stDUTCH_SLOW_WHOOP);
    EXPECT_TRUE(o.PulseOnWarning);
    EXPECT_FALSE(o.PulseOnPrealarm);
    EXPECT_EQ(target.GatewayPresent(), Epresence_Type::prtPRESENT_NOT_ENABLED);
}

// The factory codes a new model starts with are unknown, so the encoder copies bytes 0 to 9 from
// the panel block.
TEST(OptionsBlockCodec, UnknownCodesAreNotSent)
{
    TTestZRPanel panel;
    // The factory codes the model starts with are not written over the panel's.
    const QByteArray panelBlock = TPage(256).text(0, 5, "31415").text(5, 5, "27182").sealed();
    const QByteArray block = EncodePanelOptionsBlock(panel, &panelBlock);
    EXPECT_EQ(block.mid(0, 10), QByteArray("3141527182"));
    // Once known, the model's code goes out.
    panel.User(0)->SetAccessCode(QStringLiteral("11111"));
    // Only user 0's code is known now, so it alone replaces its bytes (5 to 9) while the installer
    // code still comes from the panel block.
    EXPECT_EQ(EncodePanelOptionsBlock(panel, &panelBlock).mid(0, 10), QByteArray("3141511111"));
    // Without the panel's block the model's codes are written as they are.
    EXPECT_EQ(EncodePanelOptionsBlock(panel, nullptr).mid(5, 5), QByteArray("11111"));
    // A damaged block of the panel cannot supply them.
    QByteArray damaged = panelBlock;
    // A byte changed after sealing leaves a damaged block. Both encoders throw instead of taking
    // codes from it.
    damaged[3] = 'X';
    EXPECT_THROW(EncodePanelOptionsBlock(panel, &damaged), halvec::EProgramError);
    EXPECT_THROW(EncodeOptionsPage(panel, &damaged), halvec::EProgramError);
}

// Worked cases: a missing or invalid time (0xFF, hour 24, minute 60) becomes the minute before the
// other time, wrapping 0:00 to 23:59. If both are missing, the times fall back to 6:00 and 20:00
// and the mode decodes as day even with code 1. Every case switches both enables on.
TEST(OptionsBlockCodec, DayNightCompletion)
{
    struct Case
    {
        std::initializer_list<int> nightToDay;
        std::initializer_list<int> dayToNight;
        uint8_t mode;
        EpanelWorkingMode_Type wantMode;
        QTime wantNightToDay;
        QTime wantDayToNight;
    };
    const Case cases[] = {
        {{0xFF, 0xFF}, {0, 0}, 1, EpanelWorkingMode_Type::pwmNIGHT, QTime(23, 59), QTime(0, 0)},
        {{7, 0}, {0xFF, 0xFF}, 2, EpanelWorkingMode_Type::pwmAUTO, QTime(7, 0), QTime(6, 59)},
        {{24, 0}, {21, 15}, 2, EpanelWorkingMode_Type::pwmAUTO, QTime(21, 14), QTime(21, 15)},
        {{0xFF, 0xFF}, {0xFF, 0xFF}, 1, EpanelWorkingMode_Type::pwmDAY, QTime(6, 0), QTime(20, 0)},
        {{5, 45}, {19, 60}, 9, EpanelWorkingMode_Type::pwmDAY, QTime(5, 45), QTime(5, 44)},
    };
    for (const Case &c : cases) {
        TTestZRPanel target;
        TZRPanelOptions &o = *target.Options();
        // Both enables start off, so the final checks show the decode switches them on.
        o.SwDayToNightEnable = false;
        o.SwNightToDayEnable = false;
        // Byte 29 holds the mode, bytes 30 and 31 night-to-day and bytes 32 and 33 day-to-night,
        // each as hour then minute. The rest of the block stays zero and must still decode.
        ASSERT_TRUE(DecodePanelOptionsBlock(
            target, TPage(256).at(29, {c.mode}).at(30, c.nightToDay).at(32, c.dayToNight).sealed()));
        EXPECT_EQ(o.PanelWorkingMode, c.wantMode);
        EXPECT_EQ(o.TimeNightToDay, c.wantNightToDay);
        EXPECT_EQ(o.TimeDayToNight, c.wantDayToNight);
        EXPECT_TRUE(o.SwDayToNightEnable);
        EXPECT_TRUE(o.SwNightToDayEnable);
    }
}

TEST(OptionsBlockCodec, CodesThatLeaveThingsAlone)
{
    TTestZRPanel target;
    target.Repeaters(0)->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    target.Repeaters(1)->Presence = Epresence_Type::prtPRESENT_NOT_ENABLED;
    target.Options()->ReActivationOnNewAlarm = EResoundModeOnNewAlarm::rmANY_ALARM;
    target.GetRawAbsolutePhisicalLoop2(1)->WiringMode = EPhisicalLoopWiringMode_Type::lwmTWO_WIRES;
    // Repeater code 1 is the ZR640's: the block leaves the repeater alone, as code 7 in
    // byte 186 the resound mode and code 5 the wiring; PSU 255 the power supply.
    ASSERT_TRUE(DecodePanelOptionsBlock(
        target, TPage(256).at(21, {5}).at(45, {1, 0}).at(185, {255, 7, 255}).sealed()));
    EXPECT_EQ(target.Repeaters(0)->Presence, Epresence_Type::prtPRESENT_AND_ENABLED);
    // The second repeater byte is 0, so repeater 1 is cleared to not present even though it
    // started present but not enabled.
    EXPECT_EQ(target.Repeaters(1)->Presence, Epresence_Type::prtNOT_PRESENT);
    EXPECT_EQ(target.Options()->ReActivationOnNewAlarm, EResoundModeOnNewAlarm::rmANY_ALARM);
    EXPECT_EQ(target.GetRawAbsolutePhisicalLoop2(1)->WiringMode, EPhisicalLoopWiringMode_Type::lwmTWO_WIRES);
    // PSU code 255 leaves the panel's supply type as it was, while the battery comes back as 0.
    EXPECT_EQ(target.PowerSupplyType(), EpanelPsu_Type::pstQMV60T24);
    EXPECT_EQ(target.InstalledBatteryType(), 0);
    // Code 0 fits a new QMV35T24.
    ASSERT_TRUE(DecodePanelOptionsBlock(target, TPage(256).sealed()));
    EXPECT_EQ(target.PowerSupplyType(), EpanelPsu_Type::pstQMV35T24);
    EXPECT_EQ(target.PowerSupply()->name(), QStringLiteral("QMV35T24"));
}

// Production test mode is a global switch and is turned off straight after encoding, so a failing
// check cannot leave it on for later tests.
TEST(OptionsBlockCodec, ProductionTestModeAndDelays)
{
    TTestZRPanel panel;
    panel.GetDelay(0)->DelayValue = 125;
    SetProductionTestMode(true);
    const QByteArray block = EncodePanelOptionsBlock(panel, nullptr);
    SetProductionTestMode(false);
    // In production test mode bytes 185 and 187 are both 255. On decode that code leaves the
    // supply type as it was.
    EXPECT_EQ(uint8_t(block[185]), 255);
    EXPECT_EQ(uint8_t(block[187]), 255);
    // Worked case: 125 s is stored as 12 tens and decodes to 120 s, so the odd 5 s is lost.
    EXPECT_EQ(uint8_t(block[70]), 12);
    TTestZRPanel target;
    ASSERT_TRUE(DecodePanelOptionsBlock(target, block));
    EXPECT_EQ(target.PowerSupplyType(), EpanelPsu_Type::pstQMV60T24);
    EXPECT_EQ(target.InstalledBatteryType(), 0);
    EXPECT_EQ(target.GetDelay(0)->DelayValue, 120);
}

// Reminder times are written only on the UL variant with exactly three entries; otherwise bytes
// 192 to 197 stay zero. Byte 184 depends only on the variant.
TEST(OptionsBlockCodec, ReminderTimesOnlyOnUlPanelsWithThreeOfThem)
{
    for (const auto variant : {halvec::Epanel_Variant::pvZR652H, halvec::Epanel_Variant::pvZR652UL}) {
        for (int count : {2, 3}) {
            TTestZRPanel panel(variant);
            auto &list = panel.Options()->ResoundAndRetransmitTimes();
            for (int r = 0; r < count; ++r) {
                list.push_back(std::make_unique<TReminderTime>(QStringLiteral("R"), panel.Options(), r));
                // Entries: 8:00 enabled, 9:15 disabled, 10:30 enabled. Written, they give 08 00,
                // FF FF for the disabled one, then 0A 1E.
                list.back()->Enabled = r != 1;
                list.back()->Hours = uint8_t(8 + r);
                list.back()->Minutes = uint8_t(15 * r);
            }
            const bool written = variant == halvec::Epanel_Variant::pvZR652UL && count == 3;
            const QByteArray block = EncodePanelOptionsBlock(panel, nullptr);
            EXPECT_EQ(block.mid(192, 6), written ? QByteArray::fromHex("0800ffff0a1e") : QByteArray(6, '\0'));
            EXPECT_EQ(uint8_t(block[184]), variant == halvec::Epanel_Variant::pvZR652UL ? 2 : 0);
            // Reset to defaults first, so the checks below show only what the decode wrote.
            for (auto &r : list)
                r->SetAtDefault();
            // The second entry's hour is 0xFF, which decodes as disabled with hours 0. The
            // reminder bytes are read under the same conditions under which they are written.
            ASSERT_TRUE(DecodePanelOptionsBlock(panel, TPage(256).at(192, {8, 0, 0xFF, 5, 10, 30}).sealed()));
            EXPECT_EQ(list[0]->Enabled, written);
            EXPECT_EQ(list[0]->Hours, written ? 8 : 0);
            EXPECT_FALSE(list[1]->Enabled);
            EXPECT_EQ(list[1]->Hours, 0);
        }
    }
}

// The identifier sits at bytes 55 to 58. DecodePanelIdFromOptionsBlock sets only the identifier,
// so the source's investigation delay of 77 does not reach the target, which keeps 300.
TEST(OptionsBlockCodec, PanelIdentifier)
{
    TTestZRPanel panel;
    panel.InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "ZR65");
    panel.Options()->InvestigationDelay = 77;
    const QByteArray block = EncodePanelOptionsBlock(panel, nullptr);
    EXPECT_EQ(block.mid(55, 4), QByteArray("ZR65"));
    TTestZRPanel target;
    ASSERT_TRUE(DecodePanelIdFromOptionsBlock(target, block));
    EXPECT_EQ(target.PanelId(), QStringLiteral("ZR65"));
    EXPECT_EQ(target.Options()->InvestigationDelay, 300);
    // A short identifier leaves zero bytes that are no part of it.
    panel.InitPanelId(halvec::EBrand_Type::pbZIRVANDER, "Q7");
    ASSERT_TRUE(DecodePanelOptionsBlock(target, EncodePanelOptionsBlock(panel, nullptr)));
    EXPECT_EQ(target.PanelId(), QStringLiteral("Q7"));
    // A 255-byte buffer is refused.
    EXPECT_FALSE(DecodePanelIdFromOptionsBlock(target, block.left(255)));
}

// The page puts user 0's code first and installer 0's second, the reverse of the block, and it
// carries only the first two loops.
TEST(OptionsPageCodec, GoldenZr640Page)
{
    TTestZRPanel panel;
    FillPanel(panel);
    panel.User(0)->SetAccessCode(QStringLiteral("24680"));
    // Only the first two physical loops have room; the second's two wires.
    const QByteArray expected = TPage(64)
                                    .text(0, 5, "24680")
                                    .text(5, 5, "12345")
                                    .at(10, {0x00, 0x3C, 0x01, 0x2C, 0x00, 0x3C, 0x02, 0x58, 1, 0, 1})
                                    .at(21, {6, 30, 0xFF, 0xFF, 1, 0, 0x09, 2, '>', 3})
                                    .at(37, {1, 0})
                                    .at(50, {0x97, 12, 3, 0, 0, 0, 2, 1, 0x01, 0x01})
                                    .sealed();
    EXPECT_EQ(Hex(EncodeOptionsPage(panel, nullptr)), Hex(expected));

    TTestZRPanel target;
    // Repeater 1 is made present beforehand, so the check below shows the page decode clearing it.
    target.Repeaters(1)->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    ASSERT_TRUE(DecodeOptionsPage(target, expected));
    const TZRPanelOptions &o = *target.Options();
    EXPECT_EQ(target.User(0)->AccessCode(), QStringLiteral("24680"));
    EXPECT_EQ(target.Installer(0)->AccessCode(), QStringLiteral("12345"));
    EXPECT_EQ(o.SilencingDelay, 600);
    // No completion of the missing time on the ZR640.
    EXPECT_TRUE(o.SwNightToDayEnable);
    EXPECT_EQ(o.TimeNightToDay, QTime(6, 30));
    EXPECT_FALSE(o.SwDayToNightEnable);
    EXPECT_EQ(o.TimeDayToNight, QTime(20, 0));
    EXPECT_EQ(target.Repeaters(0)->Presence, Epresence_Type::prtPRESENT_NOT_ENABLED);
    EXPECT_EQ(target.Repeaters(1)->Presence, Epresence_Type::prtNOT_PRESENT);
    EXPECT_EQ(target.GetDelay(0)->DelayValue, 120);
    EXPECT_EQ(target.GetDelay(0)->name(), QStringLiteral("Delay #1"));
    EXPECT_EQ(target.CommunicatorPSTN()->Presence, Epresence_Type::prtPRESENT_AND_ENABLED);
}

// Times of 0xFF, mode 3, wiring 2 and repeater code 2 are all outside the page's codes. Mode,
// repeater, wiring, both enables and the default 20:00 and 6:00 times must all stay as they were.
TEST(OptionsPageCodec, Zr640CodesThatLeaveThingsAlone)
{
    TTestZRPanel target;
    TZRPanelOptions &o = *target.Options();
    o.PanelWorkingMode = EpanelWorkingMode_Type::pwmNIGHT;
    target.Repeaters(0)->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    target.GetRawAbsolutePhisicalLoop2(1)->WiringMode = EPhisicalLoopWiringMode_Type::lwmTWO_WIRES;
    // Repeater code 2 is the block's; mode 3 and wiring 2 are no codes of the page.
    ASSERT_TRUE(DecodeOptionsPage(
        target, TPage(64).at(19, {2}).at(21, {0xFF, 0xFF, 0xFF, 0xFF}).at(28, {3}).at(37, {2}).sealed()));
    EXPECT_EQ(o.PanelWorkingMode, EpanelWorkingMode_Type::pwmNIGHT);
    EXPECT_EQ(target.Repeaters(0)->Presence, Epresence_Type::prtPRESENT_AND_ENABLED);
    EXPECT_EQ(target.GetRawAbsolutePhisicalLoop2(1)->WiringMode, EPhisicalLoopWiringMode_Type::lwmTWO_WIRES);
    EXPECT_FALSE(o.SwDayToNightEnable);
    EXPECT_FALSE(o.SwNightToDayEnable);
    EXPECT_EQ(o.TimeDayToNight, QTime(20, 0));
    EXPECT_EQ(o.TimeNightToDay, QTime(6, 0));
}

// Damaged copies of a filled block and page, plus 30 random buffers of each size; random buffers
// whose 8-bit byte sum is zero are left out. A single target takes every decode, and its whole XML
// is compared once at the end, so a partial write from any buffer would show.
TEST(OptionsBlockCodec, BadBlocksChangeNothing)
{
    TTestZRPanel source;
    FillPanel(source);
    std::vector<QByteArray> bad = DamagedCopies(EncodePanelOptionsBlock(source, nullptr));
    for (const QByteArray &random : RandomPages(256, 30))
        if (halvec::ByteSum8Str(random) != 0)
            bad.push_back(random);
    std::vector<QByteArray> badPages = DamagedCopies(EncodeOptionsPage(source, nullptr));
    for (const QByteArray &random : RandomPages(64, 30))
        if (halvec::ByteSum8Str(random) != 0)
            badPages.push_back(random);
    TTestZRPanel target;
    pugi::xml_document before;
    WritePanel(target, before);
    for (const QByteArray &block : bad) {
        EXPECT_FALSE(DecodePanelOptionsBlock(target, block));
        EXPECT_FALSE(DecodePanelIdFromOptionsBlock(target, block));
    }
    for (const QByteArray &page : badPages)
        EXPECT_FALSE(DecodeOptionsPage(target, page));
    pugi::xml_document after;
    WritePanel(target, after);
    EXPECT_TRUE(halvec::test::XmlText(after) == halvec::test::XmlText(before));
}
