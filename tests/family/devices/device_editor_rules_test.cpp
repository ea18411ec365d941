/*
 * Tests the rules that decide what the loop-device editor shows for a panel and a selection of
 * devices. Panel-level gates turn on the newer options and the input warning choices by variant
 * and main-controller firmware. ComposeDeviceEditor builds a layout of group flags and channel
 * tabs, keeping only what every selected device shares. ComposeInputChannelEditor does the same
 * for a set of input channels. Devices are created with PlaceDevice on a test panel before any
 * layout is composed.
 */
#include "tests/family/devices/loop_device_test_util.h"

#include "family/devices/device_editor_rules.h"

#include <gtest/gtest.h>

namespace zrc::test {
namespace {

using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;
using enum halvec::ELoopDevice_Type;

// One panel configuration with the expected result of both panel gates.
struct SGateCase
{
    Epanel_Type type;
    Epanel_Variant variant;
    const char *mainFirmware;
    bool newer;
    bool warnings;
};

TEST(DeviceEditorRules, GatesByVariantAndMainFirmware)
{
    // Firmware strings compare as version numbers, not as text, so 1.9.9 is below 1.10 and a ZR652
    // L at 1.9.9 gets neither gate. On ZR652 the newer options start at 1.12 and the warning
    // choices at 1.10. UL variants get the warning choices but never the newer options, and a
    // ZR640 with no variant gets neither.
    const SGateCase cases[] = {
        {Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, "1.11", false, true},
        {Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, "1.12.0", true, true},
        {Epanel_Type::ptZR652, Epanel_Variant::pvZR652L, "1.12", true, true},
        {Epanel_Type::ptZR652, Epanel_Variant::pvZR652L, "1.9.9", false, false},
        {Epanel_Type::ptZR652, Epanel_Variant::pvZR652L, "1.10", false, true},
        {Epanel_Type::ptZR652, Epanel_Variant::pvZR652UL, "9.0", false, true},
        {Epanel_Type::ptZR674, Epanel_Variant::pvZR674L, "1.0", true, true},
        {Epanel_Type::ptZR674, Epanel_Variant::pvZR674H, "0.9", false, false},
        {Epanel_Type::ptZR674, Epanel_Variant::pvZR674UL, "2.0", false, true},
        {Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, "1.0.3", true, true},
        {Epanel_Type::ptZR687, Epanel_Variant::pvZR687UL, "5.0", false, true},
        {Epanel_Type::ptZR640, Epanel_Variant::pvNONE, "9.0", false, false},
    };
    for (const SGateCase &c : cases) {
        TTestPanel panel(c.type, c.variant, QString::fromLatin1(c.mainFirmware));
        EXPECT_EQ(DeviceEditorNewerOptions(panel), c.newer) << int(c.variant) << " " << c.mainFirmware;
        EXPECT_EQ(InputWarningChoices(panel), c.warnings) << int(c.variant) << " " << c.mainFirmware;
    }
    // Without a main-controller record nothing newer is offered.
    TTestPanel bare(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QString());
    // An empty firmware string turns both gates off, even for a ZR652 H that would have both at
    // 1.12.
    EXPECT_FALSE(DeviceEditorNewerOptions(bare));
    EXPECT_FALSE(InputWarningChoices(bare));
}

TEST(DeviceEditorRules, OutputTabPictureByMode)
{
    // Each combination of output mode bits picks a picture index. No bits at all shares 82 with
    // other plus sounder.
    EXPECT_EQ(OutputTabImage(omSounder), 53);
    EXPECT_EQ(OutputTabImage(omBeacon), 81);
    EXPECT_EQ(OutputTabImage(omSounder | omBeacon), 80);
    EXPECT_EQ(OutputTabImage(omOther), 19);
    EXPECT_EQ(OutputTabImage(omOther | omSounder), 82);
    EXPECT_EQ(OutputTabImage(0), 82);
}

// What the editor shows for one device of each family.
struct SFamilyCase
{
    // Expected layout for a single device of this type on a ZR652 H at 1.12. inTab and outTab list
    // which of four input and output channel tabs appear; an empty array means none.
    ELoopDevice_Type type;
    bool processing, heat, smoke, co, triple, door, ddm, sounder, beaconMode, oppo, standard, extPower, nacFire;
    std::array<bool, 4> inTab;
    std::array<bool, 4> outTab;
};

TEST(DeviceEditorRules, OneDeviceOfEachFamily)
{
    const SFamilyCase cases[] = {
        // type      proc   heat   smoke  co     triple door   ddm    sound  beacon oppo   std    power  nac
        {dt533PH,   true,  true,  true,  false, false, false, false, false, false, false, true,  false, false,
         {}, {}},
        {dt533CH,   true,  true,  false, true,  false, false, false, false, false, false, true,  false, false,
         {}, {}},
        {dt533PC,   true,  false, false, false, true,  false, false, false, false, false, true,  false, false,
         {}, {}},
        {dtCP558,   false, false, false, false, false, false, false, false, false, false, true,  false, false,
         {}, {}},
        {dtVOTA5xx, false, false, false, false, false, false, false, true,  false, false, true,  false, true,
         {}, {true, false, false, false}},
        {dtGEW520,  false, false, false, false, false, false, false, false, true,  false, false, false, false,
         {}, {true, false, false, false}},
        {dtHAT520,  false, false, false, false, false, true,  false, false, false, false, true,  true,  false,
         {true, false, false, false}, {true, false, false, false}},
        {dtHAP520,  false, false, false, false, false, false, true,  false, false, false, true,  true,  false,
         {true, true, false, false}, {}},
        {dtNUF520,  false, false, false, false, false, false, false, false, false, true,  true,  false, false,
         {true, true, false, false}, {}},
        {dtWOK520,  false, false, false, false, false, false, false, false, false, true,  true,  false, false,
         {true, true, true, false}, {true, true, true, true}},
    };
    // Each case gets a fresh panel, so devices from earlier cases cannot narrow the layout.
    for (const SFamilyCase &c : cases) {
        TTestPanel panel(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QStringLiteral("1.12"));
        TZRLoopDevice *device = PlaceDevice(panel, c.type, "1.12");
        // The placement must succeed, since the layout is composed from this pointer.
        ASSERT_NE(device, nullptr) << GetDeviceTypeString(c.type).toStdString();
        const SDeviceEditorLayout layout = ComposeDeviceEditor({device}, &panel);
        const std::string name = GetDeviceTypeString(c.type).toStdString();
        EXPECT_EQ(layout.processing, c.processing) << name;
        EXPECT_EQ(layout.heat, c.heat) << name;
        EXPECT_EQ(layout.smoke, c.smoke) << name;
        EXPECT_EQ(layout.carbonMonoxide, c.co) << name;
        EXPECT_EQ(layout.tripleTech, c.triple) << name;
        EXPECT_EQ(layout.doorControl, c.door) << name;
        EXPECT_EQ(layout.ddm, c.ddm) << name;
        // No device in the table shows the DDM inhibit option on its own.
        EXPECT_FALSE(layout.ddmInhibit) << name;
        EXPECT_EQ(layout.sounder, c.sounder) << name;
        EXPECT_EQ(layout.beaconMode, c.beaconMode) << name;
        EXPECT_EQ(layout.oppo, c.oppo) << name;
        EXPECT_EQ(layout.standard, c.standard) << name;
        // External power, NAC fire and panel settings are only checked when the standard group is
        // shown. The newer options are on at 1.12, so usePanelSettings follows setAsNacFire, which
        // is true here only for the VOTA5xx.
        if (layout.standard) {
            EXPECT_EQ(layout.extPower, c.extPower) << name;
            EXPECT_EQ(layout.setAsNacFire, c.nacFire) << name;
            EXPECT_EQ(layout.usePanelSettings, c.nacFire) << name << ": the newer options are on";
        }
        EXPECT_EQ(layout.inTab, c.inTab) << name;
        EXPECT_EQ(layout.outTab, c.outTab) << name;
        // Every device in the table shows three sounder events, the count the newer options give;
        // without them it is one.
        EXPECT_EQ(layout.sounderEvents, 3) << name;
    }
}

TEST(DeviceEditorRules, DetectionTableOfTheDetectorModels)
{
    struct SRow
    {
        ELoopDevice_Type type;
        bool heat, smoke, co, triple;
    };
    // Detection groups come from the model alone. The three PC models differ: 533PC and 574PC have
    // the triple-tech group, while ZR310PC has no group at all.
    const SRow rows[] = {
        {dt533PH, true, true, false, false},     {dt546P, false, true, false, false},
        {dt533H, true, false, false, false},     {dt533CH, true, false, true, false},
        {dt533PC, false, false, false, true},    {dtZR310PH, true, true, false, false},
        {dtZR310P, false, true, false, false},   {dtZR310H, true, false, false, false},
        {dtZR310PC, false, false, false, false}, {dt574PH, true, true, false, false},
        {dt574P, false, true, false, false},     {dt574H, true, false, false, false},
        {dt574PC, false, false, false, true},
    };
    for (const SRow &row : rows) {
        const SDetectionGroups groups = DetectionGroupsOf(row.type);
        EXPECT_EQ(groups.heat, row.heat) << int(row.type);
        EXPECT_EQ(groups.smoke, row.smoke) << int(row.type);
        EXPECT_EQ(groups.carbonMonoxide, row.co) << int(row.type);
        EXPECT_EQ(groups.tripleTech, row.triple) << int(row.type);
    }
}

TEST(DeviceEditorRules, MultiSelectionNarrowsTabsAndGroups)
{
    TTestPanel panel(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QStringLiteral("1.12"));
    TZRLoopDevice *woj = PlaceDevice(panel, dtWOJ520, "1.12", 1);
    TZRLoopDevice *wok = PlaceDevice(panel, dtWOK520, "1.12", 2);
    // A multi-selection keeps a tab or group only when every selected device has it. The WOK520
    // alone has three input tabs; paired with the WOJ520 only the first remains.
    SDeviceEditorLayout layout = ComposeDeviceEditor({woj, wok}, &panel);
    EXPECT_EQ(layout.inTab, (std::array<bool, 4>{true, false, false, false})) << "one of them lacks input 2";
    EXPECT_EQ(layout.outTab, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_FALSE(layout.oppo) << "the OPPO role needs a single device";

    // A detector among modules: no channel tab at all, no processing (only detectors have it).
    TZRLoopDevice *detector = PlaceDevice(panel, dt533PH, "1.12", 3);
    // Mixing a detector with a module drops both the module's channel tabs and the detector's
    // groups.
    layout = ComposeDeviceEditor({woj, detector}, &panel);
    EXPECT_EQ(layout.inTab, (std::array<bool, 4>{}));
    EXPECT_FALSE(layout.processing);
    EXPECT_FALSE(layout.heat);

    // Two NUF520: no OPPO group.
    TZRLoopDevice *nuf1 = PlaceDevice(panel, dtNUF520, "1.12", 4);
    TZRLoopDevice *nuf2 = PlaceDevice(panel, dtNUF520, "1.12", 5);
    // One NUF520 shows the OPPO group, but two of the same type lose it.
    EXPECT_TRUE(ComposeDeviceEditor({nuf1}, &panel).oppo);
    EXPECT_FALSE(ComposeDeviceEditor({nuf1, nuf2}, &panel).oppo);

    // Sounders of the two volume scales: the volume heading goes; a sounder without beacon
    // drops the beacon heading.
    TZRLoopDevice *vota = PlaceDevice(panel, dtVOTA5xx, "1.12", 6);
    TZRLoopDevice *sb = PlaceDevice(panel, dtZR351SB, "1.12", 7);
    TZRLoopDevice *vote = PlaceDevice(panel, dtVOTE5xx, "1.12", 8);
    // The headings depend on the mix of sounder types: VOTE5xx alone keeps the beacon heading, and
    // adding a VOTA5xx removes it.
    layout = ComposeDeviceEditor({vota, sb}, &panel);
    EXPECT_TRUE(layout.sounder);
    EXPECT_FALSE(layout.volumeLabel);
    EXPECT_FALSE(layout.beaconLabel);
    layout = ComposeDeviceEditor({vote, vota}, &panel);
    EXPECT_TRUE(layout.volumeLabel);
    EXPECT_FALSE(layout.beaconLabel);
    EXPECT_TRUE(ComposeDeviceEditor({vote}, &panel).beaconLabel);
}

TEST(DeviceEditorRules, NewerOptionsFollowTheGate)
{
    struct SCase
    {
        Epanel_Variant variant;
        Epanel_Type type;
        const char *firmware;
        int events;
        bool usePanelSettings;
        bool remoteLed;
    };
    // Three sounder events and the panel settings option come with the newer-options gate: ZR652
    // from 1.12, ZR687 L from 1.0, never for ZR674 UL. Otherwise the sounder has one event.
    const SCase cases[] = {
        {Epanel_Variant::pvZR652H, Epanel_Type::ptZR652, "1.11", 1, false, false},
        {Epanel_Variant::pvZR652H, Epanel_Type::ptZR652, "1.12.0", 3, true, true},
        {Epanel_Variant::pvZR674UL, Epanel_Type::ptZR674, "3.0", 1, false, false},
        {Epanel_Variant::pvZR687L, Epanel_Type::ptZR687, "1.0", 3, true, true},
    };
    for (const SCase &c : cases) {
        TTestPanel panel(c.type, c.variant, QString::fromLatin1(c.firmware));
        // The sounder and both detectors share one panel, each under its own number, so pairs of
        // them can be composed together.
        TZRLoopDevice *sounder = PlaceDevice(panel, dtVOTE5xx, c.firmware, 1);
        TZRLoopDevice *detector = PlaceDevice(panel, dt533PH, c.firmware, 2);
        TZRLoopDevice *other = PlaceDevice(panel, dt546P, c.firmware, 3);
        const SDeviceEditorLayout sounderLayout = ComposeDeviceEditor({sounder}, &panel);
        EXPECT_EQ(sounderLayout.sounderEvents, c.events) << c.firmware;
        EXPECT_EQ(sounderLayout.usePanelSettings, c.usePanelSettings) << c.firmware;
        // setAsNacFire is shown for this sounder whether or not the gate is open.
        EXPECT_TRUE(sounderLayout.setAsNacFire);
        // Every detector has a programmable remote indicator.
        EXPECT_EQ(ComposeDeviceEditor({detector, other}, &panel).remoteLedTab, c.remoteLed) << c.firmware;
        EXPECT_FALSE(ComposeDeviceEditor({detector, sounder}, &panel).remoteLedTab) << "the sounder has none";
    }
}

TEST(DeviceEditorRules, BeaconLevelsOfTheSounderEvents)
{
    TTestPanel panel(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QStringLiteral("1.14"));
    struct SCase
    {
        ELoopDevice_Type type;
        int levels;
    };
    // Each sounder type's own value serves as its number, keeping the devices distinct on the one
    // panel. Levels run from 0 for the VOTA5xx to 2 for the AVR and AVB types.
    for (const SCase &c : {SCase{dtZR355AVR, 2}, SCase{dtVOTE5xx, 1}, SCase{dtVOTA5xx, 0}, SCase{dtZR351AVB, 2}}) {
        auto *sounder = PlaceDevice<TZROutModDevice>(panel, c.type, "1.14", static_cast<uint16_t>(int(c.type)));
        // The typed placement must succeed before the level is read through the pointer.
        ASSERT_NE(sounder, nullptr) << int(c.type);
        EXPECT_EQ(SounderBeaconLevels(*sounder), c.levels) << GetDeviceTypeString(c.type).toStdString();
    }
}

TEST(DeviceEditorRules, InputChannelGroupsAndChoices)
{
    TTestPanel panel(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QStringLiteral("1.12"));
    // Collects only programmable input channels. The detector's channels below are gathered
    // without that filter, since its sensing channel is what is being tested.
    auto inputs = [](TZRLoopDevice *device) {
        std::vector<TZRInputChannel *> channels;
        for (int i = 0; i < device->MAX_INP_CHANNELS(); ++i)
            if (TZRInputChannel *channel = device->GetInputChannel(i); channel && channel->IsProgrammable())
                channels.push_back(channel);
        return channels;
    };
    // A detector's sensing channel: nothing to edit here.
    TZRLoopDevice *detector = PlaceDevice(panel, dt533PH, "1.12", 1);
    std::vector<TZRInputChannel *> sensing;
    for (int i = 0; i < detector->MAX_INP_CHANNELS(); ++i)
        if (TZRInputChannel *channel = detector->GetInputChannel(i))
            sensing.push_back(channel);
    ASSERT_FALSE(sensing.empty());
    SInputChannelLayout layout = ComposeInputChannelEditor(sensing, &panel);
    // A detector's sensing channel shows none of the editable groups.
    EXPECT_FALSE(layout.general || layout.zones || layout.connection || layout.processing);

    TZRLoopDevice *nuk = PlaceDevice(panel, dtNUK520, "1.12", 2);
    layout = ComposeInputChannelEditor(inputs(nuk), &panel);
    EXPECT_FALSE(layout.general);
    EXPECT_TRUE(layout.zones && layout.processing && layout.connection);
    EXPECT_TRUE(layout.fast) << "ZR652 H at 1.12, every channel of a NUK520";
    TZRLoopDevice *nuf = PlaceDevice(panel, dtNUF520, "1.12", 3);
    std::vector<TZRInputChannel *> mixed = inputs(nuk);
    mixed.push_back(inputs(nuf).front());
    // One NUF520 channel among the NUK520 channels turns fast off for the whole set.
    EXPECT_FALSE(ComposeInputChannelEditor(mixed, &panel).fast);

    auto *ddm = PlaceDevice<TZRIOHAP520>(panel, dtHAP520, "1.12", 4);
    // The HAP520 is switched to a conventional connection first. In that configuration it shows
    // neither the warning nor the restorable choice.
    ddm->SetConfiguration(halvec::EInputConnection_Type::icctCONVENTIONAL);
    layout = ComposeInputChannelEditor(inputs(ddm), &panel);
    EXPECT_FALSE(layout.warning);
    EXPECT_FALSE(layout.restorable);
    TZRLoopDevice *nud = PlaceDevice(panel, dtNUD520, "1.12", 5);
    layout = ComposeInputChannelEditor(inputs(nud), &panel);
    EXPECT_FALSE(layout.warning);
    EXPECT_FALSE(layout.restorable);
    layout = ComposeInputChannelEditor(inputs(nuf), &panel);
    EXPECT_TRUE(layout.warning);
    EXPECT_TRUE(layout.restorable);

    // On a ZR652 H at 1.09 the NUF520 still offers the warning, but neither the restorable choice
    // nor fast.
    TTestPanel older(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QStringLiteral("1.09"));
    TZRLoopDevice *oldNuf = PlaceDevice(older, dtNUF520, "1.09", 1);
    layout = ComposeInputChannelEditor(inputs(oldNuf), &older);
    EXPECT_TRUE(layout.warning);
    EXPECT_FALSE(layout.restorable) << "below 1.10 on a ZR652";
    EXPECT_FALSE(layout.fast);
}

} // namespace
} // namespace zrc::test
