/*
 * Tests the panel models that TZRStuffFactory::CreatePanel builds from a variant, a firmware
 * version text and a network role. It checks counts by model, role and firmware, and the default
 * names, terminals, accounts and events of each family. It also covers UL differences, loop device
 * sets by firmware, and sounder defaults by configured country. Further cases cover
 * console-channel choice from the port list, current and load answers by supply and battery, the
 * language switch, and the ZR640 family's refusals. Each test first sets up a TPanelEnvironment,
 * whose port list and configured country the built panels read.
 */
#include "tests/family/panel_test_util.h"

#include "family/exchange/zr_message_manager.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_pstn_communicator.h"

#include "platform/byte_utils.h"
#include "platform/link/polling_thread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zrc::test {
namespace {

using halvec::ECantaraTone_Type;
using halvec::ELoopDevice_Type;
using halvec::EpanelNet_Type;
using halvec::EpanelPsu_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;

// Builds a panel as master unless a role is given.
std::unique_ptr<TZRPanel> NewPanel(Epanel_Variant variant, const char *version,
                                   EpanelNet_Type role = EpanelNet_Type::pntMASTER)
{
    return TZRStuffFactory::CreatePanel(nullptr, 0, Config(variant, version, role));
}

TEST(PanelModels, DimensionsByModelVariantRoleAndFirmware)
{
    TPanelEnvironment environment;
    struct Case
    {
        Epanel_Variant variant;
        const char *version;
        EpanelNet_Type role;
        int loops, zones, outputs, users, events, slaves, repeaters, mfis, fws;
    };
    // M is the master role and C a client role on slave position 2.
    const auto M = EpanelNet_Type::pntMASTER;
    const auto C = EpanelNet_Type::pntSLAVE_2;
    // Worked rows: zone counts grow with firmware. A ZR674 goes from 32 at "1.1.99" to 128 at
    // "1.2.0", and a ZR687H from 32 at "1.1" to 256 at "1.2". A client role drops the slaves to 0,
    // and a ZR648 client also drops its repeaters and MFIs to 0. A ZR652 has no slaves even as
    // master.
    const Case cases[] = {
        {Epanel_Variant::pvZR652L, "1.14.15", M, 1, 32, 6, 10, 25, 0, 4, 4, 2},
        {Epanel_Variant::pvZR652H, "1.00", C, 1, 32, 6, 10, 25, 0, 4, 4, 2},
        {Epanel_Variant::pvZR674H, "1.1.99", M, 1, 32, 6, 10, 25, 7, 8, 4, 2},
        {Epanel_Variant::pvZR674L, "1.2.0", M, 1, 128, 6, 10, 25, 7, 8, 4, 2},
        {Epanel_Variant::pvZR674H, "1.3.4", C, 1, 128, 6, 10, 25, 0, 8, 4, 2},
        {Epanel_Variant::pvZR687H, "1.1", M, 2, 32, 6, 10, 25, 7, 8, 4, 2},
        {Epanel_Variant::pvZR687H, "1.2", M, 2, 256, 6, 10, 25, 7, 8, 4, 2},
        {Epanel_Variant::pvZR687UL, "1.3", M, 2, 256, 6, 10, 25, 7, 8, 4, 2},
        {Epanel_Variant::pvZR643, "1.0", M, 1, 64, 18, 2, 46, 7, 8, 4, 7},
        {Epanel_Variant::pvZR648, "1.0", M, 2, 128, 20, 2, 46, 7, 8, 4, 7},
        {Epanel_Variant::pvZR648, "1.0", C, 2, 128, 20, 2, 46, 0, 0, 0, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.variant)) + " " + c.version + " role " + std::to_string(int(c.role)));
        std::unique_ptr<TZRPanel> p = NewPanel(c.variant, c.version, c.role);
        EXPECT_EQ(p->LOGICAL_LOOPS_NUM(), c.loops);
        EXPECT_EQ(p->ZONES_NUM(), c.zones);
        EXPECT_EQ(p->OUTPUTS_NUM(), c.outputs);
        EXPECT_EQ(p->NUM_USERS(), c.users);
        EXPECT_EQ(p->NUM_EVENTS(), c.events);
        EXPECT_EQ(p->Num_Slaves(), c.slaves);
        EXPECT_EQ(p->Num_Repeaters(), c.repeaters);
        EXPECT_EQ(p->Num_Mfis(), c.mfis);
        EXPECT_EQ(p->NUM_MCUS(), c.fws);
        EXPECT_EQ(p->NUM_COMMUNICATORS(), 2);
        EXPECT_EQ(p->NUM_BATTERIES(), 2);
        EXPECT_EQ(p->NUM_ALARM_DELAYS(), 5);
        EXPECT_EQ(p->Num_DdmThresholdSets(), 4);
        EXPECT_EQ(p->PanelNetType(), c.role);
        // ASSERT stops the test at the first missing object, since the index is printed and later
        // rows would repeat the failure.
        for (int i = 0; i < c.zones; ++i)
            ASSERT_NE(p->Zone(i), nullptr) << i;
        for (int i = 0; i < c.users; ++i)
            ASSERT_NE(p->GetRawUser(i), nullptr) << i;
        for (int i = 0; i < c.events; ++i)
            ASSERT_NE(p->Events(i), nullptr) << i;
        // Addresses are consecutive from a base per kind: repeaters from 17, slaves from 49, MFIs
        // from 97. Repeater 3 is at 20, and slave 6 at 55.
        for (int i = 0; i < c.repeaters; ++i)
            EXPECT_EQ(p->Repeaters(i)->Adddress(), 17 + i);
        for (int i = 0; i < c.slaves; ++i)
            EXPECT_EQ(p->Slaves(i)->Adddress(), 49 + i);
        for (int i = 0; i < c.mfis; ++i)
            EXPECT_EQ(p->Mfis(i)->Adddress(), 97 + i);
    }
}

