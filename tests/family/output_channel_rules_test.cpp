/*
 * Tests the rules that decide what the output-channel editor shows. These cover which editor parts
 * appear for a given panel and channel, which matrix cells appear per panel type, when a linked
 * delay is allowed, how the special device sets relate, and which facts are taken from real model
 * objects. Most tests build plain SOutputGatePanel and SOutputGateChannel values through the local
 * helpers, so the rules run without any panel model. Only FactsOfRealChannels builds a real panel
 * and loop devices, to check that OutputGatePanelOf, OutputGateChannelOf and DeviceOfOutput feed
 * the rules the same facts the helpers assume.
 */
#include "family/output_channel_rules.h"

#include "tests/family/panel_test_util.h"

#include "family/devices/zr_loop_device.h"
#include "family/devices/zr_loop_device_factory.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// The L, H and UL variants of each of the three families map to that family's panel type. Any
// other variant, such as pvZR643 or pvZR648, falls to ptZR640, which is why NewerFirmwareByVariant
// expects false for pvZR643. The firmware text is parsed into a TVersionNumber, so the cases can
// use two, three or four parts.
SOutputGatePanel Panel(Epanel_Variant variant, const char *firmware)
{
    SOutputGatePanel panel;
    switch (variant) {
    case Epanel_Variant::pvZR652L:
    case Epanel_Variant::pvZR652H:
    case Epanel_Variant::pvZR652UL: panel.type = Epanel_Type::ptZR652; break;
    case Epanel_Variant::pvZR674L:
    case Epanel_Variant::pvZR674H:
    case Epanel_Variant::pvZR674UL: panel.type = Epanel_Type::ptZR674; break;
    case Epanel_Variant::pvZR687L:
    case Epanel_Variant::pvZR687H:
    case Epanel_Variant::pvZR687UL: panel.type = Epanel_Type::ptZR687; break;
    default: panel.type = Epanel_Type::ptZR640; break;
    }
    panel.variant = variant;
    panel.mainFirmware = TVersionNumber(QString::fromLatin1(firmware));
    return panel;
}

// Builds a panel-terminal channel with four zones. The other fields keep SOutputGateChannel's
// defaults.
SOutputGateChannel PanelOut(EpanelOutput_Type kind, int terminal)
{
    SOutputGateChannel c;
    c.outputType = EOutput_Type::otPANEL;
    c.panelOutputType = kind;
    c.terminal = terminal;
    c.numZones = 4;
    return c;
}

// Builds a device channel with two zones. The four-versus-two contrast with PanelOut is what the
// Zone3 and Zone4 cases turn on.
SOutputGateChannel DeviceOut(EOutput_Type kind, ELoopDevice_Type device, bool sounderOut = false)
{
    SOutputGateChannel c;
    c.outputType = kind;
    c.deviceType = device;
    c.isSounderOut = sounderOut;
    c.numZones = 2;
    return c;
}

