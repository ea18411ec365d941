#pragma once

// Model objects reach their panel through the owners that hold them: a channel through its
// device, the device through its logic loop, the loop through the panel.

#include "platform/model/halvec_panel.h"
#include "platform/model/named.h"

namespace zrc {

// The owner of object, null when there is none or object has no owner link.
halvec::TNamed *OwnerOf(const halvec::TNamed *object);

// The object `steps` owners above object; null when a link of the chain is missing.
halvec::TNamed *OwnerAbove(const halvec::TNamed *object, int steps);

// The panel `steps` owners above object; null when a link is missing or the object found
// there is not a panel.
halvec::THalvecPanel *PanelAbove(const halvec::TNamed *object, int steps);

} // namespace zrc