TEST(PanelModels, ZR652FamilyDefaults)
{
    TPanelEnvironment environment;
    std::unique_ptr<TZRPanel> p = NewPanel(Epanel_Variant::pvZR652H, "1.14.15");
    EXPECT_EQ(p->name(), "ZIRVANDER 652");
    // The expected product code is the literal with its bytes swapped by SwapWord. UL and ZR640
    // panels use the same form with other literals.
    EXPECT_EQ(p->ProductCode(), halvec::SwapWord(0xB078));
    EXPECT_EQ(p->PanelId(), "0000");
    EXPECT_EQ(p->PanelVariant(), Epanel_Variant::pvZR652H);
    EXPECT_EQ(p->PowerSupplyType(), EpanelPsu_Type::pstQMV60T24);
    EXPECT_EQ(p->PowerSupply()->name(), "Default Psu");
    EXPECT_EQ(p->InstallablePsus(), (halvec::SZRPsuSet_Type{EpanelPsu_Type::pstQMV35T24, EpanelPsu_Type::pstQMV60T24}));
    EXPECT_EQ(p->InstalledBatteryType(), 7);
    EXPECT_TRUE(p->InstallableBatteries().test(12));
    EXPECT_FALSE(p->InstallableBatteries().test(17));
    EXPECT_STREQ(p->Battery(1)->ClassName(), "TKT1270");
    EXPECT_EQ(p->Battery(1)->name(), "Default battery 1");
    EXPECT_EQ(p->BatterySize_Ah(), 23);
    EXPECT_DOUBLE_EQ(p->StbyCurrent_mA(), 115.0);
    EXPECT_DOUBLE_EQ(p->AlarmCurrent_mA(), 175.0);
    // Default names count from 1 while the indices count from 0. Repeater 3 is "Repeater#4", delay
    // 4 is "Delay #5", threshold set 3 is "Thr.Set 4", and zone 9 is the label plus " 10".
    EXPECT_DOUBLE_EQ(p->Repeaters(3)->AlarmCurrent_mA(), 80.0);
    EXPECT_EQ(p->Repeaters(3)->name(), "Repeater#4");
    EXPECT_EQ(p->Languages(), QStringList({"Italiano", "English"}));
    EXPECT_EQ(p->ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version().AsString(), "1.14.15.0");
    EXPECT_EQ(p->ZrFirmware(halvec::EMcuId_Type::mfAUX)->Idx(), 1);
    EXPECT_EQ(p->GetDelay(4)->name(), "Delay #5");
    EXPECT_EQ(p->DDM_Thresholds(3)->Thresholds, (std::vector<uint8_t>{35, 70, 120, 210}));
    EXPECT_EQ(p->DDM_Thresholds(3)->name(), "Thr.Set 4");

    // The zone default label comes from the data mapper. Zone and address-book entry names append
    // their number, while output names use the bare label, and voice message 4 has its own name.
    const QString label = p->DataMapper()->ZoneDefaultLabel;
    EXPECT_FALSE(label.isEmpty());
    EXPECT_EQ(p->Zone(9)->name(), label + " 10");
    EXPECT_EQ(p->Output(2)->name(), label);
    EXPECT_EQ(p->CommunicatorPSTN()->Entry(4)->name(), label + " 5");
    EXPECT_EQ(p->CommunicatorPSTN()->VoiceMessage(4)->name(), "Delay to Alarm");
    EXPECT_EQ(p->CommunicatorPSTN()->VoiceMessage(9)->name(), label);
    EXPECT_TRUE(p->CommunicatorPSTN()->HasOwnPwrSupply());
    EXPECT_FALSE(p->CommunicatorIP()->HasOwnPwrSupply());
    ASSERT_NE(p->ScreenSaverMsg(), nullptr);
    EXPECT_EQ(p->ScreenSaverMsg()->num_lines, 4);

    // Slots 0..5 carry the terminals in the order SC1, SC2, OC1, OC2, FIRE, FAULT. The FAULT
    // output is fault-triggered and not programmable, and the FIRE output is not silenceable.
    const char *terminals[] = {"SC1", "SC2", "OC1", "OC2", "FIRE", "FAULT"};
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(p->Output(slot)->TerminalLabel(), terminals[slot]);
    EXPECT_TRUE(p->Output(0)->OptionsPanel.Alarm);
    EXPECT_FALSE(p->Output(4)->Silenceable);
    EXPECT_TRUE(p->Output(5)->OptionsPanel.Fault);
    EXPECT_FALSE(p->Output(5)->IsProgrammable());

    // Accounts: two always present; the engine keeps the first installer's code.
    EXPECT_EQ(p->GetRawUser(0)->name(), "Installer #0");
    // Raw account indices start with the installers, so the tenth raw account is named "User #7".
    // Installer 0 is always present and installer 1 is not.
    EXPECT_EQ(p->GetRawUser(9)->name(), "User #7");
    EXPECT_TRUE(p->Installer(0)->AlwaysPresent());
    EXPECT_FALSE(p->Installer(1)->AlwaysPresent());
    // The message manager's communication password is installer 0's access code converted to ANSI.
    // That code counts as not known and differs from the first user's.
    EXPECT_EQ(p->MessageMngr()->InstPwdForComms(), halvec::ToAnsi(p->Installer(0)->AccessCode()));
    EXPECT_FALSE(p->Installer(0)->AccessCodeKnown());
    EXPECT_NE(p->Installer(0)->AccessCode(), p->User(0)->AccessCode());
}

