#pragma once

// Which parts of an output channel's settings the program offers for a channel on a given
// panel: by the kind of output, the device it belongs to, the panel's model and variant and
// the version of its main-controller firmware. Each rule is a table or one small function
// over plain facts, so the editor only reads them and the rules are checked without a window.

#include "family/zr_panel_info.h"

#include "platform/panel_enums.h"
#include "platform/version_number.h"

#include <array>
#include <cstdint>

namespace zrc {

class TZRLoopDevice;
class TZROutChannel;

// The panel as the output rules see it.
struct SOutputGatePanel
{
    halvec::Epanel_Type type = halvec::Epanel_Type::ptNONE;
    halvec::Epanel_Variant variant = halvec::Epanel_Variant::pvNONE;
    // 0.0.0.0 when the panel has no main-controller record.
    halvec::TVersionNumber mainFirmware;
};
SOutputGatePanel OutputGatePanelOf(const IZRPanelInfo &panel);

// One channel as the output rules see it.
struct SOutputGateChannel
{
    halvec::EOutput_Type outputType = halvec::EOutput_Type::otNONE;
    // Panel outputs only.
    halvec::EpanelOutput_Type panelOutputType = halvec::EpanelOutput_Type::potNONE;
    int terminal = 0;
    bool isSounderOut = false;
    int numZones = 0;
    // The device the channel belongs to; dtNONE for a panel output.
    halvec::ELoopDevice_Type deviceType = halvec::ELoopDevice_Type::dtNONE;
};
SOutputGateChannel OutputGateChannelOf(const TZROutChannel &channel);

// The loop device an output belongs to: the owner of a module or remote-indicator output, the
// owner of the base for a base output; null for a panel output.
TZRLoopDevice *DeviceOfOutput(const TZROutChannel &channel);

// The device sets the rules name.
const halvec::SLoopDeviceSet_Type &SounderSetDevices();
// Devices whose outputs cannot be disabled on their own.
const halvec::SLoopDeviceSet_Type &NoEnableDevices();
// Devices whose outputs never switch on when something is disabled.
const halvec::SLoopDeviceSet_Type &NoDisablementDevices();
// Modules that can serve the OPPO interface.
const halvec::SLoopDeviceSet_Type &OppoModuleDevices();

// The newer output features: ZR652 L and H from main firmware 1.12.x, ZR674 and ZR687 L and H
// from 1.0.x; the UL variants and the other models never.
bool OutputsNewFirmware(const SOutputGatePanel &panel);

enum class EOutEditorPart : uint8_t {
    General,
    Notes,
    PulseOn,
    Enabled,
    Zone3,
    Zone4,
    TpLoopColumn,
    TpChannelColumn,
    Silenceable,
    BackupPstn,
    ActiveOnDisablement,
    Monostable,
    SetAsNacFire,
    TimedWarning,
    UsePanelSettings,
    Count
};

// Whether the part shows for that channel on that panel. Over several channels a part shows
// only when it shows for each.
bool OutEditorPartShown(EOutEditorPart part, const SOutputGatePanel &panel, const SOutputGateChannel &channel);

// The activation matrix: rows are the scopes, columns the events.
enum EOutMatrixRow : uint8_t { omrZone, omrPanel, omrPoint, omrNetwork, omrCount };
enum EOutMatrixCol : uint8_t { omcAlarm, omcPreAlarm, omcWarning, omcFault, omcDblKnock, omcTest, omcCount };
using SOutMatrix = std::array<std::array<bool, omcCount>, omrCount>;

// Whether the cell is offered (and bound to the model) on that panel model.
bool OutMatrixCellShown(EOutMatrixRow row, EOutMatrixCol col, halvec::Epanel_Type panelType);

// Whether an alarm delay may be linked to an output switched on by these cells: some Alarm
// cell set and no other cell; on a ZR652 the panel alarm must be the only cell. Never for an
// output set as fire NAC.
bool LinkedDelayAllowed(halvec::Epanel_Type panelType, const SOutMatrix &cells, bool setAsNacFire);

} // namespace zrc
