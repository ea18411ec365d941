/*
 * Decides which tabs, option groups and controls the loop-device and input-channel editors show
 * for a selection. ComposeDeviceEditor starts with every group and control on and the channel tabs
 * on. Each device of the selection can only switch flags off, so the result is what all the
 * devices share. The input-channel composer first collects facts over all the channels, then
 * combines them with the firmware gates. The panel-dependent answers come from the gates in
 * loop_device_gates through DeviceEditorNewerOptions and InputWarningChoices.
 */
#include "family/devices/device_editor_rules.h"

#include "family/devices/loop_device_gates.h"
#include "family/devices/zr_call_point_device.h"
#include "family/devices/zr_detector_device.h"
#include "family/devices/zr_in_out_device.h"
#include "family/devices/zr_io_module_models.h"
#include "family/devices/zr_loop_device.h"
#include "family/devices/zr_out_mod_device.h"
#include "family/output_channel_rules.h"
#include "family/zr_input_channel.h"

#include "platform/model/mcu_firmware.h"

#include <algorithm>
#include <initializer_list>

namespace zrc {

using halvec::EInputChannel_Type;
using halvec::EInputConnection_Type;
using halvec::EInputFunctionMode_Type;
using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceBase_Type;
using halvec::Epanel_Type;
using enum halvec::ELoopDevice_Type;

namespace {

bool OneOf(ELoopDevice_Type type, std::initializer_list<ELoopDevice_Type> types)
{
    // This is a linear search of the listed types.
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The detection groups of the detector models; a group shows only when every detector of the
// selection offers it. The triple-technology models are edited through their own group alone.
struct SDetectionRow
{
    ELoopDevice_Type type;
    SDetectionGroups groups;
};

// The columns follow SDetectionGroups: heat, smoke, carbon monoxide, triple technology. A detector
// type missing from this table gets the struct's defaults from DetectionGroupsOf, so it narrows
// nothing.
constexpr SDetectionRow kDetectionRows[] = {
    {dt533PH, {true, true, false, false}},     {dt546P, {false, true, false, false}},
    {dt533H, {true, false, false, false}},     {dt533CH, {true, false, true, false}},
    {dt533PC, {false, false, false, true}},    {dtZR310PH, {true, true, false, false}},
    {dtZR310P, {false, true, false, false}},   {dtZR310H, {true, false, false, false}},
    {dtZR310PC, {false, false, false, false}}, {dt574PH, {true, true, false, false}},
    {dt574P, {false, true, false, false}},     {dt574H, {true, false, false, false}},
    {dt574PC, {false, false, false, true}},
};

// The two volume scales of the sounders; a selection mixing them shows no volume heading.
enum class EVolumeScale : uint8_t { None, A, B };

EVolumeScale VolumeScaleOf(ELoopDevice_Type type)
{
    // A type in neither list has no scale. Only two devices with different, non-None scales clear
    // the volume label.
    if (OneOf(type, {dtVOTA5xx, dtVOTE5xx, dtVOTO520, dtVOTO589, dtZR351Sx, dtZR351AIx, dtZR351AVx, dtZR355AVR}))
        return EVolumeScale::A;
    if (OneOf(type, {dtVOTI9k, dtVOTE9k, dtVOTO9k, dtZR351SB, dtZR351AIB, dtZR351AVB, dtZR352AVB}))
        return EVolumeScale::B;
    return EVolumeScale::None;
}

// The sounders that have no beacon at all.
bool WithoutBeacon(ELoopDevice_Type type)
{
    return OneOf(type, {dtVOTA5xx, dtVOTI9k, dtZR351SB, dtZR351Sx});
}

bool IsDetectorOrCallPoint(const TZRLoopDevice &device)
{
    // These are runtime type checks, so any subclass of either class also counts.
    return dynamic_cast<const TZRDetectorDevice *>(&device) || dynamic_cast<const TZRCallPointDevice *>(&device);
}

bool HasProgrammableInput(const TZRLoopDevice &device, int idx)
{
    // The index is checked against the channel count before the lookup, and a missing channel
    // reads as not programmable.
    const TZRInputChannel *channel = idx < device.MAX_INP_CHANNELS() ? device.GetInputChannel(idx) : nullptr;
    return channel && channel->IsProgrammable();
}

bool HasProgrammableOutput(const TZRLoopDevice &device, int idx)
{
    const TZROutChannel *channel = idx < device.MAX_OUT_CHANNELS() ? device.GetOutputChannel(idx) : nullptr;
    return channel && channel->IsProgrammable();
}

bool BaseOutputEditable(const TZRLoopDevice &device)
{
    const TZRDeviceBaseOut *out = device.BaseOutput();
    // The base output is editable only when the device needs a base, a sounder or relay base can
    // be fitted, and the output exists and is programmable.
    return device.needsAbase() &&
           (device.AvailableBases().Contains(ELoopDeviceBase_Type::btSOUNDER) ||
            device.AvailableBases().Contains(ELoopDeviceBase_Type::btRELAY)) &&
           out && out->IsProgrammable();
}

bool AtLeast(const halvec::TVersionNumber &version, const char *minimum)
{
    // The comparison is inclusive: firmware exactly at the minimum, such as 1.10 against "1.10",
    // passes.
    return version.compareTo(halvec::TVersionNumber(QString::fromLatin1(minimum))) >= 0;
}

bool IsSounderWithEvents(const TZRLoopDevice &device)
{
    const auto *sounder = dynamic_cast<const TZROutModDevice *>(&device);
    // A GEX520 is excluded even when it reports being a sounder.
    return sounder && sounder->isSounder() && device.DeviceType() != dtGEX520;
}

} // namespace

bool DeviceEditorNewerOptions(const IZRPanelInfo &panel)
{
    // The same variants and firmware that give the sounders the panel's sound settings.
    return PanelSuppliesSoundSettings(panel);
}

bool InputWarningChoices(const IZRPanelInfo &panel)
{
    const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    // A panel without a main-controller firmware record never offers the warning choices. The
    // panel variant is not consulted here.
    if (!main)
        return false;
    switch (panel.PanelType()) {
    case Epanel_Type::ptZR652:
        return AtLeast(main->Version(), "1.10");
    case Epanel_Type::ptZR674:
    case Epanel_Type::ptZR687:
        return AtLeast(main->Version(), "1.0");
    default:
        return false;
    }
}

bool IsNacFireSounder(ELoopDevice_Type type)
{
    // The sounders whose outputs may stand for the panel's fire NAC output are the sounder set of
    // the output rules: one table, so the editor and the output rules never disagree.
    return SounderSetDevices().Contains(type);
}

int SounderBeaconLevels(const TZROutModDevice &device)
{
    if (!device.isBeacon())
        return 0;
    // Only beacon sounders reach this point. The four listed models report 2 levels and every
    // other beacon reports 1.
    return OneOf(device.DeviceType(), {dtZR351AVB, dtZR352AVB, dtZR351AVx, dtZR355AVR}) ? 2 : 1;
}

int OutputTabImage(uint8_t mode)
{
    // The mode is the OR of every selected device's output on that tab. A sounder on one device
    // and a beacon on another give 3, which maps to 80. A mix that includes omOther, such as 5, or
    // mode 0 falls to the default 82.
    switch (mode) {
    case omSounder:
        return 53;
    case omBeacon:
        return 81;
    case omSounder | omBeacon:
        return 80;
    case omOther:
        return 19;
    default:
        return 82;
    }
}

SDetectionGroups DetectionGroupsOf(ELoopDevice_Type type)
{
    // The first matching row wins, found by a linear scan.
    for (const SDetectionRow &row : kDetectionRows)
        if (row.type == type)
            return row.groups;
    return {};
}

bool IsSensingInput(EInputChannel_Type type)
{
    return type == EInputChannel_Type::ictSMOKE || type == EInputChannel_Type::ictHEAT ||
           type == EInputChannel_Type::ictCARBON_MONOXIDE || type == EInputChannel_Type::ictANALOG;
}

SDeviceEditorLayout ComposeDeviceEditor(const std::vector<TZRLoopDevice *> &devices, const IZRPanelInfo *panel)
{
    SDeviceEditorLayout layout;
    const bool newer = panel && DeviceEditorNewerOptions(*panel);
    // The event count is set before the empty check, so an empty selection still gets it. An empty
    // selection returns with all channel tabs off and all groups on.
    layout.sounderEvents = newer ? 3 : 1;
    if (devices.empty())
        return layout;

    // Channel tabs.
    layout.inTab.fill(true);
    layout.outTab.fill(true);
    layout.baseTab = true;
    // The remote-LED tab can only survive when the newer options apply. Each device must then also
    // have a programmable remote LED output.
    layout.remoteLedTab = newer;
    for (const TZRLoopDevice *device : devices) {
        const TZRRemoteLedOut *led = device->RemoteLedOutput();
        layout.remoteLedTab = layout.remoteLedTab && led && led->IsProgrammable();
        layout.baseTab = layout.baseTab && BaseOutputEditable(*device);
        // Detectors and call points clear every input and output tab, whatever channels they
        // report.
        const bool noChannels = IsDetectorOrCallPoint(*device);
        for (int n = 0; n < 4; ++n) {
            layout.inTab[n] = layout.inTab[n] && !noChannels && HasProgrammableInput(*device, n);
            layout.outTab[n] = layout.outTab[n] && !noChannels && HasProgrammableOutput(*device, n);
            // outputMode is built up for every device that has the channel, whether or not its tab
            // ends up shown.
            const TZROutChannel *out = n < device->MAX_OUT_CHANNELS() ? device->GetOutputChannel(n) : nullptr;
            if (!out)
                continue;
            if (out->IsSounderOut())
                layout.outputMode[n] |= omSounder;
            if (out->IsBeaconOut())
                layout.outputMode[n] |= omBeacon;
            if (!out->IsSounderOut() && !out->IsBeaconOut())
                layout.outputMode[n] |= omOther;
        }
    }

    // Groups.
    const ELoopDevice_Type firstType = devices.front()->DeviceType();
    for (const TZRLoopDevice *device : devices) {
        const ELoopDevice_Type type = device->DeviceType();
        const bool detector = dynamic_cast<const TZRDetectorDevice *>(device) != nullptr;
        if (OneOf(type, {dtGEW520, dtGEW533}))
            layout.standard = false;
        if (!detector)
            layout.processing = false;
        if (!device->needsAbase())
            layout.base = false;
        // Detection groups are intersected over the detectors, and any device that is not a
        // detector clears all three.
        if (detector) {
            const SDetectionGroups groups = DetectionGroupsOf(type);
            layout.heat = layout.heat && groups.heat;
            layout.smoke = layout.smoke && groups.smoke;
            layout.carbonMonoxide = layout.carbonMonoxide && groups.carbonMonoxide;
        } else {
            layout.heat = layout.smoke = layout.carbonMonoxide = false;
        }
        // Triple technology shows only when every device is a 533PC or a 574PC.
        if (!OneOf(type, {dt533PC, dt574PC}))
            layout.tripleTech = false;
        // Any device that is not a door module hides door control. Door monitoring is hidden only
        // by a door module set to a different input function mode.
        if (const auto *door = dynamic_cast<const TZRIOHAT520 *>(device)) {
            if (door->InputFunctionMode() != EInputFunctionMode_Type::ifmDOOR_MONITORING)
                layout.doorMonitoring = false;
        } else {
            layout.doorControl = false;
        }
        if (const auto *ddm = dynamic_cast<const TZRIOHAP520 *>(device)) {
            // Where the inhibitions are offered is not settled: never for now.
            layout.ddmInhibit = false;
            // A conventional DDM keeps DDM alarm verification and alarm verification but hides the
            // threshold set. A non-conventional DDM does the reverse. The reset period needs both
            // conventional wiring and active alarm verification.
            const bool conventional = ddm->Configuration() == EInputConnection_Type::icctCONVENTIONAL;
            if (!conventional)
                layout.ddmAlarmVerification = false;
            if (conventional)
                layout.thresholdSet = false;
            if (!conventional)
                layout.alarmVerification = false;
            if (!conventional || !ddm->AlarmVerificationActive)
                layout.resetPeriod = false;
        } else {
            layout.ddm = layout.ddmInhibit = layout.ddmAlarmVerification = false;
        }
        if (!IsSounderWithEvents(*device))
            layout.sounder = false;
        // Beacon mode shows only when every device is a GEW520 or GEW533.
        if (!OneOf(type, {dtGEW520, dtGEW533}))
            layout.beaconMode = false;
        // OPPO is offered only for a single selected device whose model has the capability.
        if (!device->Model().Has(mfOppoCapable) || devices.size() != 1)
            layout.oppo = false;

        // Controls.
        if (!device->hasALed())
            layout.blinkingLed = false;
        if (device->numZones() == 0)
            layout.zone = false;
        if (!device->Model().Has(mfOwnSupply))
            layout.extPower = false;
        if (device->AvailableSubtypes().IsEmpty())
            layout.subtype = false;
        if (!IsNacFireSounder(type))
            layout.setAsNacFire = false;
        // Using the panel settings needs both a NAC fire sounder and the newer options.
        if (!IsNacFireSounder(type) || !newer)
            layout.usePanelSettings = false;
        const EVolumeScale scale = VolumeScaleOf(type);
        // Example: a first device of scale A and a device of scale B hide the label. If the first
        // device has no scale, any device with a scale hides it.
        if (scale != EVolumeScale::None && scale != VolumeScaleOf(firstType))
            layout.volumeLabel = false;
        if (WithoutBeacon(type))
            layout.beaconLabel = false;
    }
    return layout;
}

SInputChannelLayout ComposeInputChannelEditor(const std::vector<TZRInputChannel *> &channels,
                                              const IZRPanelInfo *panel)
{
    SInputChannelLayout layout;
    bool nud = false;
    bool ddm = false;
    bool ddmConventional = false;
    bool allNuk = true;
    for (const TZRInputChannel *channel : channels) {
        const bool sensing = IsSensingInput(channel->InputType());
        const auto *device = dynamic_cast<const TZRLoopDevice *>(channel->Parent());
        // A channel whose parent is not a loop device gets dtNONE. No NUK or NUD check matches
        // that type, and no DDM check can match it either.
        const ELoopDevice_Type type = device ? device->DeviceType() : dtNONE;
        if (sensing || type == dtNUK520)
            layout.general = false;
        if (sensing || channel->NumZones() == 0)
            layout.zones = false;
        if (sensing)
            layout.connection = layout.processing = false;
        nud = nud || type == dtNUD520;
        if (const auto *module = dynamic_cast<const TZRIOHAP520 *>(device)) {
            ddm = true;
            ddmConventional = ddmConventional || module->Configuration() == EInputConnection_Type::icctCONVENTIONAL;
        }
        allNuk = allNuk && type == dtNUK520;
    }
    const bool warningFirmware = panel && InputWarningChoices(*panel);
    // Warning is hidden by any NUD520 channel, by any DDM channel on firmware without the warning
    // choices, and by any conventional DDM channel. Example: one non-conventional DDM on a ZR674
    // with main firmware 1.0 keeps it.
    layout.warning = !nud && !(ddm && !warningFirmware) && !(ddm && ddmConventional);
    // Unlike warning, the restorable choice always needs the firmware gate, even when there is no
    // DDM.
    layout.restorable = warningFirmware && !nud && !(ddm && ddmConventional);
    // With no channels, allNuk stays true and fast depends only on the panel.
    layout.fast = panel && DeviceEditorNewerOptions(*panel) && allNuk;
    return layout;
}

} // namespace zrc