// A ZR674H at this firmware has 25 events: indices 0..12 belong to the PSTN communicator, ending
// with the periodic report, and 13..24 to the IP communicator. The IP copy of "Panel Alarm" has
// CidCode 0. The eight-entry panel event list exists for this model, while a ZR652 has none.
TEST(PanelModels, CommunicatorEventLayout)
{
    TPanelEnvironment environment;
    std::unique_ptr<TZRPanel> p = NewPanel(Epanel_Variant::pvZR674H, "1.3.4");
    const TZRComm_Event *first = p->Events(0);
    EXPECT_EQ(first->name(), "Panel Alarm");
    EXPECT_EQ(first->RawEvtSubtype(), 4);
    EXPECT_EQ(first->CommType(), halvec::EPanelCommunicator_Type::pcPSTN);
    EXPECT_TRUE(first->Trigger_Mask.Panel.Alarm);
    EXPECT_EQ(first->CidCode, 0x11A);
    EXPECT_EQ(first->SiaCode, (std::array<char, 2>{'F', 'A'}));
    EXPECT_EQ(p->Events(12)->name(), "Periodic Report");
    EXPECT_TRUE(p->Events(12)->Trigger_Mask.CommInternal.PeriodicTest);
    const TZRComm_Event *ip = p->Events(13);
    EXPECT_EQ(ip->name(), "Panel Alarm");
    EXPECT_EQ(ip->CommType(), halvec::EPanelCommunicator_Type::pcIP);
    EXPECT_EQ(ip->CidCode, 0);
    EXPECT_EQ(p->Events(24)->name(), "Network Fault");
    EXPECT_TRUE(p->Events(24)->Trigger_Mask.Panel.Rs485Fault);

    ASSERT_EQ(p->strPanelEventList().size(), 8u);
    EXPECT_EQ(p->strPanelEventList()[3]->ZR640PSTN_Event->name(), "PSTN Evt for Panel31");
    EXPECT_EQ(p->strPanelEventList()[3]->ZR640IP_Event->name(), "IP Evt for panel 32");
    EXPECT_EQ(p->strPanelEventList()[3]->ZR640IP_Event->RawEvtSubtype(), 3);
    EXPECT_TRUE(NewPanel(Epanel_Variant::pvZR652L, "1.14")->strPanelEventList().empty());
}

