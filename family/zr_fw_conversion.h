#pragma once

// Moving the configuration of a ZR652, ZR674 or ZR687 to another main-controller firmware
// version: which moves a model allows, and the changes each makes (device types accepted,
// devices whose class depends on the firmware, options and outputs a version lacks, the ZR674
// and ZR687 zone count). The panel models call these from their own conversion operations.
//
// A conversion either completes or, when anything on the way throws, leaves the panel as it
// was and lets the exception through. Devices are re-created through a private buffer, never
// through the user's clipboard.

#include "family/zr_panel.h"

#include "platform/version_number.h"

namespace zrc {

// ZR652 L and H only.
bool CanConvertZR652ToFwVersion(const TZRPanel &panel, const halvec::TVersionNumber &newVersion);
void ConvertZR652ToFwVersion(TZRPanel &panel, const halvec::TVersionNumber &newVersion);

// ZR674 L and H, ZR687 L and H. The zones stay as they are unless their number changes
// (01.01 has 32, the later versions 128 on a ZR674 and 256 on a ZR687); then every zone is
// made anew with its defaults.
bool CanConvertZR674ToFwVersion(const TZRPanel &panel, const halvec::TVersionNumber &newVersion);
void ConvertZR674ToFwVersion(TZRPanel &panel, const halvec::TVersionNumber &newVersion);

} // namespace zrc