// The terminals follow what OutputGateChannelOf reports for a real panel: SC2, the panel's output
// slot 1, has terminal 2, and SC1 is given terminal 0.
const SOutputGateChannel kSc2 = PanelOut(EpanelOutput_Type::potNAC, 2);
const SOutputGateChannel kSc1 = PanelOut(EpanelOutput_Type::potNAC, 0);
const SOutputGateChannel kOc1 = PanelOut(EpanelOutput_Type::potOC, 1);
const SOutputGateChannel kOc2 = PanelOut(EpanelOutput_Type::potOC, 2);
const SOutputGateChannel kRelay = PanelOut(EpanelOutput_Type::potDRY_RELAY, 1);
const SOutputGateChannel kBase = DeviceOut(EOutput_Type::otBASE, ELoopDevice_Type::dt533PH);
const SOutputGateChannel kRemoteLed = DeviceOut(EOutput_Type::otREMOTE_LED, ELoopDevice_Type::dt533PH);
const SOutputGateChannel kModule = DeviceOut(EOutput_Type::otOUTPUT_MODULE, ELoopDevice_Type::dtWOK520);
const SOutputGateChannel kIoModule = DeviceOut(EOutput_Type::otMULTI_IO_MODULE, ELoopDevice_Type::dtWOK520);
// This and the next channel differ only in isSounderOut, so the pulse cases isolate that flag on
// the same ZR351AVB device.
const SOutputGateChannel kSounderOut = DeviceOut(EOutput_Type::otOUTPUT_MODULE, ELoopDevice_Type::dtZR351AVB, true);
const SOutputGateChannel kBeaconOut = DeviceOut(EOutput_Type::otOUTPUT_MODULE, ELoopDevice_Type::dtZR351AVB, false);
// HAS520 is marked as not a sounder output, yet the cases expect pulse and timed warning for it.
// Those parts are shown for it on any channel.
const SOutputGateChannel kHas520 = DeviceOut(EOutput_Type::otMULTI_IO_MODULE, ELoopDevice_Type::dtHAS520, false);
const SOutputGateChannel kGew520 = DeviceOut(EOutput_Type::otOUTPUT_MODULE, ELoopDevice_Type::dtGEW520);

} // namespace