TEST(PanelModels, ULVariant)
{
    TPanelEnvironment environment;
    std::unique_ptr<TZRPanel> p = NewPanel(Epanel_Variant::pvZR652UL, "1.14.15");
    EXPECT_EQ(p->Languages(), QStringList({"English", "Espanol"}));
    EXPECT_EQ(p->InstallablePsus(), halvec::SZRPsuSet_Type{EpanelPsu_Type::pstQMV60T24});
    EXPECT_EQ(p->ProductCode(), halvec::SwapWord(0xC078));
    EXPECT_EQ(p->PanelVariant(), Epanel_Variant::pvZR652UL);
    // A UL panel gets three reminder times: only the first is enabled, at 8 hours.
    const auto &reminders = p->Options()->ResoundAndRetransmitTimes();
    ASSERT_EQ(reminders.size(), 3u);
    EXPECT_EQ(reminders[0]->name(), "ReminderTime1");
    EXPECT_TRUE(reminders[0]->Enabled);
    EXPECT_EQ(reminders[0]->Hours, 8);
    EXPECT_FALSE(reminders[1]->Enabled);
    EXPECT_EQ(p->Options()->ReActivationOnNewAlarm, halvec::EResoundModeOnNewAlarm::rmANY_ALARM);
    // The UL loop offers dtZR336PS but not dtCP558, which every non-UL case in
    // LoopDeviceFamiliesFollowTheFirmware offers.
    EXPECT_FALSE(p->LogicLoop(0)->AvailableDeviceTypes().Contains(ELoopDevice_Type::dtCP558));
    EXPECT_TRUE(p->LogicLoop(0)->AvailableDeviceTypes().Contains(ELoopDevice_Type::dtZR336PS));
    EXPECT_EQ(p->Options()->CantaraSndAlarm.Tone, ECantaraTone_Type::stNONE);
    EXPECT_FALSE(p->Options()->PulseOnWarning);

    // The UL product code alone tells the variant, whatever the supply.
    p->SetPowerSupply(std::make_unique<TQMV35T24>(QStringLiteral("Other")));
    EXPECT_EQ(p->PanelVariant(), Epanel_Variant::pvZR652UL);
}

TEST(PanelModels, LoopDeviceFamiliesFollowTheFirmware)
{
    TPanelEnvironment environment;
    struct Case
    {
        Epanel_Variant variant;
        const char *version;
        bool voto;
        bool zr351;
    };
    // On a ZR652, dtVOTO589 appears from "1.12" and dtZR355AVR from "1.13". A ZR674 at "1.1" has
    // both. Every case offers dtCP558 and none offers dtGEW520.
    const Case cases[] = {
        {Epanel_Variant::pvZR652L, "1.00", false, false}, {Epanel_Variant::pvZR652L, "1.12", true, false},
        {Epanel_Variant::pvZR652H, "1.13", true, true},   {Epanel_Variant::pvZR674H, "1.1", true, true},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TZRPanel> p = NewPanel(c.variant, c.version);
        // Every logical loop is checked, so a ZR687's second loop would have to agree as well.
        for (int loop = 0; loop < p->LOGICAL_LOOPS_NUM(); ++loop) {
            const halvec::SLoopDeviceSet_Type &types = p->LogicLoop(loop)->AvailableDeviceTypes();
            EXPECT_EQ(types.Contains(ELoopDevice_Type::dtVOTO589), c.voto) << c.version;
            EXPECT_EQ(types.Contains(ELoopDevice_Type::dtZR355AVR), c.zr351) << c.version;
            EXPECT_TRUE(types.Contains(ELoopDevice_Type::dtCP558));
            EXPECT_FALSE(types.Contains(ELoopDevice_Type::dtGEW520));
        }
    }
}

