/*
 * Builds the three call-point models. Each constructor looks up its own model row by device type
 * and hands it, with the name, owner, slot, address and panel data, to TZRCallPointDevice. It then
 * calls SetAtDefault, so every new device starts at the call-point factory settings.
 */
#include "family/devices/zr_call_point_models.h"

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::TVersionNumber;

TZRCP558::TZRCP558(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                   Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRCallPointDevice(LoopDeviceModel(ELoopDevice_Type::dtCP558), name, owner, idxOnParent, address, panelType,
                         panelVersion)
{
    // SetAtDefault runs in the body, after the base is fully built, so the virtual call reaches
    // TZRCallPointDevice's override; these models do not override it.
    SetAtDefault();
}

TZRCP561::TZRCP561(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                   Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRCallPointDevice(LoopDeviceModel(ELoopDevice_Type::dtCP561), name, owner, idxOnParent, address, panelType,
                         panelVersion)
{
    SetAtDefault();
}

TZRCP336PS::TZRCP336PS(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRCallPointDevice(LoopDeviceModel(ELoopDevice_Type::dtZR336PS), name, owner, idxOnParent, address, panelType,
                         panelVersion)
{
    SetAtDefault();
}

} // namespace zrc
