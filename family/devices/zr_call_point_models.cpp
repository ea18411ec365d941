#include "family/devices/zr_call_point_models.h"

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::TVersionNumber;

TZRCP558::TZRCP558(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address, Epanel_Type,
                   const TVersionNumber &)
    : TZRCallPointDevice(name, owner, idxOnParent, ELoopDevice_Type::dtCP558)
{
    FaddressOnLoop = address;
    SetAtDefault();
}

void TZRCP558::SetAtDefault()
{
    SetCallPointDefaults();
}

TZRCP561::TZRCP561(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address, Epanel_Type,
                   const TVersionNumber &)
    : TZRCallPointDevice(name, owner, idxOnParent, ELoopDevice_Type::dtCP561)
{
    FaddressOnLoop = address;
    SetAtDefault();
}

void TZRCP561::SetAtDefault()
{
    SetCallPointDefaults();
}

TZRCP336PS::TZRCP336PS(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address, Epanel_Type,
                       const TVersionNumber &)
    : TZRCallPointDevice(name, owner, idxOnParent, ELoopDevice_Type::dtZR336PS)
{
    FhasALed = false;
    FalarmCurrent_mA = FstbyCurrent_mA;
    FaddressOnLoop = address;
    SetAtDefault();
}

void TZRCP336PS::SetAtDefault()
{
    SetCallPointDefaults();
}

} // namespace zrc