TEST(PanelModels, SounderDefaultsByCountryAndFirmware)
{
    TPanelEnvironment environment;
    struct Case
    {
        int32_t country;
        const char *version;
        ECantaraTone_Type alarmTone;
        bool sc2Silenceable;
    };
    const Case cases[] = {
        {528, "1.12", ECantaraTone_Type::stDUTCH_SLOW_WHOOP, false},
        {380, "1.14.15", ECantaraTone_Type::st7HZ_FAST_SWEEP, true},
        {528, "1.10", ECantaraTone_Type::stNONE, false},
    };
    for (const Case &c : cases) {
        // The country is set before building, since the panel takes its sounder defaults from it
        // at creation. The same country at "1.12" gets a tone, but at "1.10" gets stNONE.
        SetConfiguredCountryCode(c.country);
        std::unique_ptr<TZRPanel> p = NewPanel(Epanel_Variant::pvZR652L, c.version);
        SCOPED_TRACE(std::to_string(c.country) + " " + c.version);
        EXPECT_EQ(p->Output(1)->Silenceable, c.sc2Silenceable);
        const TZRPanelOptions &o = *p->Options();
        EXPECT_EQ(o.CantaraSndAlarm.Tone, c.alarmTone);
        EXPECT_EQ(o.AvBaseSndPrealarm.Tone, c.alarmTone);
        // The warning tone, volumes, blink and pulse defaults are only checked when a country tone
        // was applied.
        if (c.alarmTone != ECantaraTone_Type::stNONE) {
            EXPECT_EQ(o.CantaraSndWarning.Tone, ECantaraTone_Type::st2TONE);
            EXPECT_EQ(o.CantaraSndAlarm.Volume, 1);
            EXPECT_EQ(o.AvBaseSndWarning.Volume, 3);
            EXPECT_TRUE(o.AvBaseSndWarning.Blink);
            EXPECT_TRUE(o.PulseOnWarning);
        }
    }
}

TEST(PanelModels, DefaultChannelFromThePortList)
{
    halvec::SSerialPortInfo usb{7, QStringLiteral("/dev/ttyACM0"), QStringLiteral("Zirvander ZR652 panel"), true, 1, 2};
    halvec::SSerialPortInfo serial3{3, QStringLiteral("/dev/ttyS2"), QStringLiteral("ttyS2"), false, 0, 0};
    halvec::SSerialPortInfo serial5{5, QStringLiteral("/dev/ttyS4"), QStringLiteral("ttyS4"), false, 0, 0};
    // The ports are listed out of order on purpose. The USB entry, listed last, is still chosen
    // for the console, with its port number 7.
    TPanelEnvironment environment({serial5, serial3, usb});
    std::unique_ptr<TZRPanel> withUsb = NewPanel(Epanel_Variant::pvZR652L, "1.14");
    EXPECT_EQ(withUsb->ConsoleChannelInUse()->UsbDriverName, "Zirvander ZR652");
    EXPECT_EQ(withUsb->ConsoleChannelInUse()->ChannelType(), halvec::cctUSB);
    EXPECT_EQ(withUsb->ConsoleChannelInUse()->InitCanaleSeriale.portNumber, 7);

    // SetPorts replaces the list for panels built afterward. With only serial ports, the entry
    // numbered 3 is chosen over 5 although it is listed second.
    TPanelEnvironment::SetPorts({serial5, serial3});
    std::unique_ptr<TZRPanel> serialOnly = NewPanel(Epanel_Variant::pvZR687H, "1.3");
    EXPECT_EQ(serialOnly->ConsoleChannelInUse()->ChannelType(), halvec::cctSERIAL);
    EXPECT_EQ(serialOnly->ConsoleChannelInUse()->InitCanaleSeriale.portNumber, 3);

    TPanelEnvironment::SetPorts({});
    std::unique_ptr<TZRPanel> none = NewPanel(Epanel_Variant::pvZR687H, "1.3");
    // With no ports at all, the console channel is cctNONE rather than absent.
    EXPECT_EQ(none->ConsoleChannelInUse()->ChannelType(), halvec::cctNONE);
}