// Each row: a part, a panel variant and main firmware, a channel, and whether the part shows.
TEST(OutputChannelRules, PartsShownByVariantFirmwareAndChannel)
{
    // One row of the visibility table. name labels a failure, and shown is the expected result of
    // OutEditorPartShown.
    struct Case
    {
        const char *name;
        EOutEditorPart part;
        Epanel_Variant variant;
        const char *firmware;
        SOutputGateChannel channel;
        bool shown;
    };
    using P = EOutEditorPart;
    using V = Epanel_Variant;
    // Worked edges: a ZR652 base shows General at "1.12.0" but not at "1.11.9". A UL base stays
    // hidden even at "9.0", so the UL check wins over the version. For active on disablement, OC1
    // joins SC2 only from "1.10.0", but a UL panel keeps that general rule.
    const Case cases[] = {
        // The general group: never for module and remote-indicator outputs; for base outputs
        // only from the newer firmware and never on UL panels.
        {"panel output, general", P::General, V::pvZR652L, "1.9.0", kOc1, true},
        {"module output, general", P::General, V::pvZR652L, "1.14.0", kModule, false},
        {"remote LED, general", P::General, V::pvZR687H, "1.0.2", kRemoteLed, false},
        {"multi-I/O output, general", P::General, V::pvZR687H, "1.0.2", kIoModule, true},
        {"ZR652 base below 1.12", P::General, V::pvZR652H, "1.11.9", kBase, false},
        {"ZR652 base from 1.12", P::General, V::pvZR652H, "1.12.0", kBase, true},
        {"ZR674 base below 1.0", P::General, V::pvZR674L, "0.9.9", kBase, false},
        {"ZR674 base from 1.0", P::General, V::pvZR674L, "1.0.0", kBase, true},
        {"UL base, whatever the firmware", P::General, V::pvZR687UL, "9.0", kBase, false},
        // Notes only for remote indicators.
        {"remote LED notes", P::Notes, V::pvZR652L, "1.14", kRemoteLed, true},
        {"base notes", P::Notes, V::pvZR652L, "1.14", kBase, false},
        // Pulse options: the SC2 terminal and sounder outputs, with the newer firmware only.
        {"SC2 pulse, ZR652 1.12.x", P::PulseOn, V::pvZR652L, "1.12.3", kSc2, true},
        {"SC2 pulse, ZR652 1.11", P::PulseOn, V::pvZR652L, "1.11.9", kSc2, false},
        {"SC2 pulse, UL never", P::PulseOn, V::pvZR652UL, "1.14", kSc2, false},
        {"SC1 pulse", P::PulseOn, V::pvZR652L, "1.14", kSc1, false},
        {"sounder output pulse, ZR687 1.0", P::PulseOn, V::pvZR687L, "1.0.1", kSounderOut, true},
        {"beacon output pulse", P::PulseOn, V::pvZR687L, "1.0.1", kBeaconOut, false},
        {"HAS520 any channel pulse", P::PulseOn, V::pvZR674H, "1.0", kHas520, true},
        // Timed warning: the same places, HAS520 on any channel.
        {"SC2 timed warning", P::TimedWarning, V::pvZR652H, "1.12.0", kSc2, true},
        {"OC1 timed warning", P::TimedWarning, V::pvZR652H, "1.14", kOc1, false},
        {"sounder output timed warning", P::TimedWarning, V::pvZR674L, "1.0", kSounderOut, true},
        {"HAS520 timed warning", P::TimedWarning, V::pvZR674L, "1.0", kHas520, true},
        {"sounder output, old firmware", P::TimedWarning, V::pvZR652L, "1.10", kSounderOut, false},
        // Enabling: not for the sounders that are always enabled.
        {"HAS520 enable", P::Enabled, V::pvZR652L, "1.14", kHas520, false},
        {"ZR351AVB enable", P::Enabled, V::pvZR652L, "1.14", kSounderOut, false},
        {"WOK520 enable", P::Enabled, V::pvZR652L, "1.14", kModule, true},
        // Zones 3 and 4 follow the channel's zone count.
        {"four zones, third", P::Zone3, V::pvZR652L, "1.14", kOc1, true},
        {"two zones, third", P::Zone3, V::pvZR652L, "1.14", kModule, false},
        {"two zones, fourth", P::Zone4, V::pvZR652L, "1.14", kModule, false},
        // Trigger points: the loop column only on the ZR687; the channel column never.
        {"loop column ZR687", P::TpLoopColumn, V::pvZR687H, "1.0", kOc1, true},
        {"loop column ZR674", P::TpLoopColumn, V::pvZR674H, "1.0", kOc1, false},
        {"loop column ZR652", P::TpLoopColumn, V::pvZR652H, "1.14", kOc1, false},
        {"channel column", P::TpChannelColumn, V::pvZR687H, "1.0", kOc1, false},
        // Flags.
        {"silenceable remote LED", P::Silenceable, V::pvZR652L, "1.14", kRemoteLed, false},
        {"silenceable base", P::Silenceable, V::pvZR652L, "1.14", kBase, true},
        {"backup PSTN OC1", P::BackupPstn, V::pvZR652L, "1.14", kOc1, true},
        {"backup PSTN OC2", P::BackupPstn, V::pvZR652L, "1.14", kOc2, false},
        {"backup PSTN relay", P::BackupPstn, V::pvZR652L, "1.14", kRelay, false},
        {"AOD below 1.10: SC2 only", P::ActiveOnDisablement, V::pvZR652L, "1.9.9", kSc2, true},
        {"AOD below 1.10: OC1 hidden", P::ActiveOnDisablement, V::pvZR652L, "1.9.9", kOc1, false},
        {"AOD from 1.10: OC1", P::ActiveOnDisablement, V::pvZR652L, "1.10.0", kOc1, true},
        {"AOD from 1.10: base hidden", P::ActiveOnDisablement, V::pvZR652L, "1.10.0", kBase, false},
        {"AOD: GEW520 hidden", P::ActiveOnDisablement, V::pvZR674H, "1.0", kGew520, false},
        {"AOD: sounder hidden", P::ActiveOnDisablement, V::pvZR674H, "1.0", kSounderOut, false},
        {"AOD: WOK520 module", P::ActiveOnDisablement, V::pvZR674H, "1.0", kModule, true},
        {"AOD: UL keeps the general rule", P::ActiveOnDisablement, V::pvZR652UL, "1.0", kOc1, true},
        {"monostable remote LED, L", P::Monostable, V::pvZR652L, "1.14", kRemoteLed, false},
        {"monostable remote LED, ZR643", P::Monostable, V::pvZR643, "1.0", kRemoteLed, true},
        {"monostable remote LED, UL", P::Monostable, V::pvZR674UL, "1.0", kRemoteLed, true},
        {"NAC fire SC2", P::SetAsNacFire, V::pvZR652L, "1.9", kSc2, true},
        {"NAC fire OC1", P::SetAsNacFire, V::pvZR652L, "1.14", kOc1, false},
        {"NAC fire base, 1.11", P::SetAsNacFire, V::pvZR652L, "1.11.9.9", kBase, false},
        {"NAC fire base, 1.12", P::SetAsNacFire, V::pvZR652L, "1.12.0.0", kBase, true},
        {"NAC fire base, ZR687 1.0", P::SetAsNacFire, V::pvZR687H, "1.0.0.0", kBase, true},
        {"NAC fire base, UL", P::SetAsNacFire, V::pvZR652UL, "1.14", kBase, false},
        {"NAC fire SC2, UL", P::SetAsNacFire, V::pvZR674UL, "1.0", kSc2, true},
        {"NAC fire OC1, ZR643: no rule", P::SetAsNacFire, V::pvZR643, "1.0", kOc1, true},
        {"as general options SC1", P::UsePanelSettings, V::pvZR652H, "1.12.1", kSc1, true},
        {"as general options OC1", P::UsePanelSettings, V::pvZR652H, "1.12.1", kOc1, false},
        {"as general options, old", P::UsePanelSettings, V::pvZR652H, "1.11", kSc2, false},
        {"as general options, UL", P::UsePanelSettings, V::pvZR687UL, "1.0", kSc2, false},
    };
    // SCOPED_TRACE tags each failure with the case name. EXPECT rather than ASSERT lets every row
    // run and report.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutEditorPartShown(c.part, Panel(c.variant, c.firmware), c.channel), c.shown);
    }
}

