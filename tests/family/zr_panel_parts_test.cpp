/*
 * Unit tests for the panel's smaller parts: the network device, panel user accounts, the panel
 * options with their reminder times, threshold sets, and zones with their events per communicator.
 * Most tests set fields away from their defaults and then pass the object through RoundTrip or
 * FromXmlNode from the shared test header. They compare the result field by field, or as XML text
 * through XmlOf. The zone tests build a whole TTestZRPanel, because a zone takes its communicator
 * events from the panel it is created in and raises EProgramError when a communicator slot is
 * empty.
 */
#include "tests/family/zr_test_panel.h"

#include "family/zr_panel_parts.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;
using halvec::Epresence_Type;

TEST(ZRPanelParts, NetworkDeviceStartsAbsentWithItsFirmwareRecord)
{
    // The device is built with no parent and address 17. The checks fix what the constructor
    // gives: not present, 25 mA in both standby and alarm, no power supply of its own, and one
    // firmware record for the MCU id passed in.
    TZRNetwork_485_Device device("Repeater#1", nullptr, 0, 17, halvec::EMcuId_Type::mfREPEATER, "0.0");
    EXPECT_EQ(device.Presence, Epresence_Type::prtNOT_PRESENT);
    EXPECT_DOUBLE_EQ(device.StbyCurrent_mA(), 25.0);
    EXPECT_DOUBLE_EQ(device.AlarmCurrent_mA(), 25.0);
    EXPECT_FALSE(device.HasOwnPwrSupply());
    ASSERT_EQ(device.FirmwareCount(), 1);
    EXPECT_EQ(device.GetFirmware(0)->Mcu_Id(), halvec::EMcuId_Type::mfREPEATER);
    EXPECT_STREQ(device.GetFirmware(0)->ClassName(), "TZRMcuFirmware");

    // Presence and address are moved away from the copy's own values (address 0, not present), so
    // the copy can only show them if the XML carried them.
    device.Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    device.SetAdddress(20);
    TZRNetwork_485_Device copy("x", nullptr, 0, 0, halvec::EMcuId_Type::mfREPEATER, "0.0");
    RoundTrip(device, copy);
    EXPECT_EQ(copy.Adddress(), 20);
    EXPECT_EQ(copy.Presence, Epresence_Type::prtPRESENT_AND_ENABLED);
}

TEST(ZRPanelParts, AlwaysPresentAccountRefusesAnyOtherPresence)
{
    // The fifth argument makes the account always present. Its presence starts present and
    // enabled, and SetPresence returns false for any other value and leaves presence unchanged.
    // For the same value it returns true.
    TZRPanelUser always("Installer", nullptr, 0, halvec::EPanelUser_Type::puINSTALLER, true, "00000");
    EXPECT_EQ(always.presence(), Epresence_Type::prtPRESENT_AND_ENABLED);
    EXPECT_FALSE(always.SetPresence(Epresence_Type::prtNOT_PRESENT));
    EXPECT_EQ(always.presence(), Epresence_Type::prtPRESENT_AND_ENABLED);
    EXPECT_TRUE(always.SetPresence(Epresence_Type::prtPRESENT_AND_ENABLED));

    TZRPanelUser other("User", nullptr, 1, halvec::EPanelUser_Type::puNORMAL, false, "11111");
    // A new account is not present, as the panel reports an account it does not use.
    EXPECT_EQ(other.presence(), Epresence_Type::prtNOT_PRESENT);
    EXPECT_TRUE(other.SetPresence(Epresence_Type::prtPRESENT_NOT_ENABLED));
    EXPECT_EQ(other.presence(), Epresence_Type::prtPRESENT_NOT_ENABLED);
}

TEST(ZRPanelParts, UserElementGivesPresenceUnlessAlwaysPresent)
{
    // The account starts always present, so the first read shows that alwPres="false" in the
    // element clears the flag and lets present="2" take effect as present-but-not-enabled.
    TZRPanelUser user("User", nullptr, 1, halvec::EPanelUser_Type::puNORMAL, true, "11111");
    pugi::xml_document doc;
    user.FromXmlNode(Parse(doc, R"(<user alwPres="false" present="2"/>)"));
    EXPECT_FALSE(user.AlwaysPresent());
    EXPECT_EQ(user.presence(), Epresence_Type::prtPRESENT_NOT_ENABLED);

    pugi::xml_document again;
    // The second read turns the flag back on, and the account ends present and enabled, as an
    // always-present account must be.
    user.FromXmlNode(Parse(again, R"(<user alwPres="true" present="1"/>)"));
    EXPECT_TRUE(user.AlwaysPresent());
    EXPECT_EQ(user.presence(), Epresence_Type::prtPRESENT_AND_ENABLED);
}

