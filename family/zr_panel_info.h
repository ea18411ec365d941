#pragma once

// What the loop devices of the family ask of the panel they hang on: its model, its variant,
// the firmware of its boards and its output terminals. The family panel implements it; a
// device finds it through its owner chain (device, logic loop, panel), so a device that is
// not placed on a panel of the family simply gets no answer.

#include "platform/model/mcu_firmware.h"
#include "platform/model/named.h"
#include "platform/panel_enums.h"

namespace zrc {

class TZRPanelOut;

class IZRPanelInfo
{
public:
    virtual ~IZRPanelInfo() = default;

    virtual halvec::Epanel_Type PanelType() const = 0;
    // Throws EProgramError for a panel whose model supplies no variant.
    virtual halvec::Epanel_Variant PanelVariant() const = 0;
    // The firmware record of that board, null when the panel has none.
    virtual halvec::TMcuFirmware *GetZRFirmware(halvec::EMcuId_Type mcu) const = 0;
    // The output of that slot, null when the slot is not below the number of outputs.
    virtual TZRPanelOut *GetOutputBySlot(int slot) const = 0;
};

// The family panel above object by `steps` owners; null when a link is missing or the
// object found there is not a panel of the family.
IZRPanelInfo *PanelInfoAbove(const halvec::TNamed *object, int steps);

} // namespace zrc