TEST(PanelModels, ModelQuestions)
{
    TPanelEnvironment environment;
    std::unique_ptr<TZRPanel> zr652h = NewPanel(Epanel_Variant::pvZR652H, "1.14");
    // A ZR652H allows 400 mA per loop, and only 200 mA once the battery is set to 38 Ah, the same
    // as a ZR652L.
    EXPECT_EQ(zr652h->MaxLogicLoopCurrent_mA(), 400);
    zr652h->SetBatterySize_Ah(38);
    EXPECT_EQ(zr652h->MaxLogicLoopCurrent_mA(), 200);
    EXPECT_DOUBLE_EQ(zr652h->GetAuxAlarmLoad_mA(), 500.0);
    EXPECT_EQ(NewPanel(Epanel_Variant::pvZR652L, "1.14")->MaxLogicLoopCurrent_mA(), 200);

    std::unique_ptr<TZRPanel> zr674 = NewPanel(Epanel_Variant::pvZR674L, "1.3");
    // The variant is read back from the panel's state, not from the config. A ZR674L built here
    // reports pvZR674H, and after the supply swap below it reports no variant at all.
    EXPECT_EQ(zr674->PanelVariant(), Epanel_Variant::pvZR674H);
    EXPECT_EQ(zr674->MaxLogicLoopCurrent_mA(), 800);
    EXPECT_DOUBLE_EQ(zr674->GetAuxAlarmLoad_mA(), 3100.0);
    zr674->SetFlagBatterySize(true);
    struct Case
    {
        uint8_t ah;
        double zr674, zr687;
    };
    std::unique_ptr<TZRPanel> zr687 = NewPanel(Epanel_Variant::pvZR687H, "1.3");
    zr687->SetFlagBatterySize(true);
    // With SetFlagBatterySize on, the aux alarm load steps down with battery size. At 12 Ah it is
    // 3300/2000 mA (ZR674/ZR687), at 17 Ah 3100/1900, and from 18 Ah through 65 Ah it is flat at
    // 2200/1000.
    for (const Case &c : {Case{12, 3300.0, 2000.0}, Case{17, 3100.0, 1900.0}, Case{18, 2200.0, 1000.0},
                          Case{38, 2200.0, 1000.0}, Case{65, 2200.0, 1000.0}}) {
        zr674->SetBatterySize_Ah(c.ah);
        zr687->SetBatterySize_Ah(c.ah);
        EXPECT_DOUBLE_EQ(zr674->GetAuxAlarmLoad_mA(), c.zr674) << int(c.ah);
        EXPECT_DOUBLE_EQ(zr687->GetAuxAlarmLoad_mA(), c.zr687) << int(c.ah);
    }

    // A QMV60T24 supply halves the ZR674's loop current to 400 mA. No variant matches the new
    // supply, so PanelVariant raises an error whose text names the class.
    zr674->SetPowerSupply(std::make_unique<TQMV60T24>(QStringLiteral("Other")));
    EXPECT_EQ(zr674->MaxLogicLoopCurrent_mA(), 400);
    EXPECT_EQ(ErrorOf([&] { (void)zr674->PanelVariant(); }), "TZR674P.GetPanelVariant: Unknown panel variant");
    zr652h->SetPowerSupply(std::make_unique<TQMV140T24>(QStringLiteral("Other")));
    EXPECT_EQ(ErrorOf([&] { (void)zr652h->PanelVariant(); }), "TZR652P.GetPanelVariant: Unknown panel variant");
}