TEST(ZRPanelParts, OptionDefaultsLeaveTheModelsSounds)
{
    // Pulse flag, sound tone and volume, and one reminder entry are all moved off their defaults
    // first. Each expectation then shows what SetAtDefault resets and what it leaves alone.
    TZRPanelOptions options("Options", nullptr);
    options.PulseOnWarning = true;
    options.CantaraSndAlarm.Tone = halvec::ECantaraTone_Type::st2TONE;
    options.AvBaseSndWarning.Volume = 3;
    // The reminder list starts empty and is filled by the caller. SetAtDefault keeps this entry
    // but clears it: disabled, at hour 0.
    options.ResoundAndRetransmitTimes().push_back(std::make_unique<TReminderTime>("R1", &options, 0));
    options.ResoundAndRetransmitTimes()[0]->Enabled = true;
    options.ResoundAndRetransmitTimes()[0]->Hours = 8;
    options.SetAtDefault();
    // The pulse flag and the sound settings of the models survive SetAtDefault, while the times,
    // delays, working mode and durations below take fixed values.
    EXPECT_TRUE(options.PulseOnWarning);
    EXPECT_EQ(options.CantaraSndAlarm.Tone, halvec::ECantaraTone_Type::st2TONE);
    EXPECT_EQ(options.AvBaseSndWarning.Volume, 3);
    EXPECT_EQ(options.TimeDayToNight, QTime(20, 0));
    EXPECT_EQ(options.TimeNightToDay, QTime(6, 0));
    EXPECT_EQ(options.InvestigationDelay, 300);
    EXPECT_EQ(options.ResetDelay, 2);
    EXPECT_EQ(options.PanelWorkingMode, halvec::EpanelWorkingMode_Type::pwmDAY);
    EXPECT_EQ(options.ReActivationOnNewAlarm, halvec::EResoundModeOnNewAlarm::rmALARM_ON_OTHER_ZONE);
    EXPECT_EQ(options.MonostableOutputsDuration, 3);
    EXPECT_EQ(options.TimedWarningDuration, 5);
    EXPECT_FALSE(options.ResoundAndRetransmitTimes()[0]->Enabled);
    EXPECT_EQ(options.ResoundAndRetransmitTimes()[0]->Hours, 0);
}

TEST(ZRPanelParts, OptionsRoundTrip)
{
    TZRPanelOptions options("Options", nullptr);
    options.SetAtDefault();
    // Added after SetAtDefault, so the entry carries only the one change made below.
    options.ResoundAndRetransmitTimes().push_back(std::make_unique<TReminderTime>("R1", &options, 0));
    options.ResoundAndRetransmitTimes()[0]->Minutes = 45;
    options.TimeNightToDay = QTime(7, 30);
    options.LockInstallerPwd = true;
    options.PulseOnPrealarm = true;
    options.AvBaseSndPrealarm.Tone = halvec::ECantaraTone_Type::stTEMPORAL_3;
    options.AvBaseSndPrealarm.Blink = true;

    TZRPanelOptions copy("x", nullptr);
    // The copy needs its reminder entry before reading, because the reader fills existing entries
    // and creates none.
    copy.ResoundAndRetransmitTimes().push_back(std::make_unique<TReminderTime>("R1", &copy, 0));
    RoundTrip(options, copy);
    // Comparing the whole XML covers every written field. The checks that follow name the fields
    // that were changed.
    EXPECT_EQ(XmlOf(copy), XmlOf(options));
    EXPECT_EQ(copy.TimeNightToDay, QTime(7, 30));
    EXPECT_EQ(copy.ResoundAndRetransmitTimes()[0]->Minutes, 45);
    EXPECT_EQ(copy.AvBaseSndPrealarm, options.AvBaseSndPrealarm);

    pugi::xml_document doc;
    // The writer emits these child elements in this fixed order. The whole list is compared, so an
    // added, missing or reordered element fails.
    options.ToXmlNode(doc.append_child("options"));
    EXPECT_EQ(ChildNames(doc.first_child()),
              (std::vector<std::string>{"timeD2N", "timeN2D", "retransmitTimes", "cantaraSnds", "avBaseSnds"}));
}

