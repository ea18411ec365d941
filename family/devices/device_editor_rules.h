#pragma once

// What the loop-device editor and the input-channel editor offer for a selection of devices:
// which channel tabs, option groups and controls a device type, model, panel variant and
// main-controller firmware give. The editors only read these answers; the answers come from
// the model rows where they say it (own supply, OPPO capability, base, subtypes) and from the
// tables of the source file for the rest.

#include "family/zr_panel_info.h"

#include "platform/panel_enums.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zrc {

class TZRInputChannel;
class TZRLoopDevice;
class TZROutModDevice;

// The newer editor options: three sounder events, the remote-LED tab, "As General Options"
// and fast input processing. ZR652 L and H from main firmware 1.12, ZR674 and ZR687 L and H
// from 1.0; never the UL variants nor a panel without a variant.
bool DeviceEditorNewerOptions(const IZRPanelInfo &panel);

// The warning and restorable-warning choices of contact inputs: ZR652 from main firmware 1.10,
// ZR674 and ZR687 from 1.0, whatever the variant.
bool InputWarningChoices(const IZRPanelInfo &panel);

// The sounders whose outputs can be set as the panel's fire NAC output.
bool IsNacFireSounder(halvec::ELoopDevice_Type type);

// The sound events a sounder hands to its editors: beacon levels 0 without a beacon, 2 for
// the models with a high-intensity beacon, else 1.
int SounderBeaconLevels(const TZROutModDevice &device);

// Bits of an output tab's mode: the selection has sounder, beacon or other outputs there.
enum EOutputModeBit : uint8_t { omSounder = 1, omBeacon = 2, omOther = 4 };
// The tab picture of an output tab of that mode (20 x 20 list).
int OutputTabImage(uint8_t mode);

struct SDeviceEditorLayout
{
    // Channel tabs: shown when every device has the channel programmable, and none is a
    // detector or call point.
    std::array<bool, 4> inTab{};
    std::array<bool, 4> outTab{};
    std::array<uint8_t, 4> outputMode{};
    bool baseTab = false;
    bool remoteLedTab = false;
    // Sounder-event editors to build: 1, or 3 with the newer options.
    int sounderEvents = 1;

    // Option groups.
    bool standard = true;
    bool processing = true;
    bool base = true;
    bool heat = true;
    bool smoke = true;
    bool carbonMonoxide = true;
    bool tripleTech = true;
    bool doorControl = true;
    bool ddm = true;
    bool ddmInhibit = true;
    bool ddmAlarmVerification = true;
    bool sounder = true;
    bool beaconMode = true;
    bool oppo = true;

    // Controls inside the groups (read only while their group shows).
    bool blinkingLed = true;
    bool zone = true;
    bool extPower = true;
    bool subtype = true;
    bool setAsNacFire = true;
    bool usePanelSettings = true;
    bool doorMonitoring = true; // event, time, their labels and the tolerance
    bool thresholdSet = true;
    bool alarmVerification = true;
    bool resetPeriod = true;
    bool volumeLabel = true;
    bool beaconLabel = true;
};

// The layout for the devices (the first is the reference of a multi-selection) on that panel;
// null panel: no newer options. An empty selection shows every group and no channel tab.
SDeviceEditorLayout ComposeDeviceEditor(const std::vector<TZRLoopDevice *> &devices, const IZRPanelInfo *panel);

// The detection groups a detector type offers, before the others of the selection narrow them.
struct SDetectionGroups
{
    bool heat = true;
    bool smoke = true;
    bool carbonMonoxide = true;
    bool tripleTech = false;
};
SDetectionGroups DetectionGroupsOf(halvec::ELoopDevice_Type type);

struct SInputChannelLayout
{
    bool general = true;
    bool zones = true;
    bool connection = true;
    bool processing = true;
    bool warning = true;
    bool restorable = true;
    bool fast = false;
};

// The input-channel editor for those channels (the programmable ones count) on that panel.
SInputChannelLayout ComposeInputChannelEditor(const std::vector<TZRInputChannel *> &channels,
                                              const IZRPanelInfo *panel);

// Whether the digital input is a sensing channel (smoke, heat, CO or analogue), which the
// input-channel editor does not edit.
bool IsSensingInput(halvec::EInputChannel_Type type);

} // namespace zrc
