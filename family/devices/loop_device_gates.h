#pragma once

// The panel models and firmware versions that change how a loop device is built or
// defaulted. Each gate is one table, so a new panel model or firmware is added in one place.

#include "family/zr_panel_info.h"

#include "platform/panel_enums.h"
#include "platform/version_number.h"

namespace zrc {

// Sounder-beacons of the 5xx and 9k ranges, and the base output of the beacons: the panel
// drives the sounder and the beacon as two outputs (otherwise as one combined output).
bool PanelDrivesSeparateBeacon(halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);
// The same for the VOTO models, which every ZR674 drives as two outputs.
bool PanelDrivesSeparateVotoBeacon(halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);

// The panel knows the newer sounder models (ZR351SB, ZR351Sx, ZR351AIB, ZR351AIx); below this
// gate a device of one of them is built as the older model its row names.
bool PanelTakesNewerSounderModels(halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion);

// The panel gives its sounders their sound settings: by variant and main-controller
// firmware. False for a panel that supplies no variant or has no main-controller record.
bool PanelSuppliesSoundSettings(const IZRPanelInfo &panel);

// Zones of the outputs of the input/output modules: 4 on the newer panels, 2 otherwise.
int ModuleOutputZones(halvec::Epanel_Type panelType);

} // namespace zrc