TEST(ZRPanelParts, RemindersAreReadByPositionAndName)
{
    TZRPanelOptions options("Options", nullptr);
    // Two entries, at indices 0 and 1, for the three children in the element below.
    for (int i = 0; i < 2; ++i)
        options.ResoundAndRetransmitTimes().push_back(std::make_unique<TReminderTime>("R", &options, i));
    pugi::xml_document doc;
    options.FromXmlNode(Parse(doc, R"(<options><retransmitTimes>
        <retransmitTime enabled="true" hh="8" mm="15"/>
        <other enabled="true" hh="9"/>
        <retransmitTime enabled="true" hh="10"/>
        </retransmitTimes></options>)"));
    // Entry 0 takes the first child. Entry 1 stays disabled at hour 0 because the second child is
    // not a retransmitTime element, and the third child (hh="10") is neither moved up into entry 1
    // nor added as a new entry.
    EXPECT_TRUE(options.ResoundAndRetransmitTimes()[0]->Enabled);
    EXPECT_EQ(options.ResoundAndRetransmitTimes()[0]->Minutes, 15);
    EXPECT_FALSE(options.ResoundAndRetransmitTimes()[1]->Enabled);
    EXPECT_EQ(options.ResoundAndRetransmitTimes()[1]->Hours, 0);
}

TEST(ZRPanelParts, ThresholdSetKeepsItsCount)
{
    // The last constructor argument fixes the count at 4. A file saying numElements="6" with six
    // values fills only the first four, and the set writes itself back with numElements="4" and
    // four thr children.
    TZRThresholdSet set("Thr.Set 1", nullptr, 0, 4);
    pugi::xml_document doc;
    set.FromXmlNode(Parse(doc, R"(<set numElements="6"><thr val="1"/><thr val="2"/><thr val="3"/>
        <thr val="4"/><thr val="5"/><thr val="6"/></set>)"));
    EXPECT_EQ(set.Thresholds, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(XmlOf(set, "set"),
              R"(<set name="Thr.Set 1" dt="TZRThresholdSet" idx="0" numElements="4"><thr val="1"/><thr val="2"/><thr val="3"/><thr val="4"/></set>)");
}

TEST(ZRPanelParts, ZoneOwnsOneEventPerCommunicator)
{
    // Each zone of the test panel makes one event per communicator. Events are named after the
    // communicator kind and the zone number counted from 1, so index 0 gives "Zone 1".
    TTestZRPanel panel;
    const TZRZone *zone = panel.Zone(0);
    ASSERT_EQ(zone->NumCommunicatorsEvents(), 2);
    EXPECT_EQ(zone->CommunicatorsEvent(0)->name(), "PSTN Evt for Zone 1");
    EXPECT_EQ(zone->CommunicatorsEvent(1)->name(), "IP Evt for Zone 1");
    EXPECT_EQ(zone->Pstn_Events(), zone->CommunicatorsEvent(0));
    EXPECT_EQ(zone->IP_Events(), zone->CommunicatorsEvent(1));
    EXPECT_EQ(zone->Pstn_Events()->evtOwner(), halvec::EEventOwner_Type::evoZONE);
    // Zone index 9 gives raw subtype 9, so the subtype follows the zone's 0-based index.
    EXPECT_EQ(panel.Zone(9)->IP_Events()->RawEvtSubtype(), 9);
    EXPECT_EQ(zone->GetPanel(), &panel);
    EXPECT_TRUE(zone->enabled());
    EXPECT_TRUE(zone->RtStatus().HistoryLogActive());
}

TEST(ZRPanelParts, ZoneEventsRoundTrip)
{
    TTestZRPanel panel;
    // Only zone 2's IP event is changed. The copy is a separate panel whose zone already owns its
    // events, and the read lands in those events.
    panel.Zone(2)->IP_Events()->CidCode = 0x123;
    TTestZRPanel copy;
    RoundTrip(*panel.Zone(2), *copy.Zone(2));
    EXPECT_EQ(copy.Zone(2)->IP_Events()->CidCode, 0x123);
    EXPECT_EQ(XmlOf(*copy.Zone(2)), XmlOf(*panel.Zone(2)));
}

TEST(ZRPanelParts, ZoneBeforeTheCommunicatorsIsRefused)
{
    // A panel whose second board slot is empty.
    struct TBare : TTestZRPanel
    {
        // Slot 1 is emptied only after the base panel has built its own zones, so construction
        // succeeds and only the zone made below meets the empty slot.
        TBare() { FCommunicators[1].reset(); }
    } bare;
    try {
        // The constructor checks the parent's communicator slots before making events. Getting
        // past it to the next line counts as a failure.
        TZRZone zone("Z", &bare, 0);
        ADD_FAILURE() << "no error";
    } catch (const halvec::EProgramError &e) {
        EXPECT_EQ(e.message(), "Error: Communicators not created before creating zones for the panel");
    }
}
