/*
 * Gives a loop-device base the currents and loading units of its type, read from a constant table
 * indexed by the raw type value. SetBaseType stores the value first and then copies the matching
 * row into the inherited electrical fields.
 */
#include "family/devices/zr_loop_device_base.h"

#include <array>

namespace zrc {

using halvec::ELoopDeviceBase_Type;

namespace {

struct SBaseElectrical
{
    double stbyCurrent_mA;
    double alarmCurrent_mA;
    double loadingUnitsAc;
    double loadingUnitsDc;
};

// Indexed by the base type.
constexpr std::array<SBaseElectrical, 6> kBaseElectrical{{
    {0.0, 0.0, 0.0, 0.0},    // btNONE
    {0.0, 0.0, 0.0, 0.0},    // btNORMAL
    {0.03, 0.03, 0.1, 0.5},  // btISOLATOR
    {0.2, 0.3, 0.3, 0.4},    // btRELAY
    {0.22, 7.04, 0.5, 27.2}, // btSOUNDER
    {0.0, 0.0, 0.0, 0.0},    // btADDRESSABLE
}};

} // namespace

TZRLoopDeviceBase::TZRLoopDeviceBase(halvec::TNamed *device)
    : TLoopDeviceBase(QStringLiteral("LoopDeviceBase"), device, 0, 0)
{
}

void TZRLoopDeviceBase::SetBaseType(ELoopDeviceBase_Type value)
{
    FRawType = static_cast<uint8_t>(value);
    ApplyElectricalValues();
}

void TZRLoopDeviceBase::ApplyElectricalValues()
{
    // Raw values past the six rows, which BaseType can still report, keep whatever electrical
    // values the base already had.
    if (FRawType >= kBaseElectrical.size())
        return;
    const SBaseElectrical &row = kBaseElectrical[FRawType];
    FstbyCurrent_mA = row.stbyCurrent_mA;
    FalarmCurrent_mA = row.alarmCurrent_mA;
    FloadingUnitsAc = row.loadingUnitsAc;
    FloadingUnitsDc = row.loadingUnitsDc;
}

} // namespace zrc