// Worked thresholds: a ZR652 passes from 1.12 ("1.11.99" fails, "1.12.0" passes), and a ZR674 or
// ZR687 passes from 1.0 ("0.99" fails). UL variants and the ZR640 family fail whatever the number,
// as "1.5" and "9.9" show.
TEST(OutputChannelRules, NewerFirmwareByVariant)
{
    struct Case
    {
        Epanel_Variant variant;
        const char *firmware;
        bool passes;
    };
    const Case cases[] = {
        {Epanel_Variant::pvZR652L, "1.12.0", true},  {Epanel_Variant::pvZR652H, "1.14.15", true},
        {Epanel_Variant::pvZR652L, "1.11.99", false}, {Epanel_Variant::pvZR652UL, "1.14", false},
        {Epanel_Variant::pvZR674L, "1.0.0", true},   {Epanel_Variant::pvZR687H, "0.99", false},
        {Epanel_Variant::pvZR687UL, "1.5", false},   {Epanel_Variant::pvZR643, "9.9", false},
    };
    for (const Case &c : cases) {
        // The variant enum is printed as its integer value in the trace.
        SCOPED_TRACE(std::string(c.firmware) + " variant " + std::to_string(int(c.variant)));
        EXPECT_EQ(OutputsNewFirmware(Panel(c.variant, c.firmware)), c.passes);
    }
}

// Checks by panel type: the zone row shows every column. The panel, point and network rows never
// show double knock or test, and always show fault. Alarm, pre-alarm and warning show on the panel
// row for all three types, but on the network row only off the ZR652.
TEST(OutputChannelRules, MatrixCellsByPanelModel)
{
    for (Epanel_Type type : {Epanel_Type::ptZR652, Epanel_Type::ptZR674, Epanel_Type::ptZR687}) {
        SCOPED_TRACE(int(type));
        // The columns are walked by integer up to the omcCount sentinel and cast back to the enum.
        for (int col = 0; col < omcCount; ++col)
            EXPECT_TRUE(OutMatrixCellShown(omrZone, EOutMatrixCol(col), type));
        for (EOutMatrixRow row : {omrPanel, omrPoint, omrNetwork}) {
            EXPECT_FALSE(OutMatrixCellShown(row, omcDblKnock, type));
            EXPECT_FALSE(OutMatrixCellShown(row, omcTest, type));
            EXPECT_TRUE(OutMatrixCellShown(row, omcFault, type));
        }
        const bool zr652 = type == Epanel_Type::ptZR652;
        for (EOutMatrixCol col : {omcAlarm, omcPreAlarm, omcWarning}) {
            EXPECT_TRUE(OutMatrixCellShown(omrPanel, col, type));
            EXPECT_EQ(OutMatrixCellShown(omrNetwork, col, type), !zr652);
        }
    }
}