TEST(PanelModels, LanguageSwitchDropsTheNumbersOfDefaultLabels)
{
    TPanelEnvironment environment;
    std::unique_ptr<TZRPanel> p = NewPanel(Epanel_Variant::pvZR674H, "1.3.4");
    EXPECT_TRUE(p->DataMapper()->AddZoneNumberToLabel);
    // The switch returns true, and afterward zone and address-book default labels no longer get
    // numbers appended. The zone label itself stays non-empty.
    EXPECT_TRUE(p->SwitchToLanguage(QStringLiteral("ENGLISH")));
    EXPECT_FALSE(p->DataMapper()->AddZoneNumberToLabel);
    EXPECT_FALSE(p->DataMapper()->AddAbEntryNumberToLabel);
    EXPECT_FALSE(p->DataMapper()->ZoneDefaultLabel.isEmpty());
}

TEST(PanelModels, ZR640)
{
    TPanelEnvironment environment;
    // A ZR648 variant builds a TZR640P, the same class that serves the ZR643.
    std::unique_ptr<TZRPanel> p = NewPanel(Epanel_Variant::pvZR648, "1.0");
    EXPECT_STREQ(p->ClassName(), "TZR640P");
    EXPECT_EQ(p->name(), "ZR640 Panel");
    EXPECT_EQ(p->ProductCode(), halvec::SwapWord(0xB055));
    EXPECT_EQ(p->ConsoleChannelInUse()->UsbDriverName, "Halvec");
    const char *labels[] = {"NAC FIRE", "NAC1", "NAC2", "NAC3", "OS1", "OS2", "OS3", "OS4", "OS5", "OS6",
                            "OS7",      "OS8",  "OC1",  "OC2",  "OC3", "OC4", "OC5", "OC6", "OC7", "OC8"};
    // All 20 output slots share one default name, and only their terminal labels differ.
    for (int slot = 0; slot < 20; ++slot) {
        EXPECT_EQ(p->Output(slot)->TerminalLabel(), labels[slot]);
        EXPECT_EQ(p->Output(slot)->name(), "Default Panel Output name");
    }
    // A ZR643 has 18 outputs, two fewer than the ZR648, and its first OS terminal sits at slot 2
    // instead of 4.
    EXPECT_EQ(NewPanel(Epanel_Variant::pvZR643, "1.0")->Output(2)->TerminalLabel(), "OS1");
    EXPECT_EQ(p->Zone(127)->name(), "Zone 128");
    EXPECT_EQ(p->GetRawUser(0)->name(), "Installer");
    EXPECT_EQ(p->Slaves(6)->name(), "client#7");
    EXPECT_TRUE(p->Slaves(6)->HasOwnPwrSupply());
    EXPECT_EQ(p->Languages(), QStringList({"Italiano", "English"}));
    EXPECT_EQ(p->ScreenSaverMsg(), nullptr);
    EXPECT_FALSE(p->CommunicatorPSTN()->HasOwnPwrSupply());
    EXPECT_EQ(p->CommunicatorPSTN()->name(), "ZR640PSTN");
    // The 46 events form two blocks of 23, PSTN first and then IP. Indices 0 and 23 are both
    // "InternalAlarm", and the network events end at "IpNetEvent  6" at index 45.
    EXPECT_EQ(p->Events(0)->name(), "InternalAlarm");
    EXPECT_EQ(p->Events(0)->Id_Vocale, 2);
    EXPECT_EQ(p->Events(16)->name(), "PstnNetEvent  0");
    EXPECT_EQ(p->Events(23)->name(), "InternalAlarm");
    EXPECT_EQ(p->Events(45)->name(), "IpNetEvent  6");
    EXPECT_EQ(p->ZrFirmware(halvec::EMcuId_Type::mfUSER_IF)->Idx(), 2);
    // It cannot tell its variant: no language switch, no file.
    EXPECT_FALSE(p->SwitchToLanguage(QStringLiteral("ENGLISH")));
    // Asking the variant raises an error, and so does writing the panel as XML.
    EXPECT_FALSE(ErrorOf([&] { (void)p->PanelVariant(); }).isEmpty());
    EXPECT_FALSE(ErrorOf([&] { XmlOf(*p, "panel"); }).isEmpty());
}

} // namespace
} // namespace zrc::test
