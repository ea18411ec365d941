/*
 * Keeps the electrical data of the three power-supply models in one table. Each model class copies
 * its row into the generic power supply at construction.
 */
#include "family/zr_power_supply.h"

#include <array>

namespace zrc {

using halvec::EpanelPsu_Type;

namespace {

// Every model takes 240 V and gives 27.6 V; the models differ only in their maximum output
// current.
constexpr std::array<SPsuData, 3> kPsuModels{{
    {EpanelPsu_Type::pstQMV35T24, 1500, 240.0, 27.6},
    {EpanelPsu_Type::pstQMV60T24, 2500, 240.0, 27.6},
    {EpanelPsu_Type::pstQMV140T24, 5500, 240.0, 27.6},
}};

} // namespace

const SPsuData *PsuData(EpanelPsu_Type type)
{
    for (const SPsuData &d : kPsuModels)
        if (d.type == type)
            return &d;
    return nullptr;
}

EpanelPsu_Type TZRPsu::PsuType() const
{
    // pstQMV140T24 is taken as the highest model value, so a raw type above it reads back as
    // pstNONE.
    return FRawType <= static_cast<uint8_t>(EpanelPsu_Type::pstQMV140T24) ? static_cast<EpanelPsu_Type>(FRawType)
                                                                           : EpanelPsu_Type::pstNONE;
}

void TZRPsu::SetModel(EpanelPsu_Type type)
{
    const SPsuData *d = PsuData(type);
    // A type with no row in the table leaves every field as it was.
    if (!d)
        return;
    FRawType = static_cast<uint8_t>(d->type);
    FMaxOutputCurrent_mA = d->maxOutputCurrent_mA;
    FInputVoltage_V = d->inputVoltage_V;
    FOutputVoltage_V = d->outputVoltage_V;
}

TQMV35T24::TQMV35T24(const QString &name) : TZRPsu(name)
{
    SetModel(EpanelPsu_Type::pstQMV35T24);
}

TQMV60T24::TQMV60T24(const QString &name) : TZRPsu(name)
{
    SetModel(EpanelPsu_Type::pstQMV60T24);
}

TQMV140T24::TQMV140T24(const QString &name) : TZRPsu(name)
{
    SetModel(EpanelPsu_Type::pstQMV140T24);
}

} // namespace zrc