// The linked delay needs at least one alarm cell and nothing else checked, and the channel must
// not be a fire NAC. On a ZR652 only the panel row's alarm qualifies, so a zone alarm there
// refuses it, alone or with the panel alarm. A pre-alarm alone refuses it on any type.
TEST(OutputChannelRules, LinkedDelayOnlyWithAlarmCellsAlone)
{
    struct Case
    {
        const char *name;
        Epanel_Type type;
        std::vector<std::pair<EOutMatrixRow, EOutMatrixCol>> cells;
        bool nac;
        bool allowed;
    };
    const Case cases[] = {
        {"nothing checked", Epanel_Type::ptZR674, {}, false, false},
        {"ZR652 panel alarm alone", Epanel_Type::ptZR652, {{omrPanel, omcAlarm}}, false, true},
        {"ZR652 zone alarm", Epanel_Type::ptZR652, {{omrZone, omcAlarm}}, false, false},
        {"ZR652 panel and zone alarm", Epanel_Type::ptZR652, {{omrPanel, omcAlarm}, {omrZone, omcAlarm}}, false, false},
        {"ZR674 zone and point alarm", Epanel_Type::ptZR674, {{omrZone, omcAlarm}, {omrPoint, omcAlarm}}, false, true},
        {"ZR687 network alarm", Epanel_Type::ptZR687, {{omrNetwork, omcAlarm}}, false, true},
        {"an alarm and a warning", Epanel_Type::ptZR674, {{omrZone, omcAlarm}, {omrPanel, omcWarning}}, false, false},
        {"an alarm and a test", Epanel_Type::ptZR687, {{omrPanel, omcAlarm}, {omrZone, omcTest}}, false, false},
        {"pre-alarm alone", Epanel_Type::ptZR687, {{omrZone, omcPreAlarm}}, false, false},
        {"fire NAC", Epanel_Type::ptZR652, {{omrPanel, omcAlarm}}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The empty braces value-initialise every cell to false, so only the case's listed cells
        // are set. The matrix is indexed as [row][col].
        SOutMatrix cells{};
        for (const auto &[row, col] : c.cells)
            cells[row][col] = true;
        EXPECT_EQ(LinkedDelayAllowed(c.type, cells, c.nac), c.allowed);
    }
}

// Walks every device type below kLoopDeviceTypeCount and checks two containments: each sounder-set
// device is also in the no-disablement set, and each no-enable device is in the sounder set.
TEST(OutputChannelRules, DeviceSets)
{
    for (size_t t = 0; t < kLoopDeviceTypeCount; ++t) {
        const auto type = static_cast<ELoopDevice_Type>(t);
        if (SounderSetDevices().Contains(type)) {
            EXPECT_TRUE(NoDisablementDevices().Contains(type)) << t;
        }
        if (NoEnableDevices().Contains(type)) {
            EXPECT_TRUE(SounderSetDevices().Contains(type)) << t;
        }
    }
    // The exact set sizes 17, 12 and 20 are pinned, so adding or removing a device in any set
    // means updating these numbers.
    EXPECT_EQ(SounderSetDevices().Count(), 17u);
    EXPECT_EQ(NoEnableDevices().Count(), 12u);
    EXPECT_EQ(NoDisablementDevices().Count(), 20u);
    EXPECT_TRUE(OppoModuleDevices().Contains(ELoopDevice_Type::dtWOQ574));
}

// The facts come from the model: the kind, the terminal, and the device behind a device's
// output, through the base for a base output.
TEST(OutputChannelRules, FactsOfRealChannels)
{
    TPanelEnvironment environment;
    // ZR687H at 1.0.5 is at or above the ZR687 threshold of 1.0, so the gate built from it must
    // pass OutputsNewFirmware.
    std::unique_ptr<TZRPanel> panel = TZRStuffFactory::CreatePanel(nullptr, 0, Config(Epanel_Variant::pvZR687H, "1.0.5"));
    ASSERT_NE(panel, nullptr);
    const SOutputGatePanel gate = OutputGatePanelOf(*panel);
    EXPECT_EQ(gate.type, Epanel_Type::ptZR687);
    EXPECT_EQ(gate.variant, Epanel_Variant::pvZR687H);
    EXPECT_TRUE(OutputsNewFirmware(gate));

    // Output slot 1 is the SC2 terminal. As a panel output it reports terminal 2, no device type,
    // and no owning device.
    const SOutputGateChannel sc2 = OutputGateChannelOf(*panel->Output(1));
    EXPECT_EQ(sc2.outputType, EOutput_Type::otPANEL);
    EXPECT_EQ(sc2.panelOutputType, EpanelOutput_Type::potNAC);
    EXPECT_EQ(sc2.terminal, 2);
    EXPECT_EQ(sc2.deviceType, ELoopDevice_Type::dtNONE);
    EXPECT_EQ(DeviceOfOutput(*panel->Output(1)), nullptr);

    TZRLogicLoop *loop = panel->LogicLoop(0);
    ASSERT_NE(loop, nullptr);
    const TVersionNumber version = gate.mainFirmware;
    // The module is created for this panel's type and main firmware, then placed on loop 0. Its
    // first output channel must lead back to the placed device.
    std::unique_ptr<TZRLoopDevice> module =
        CreateLoopDevice("Module", loop, 4, 5, ELoopDevice_Type::dtWOK520, panel->PanelType(), version);
    TZRLoopDevice *placed = loop->AddDevice(module, 0);
    ASSERT_NE(placed, nullptr);
    TZROutChannel *out = placed->GetOutputChannel(0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(DeviceOfOutput(*out), placed);
    EXPECT_EQ(OutputGateChannelOf(*out).deviceType, ELoopDevice_Type::dtWOK520);

    std::unique_ptr<TZRLoopDevice> detector =
        CreateLoopDevice("Detector", loop, 6, 7, ELoopDevice_Type::dt533PH, panel->PanelType(), version);
    TZRLoopDevice *det = loop->AddDevice(detector, 0);
    ASSERT_NE(det, nullptr);
    // Not every detector build has a remote-LED output, so its checks run only when one exists.
    if (det->RemoteLedOutput()) {
        EXPECT_EQ(DeviceOfOutput(*det->RemoteLedOutput()), det);
        EXPECT_EQ(OutputGateChannelOf(*det->RemoteLedOutput()).outputType, EOutput_Type::otREMOTE_LED);
    }
    // A base with an output: its device is the base's owner.
    bool baseOutputSeen = false;
    // Tries each base the detector accepts until one gives a base output. SetBaseType changes the
    // detector's base on each pass, and the loop stops at the first base with an output.
    for (size_t b = 0; b < SLoopDeviceBaseSet_Type::kSize && !baseOutputSeen; ++b) {
        const auto base = static_cast<ELoopDeviceBase_Type>(b);
        if (!det->AvailableBases().Contains(base))
            continue;
        det->SetBaseType(base);
        if (const TZRDeviceBaseOut *baseOut = det->BaseOutput()) {
            baseOutputSeen = true;
            EXPECT_EQ(DeviceOfOutput(*baseOut), det);
            EXPECT_EQ(OutputGateChannelOf(*baseOut).outputType, EOutput_Type::otBASE);
            EXPECT_EQ(OutputGateChannelOf(*baseOut).deviceType, ELoopDevice_Type::dt533PH);
        }
    }
    // Without this the test would pass silently if no available base had an output.
    EXPECT_TRUE(baseOutputSeen) << "a detector base with an output";
}
