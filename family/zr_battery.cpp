/*
 * Stores a battery's raw type and ratings. Each model's constructor fixes its type number,
 * capacity, voltage and maximum charge current through SetModel.
 */
#include "family/zr_battery.h"

namespace zrc {

uint8_t TZRBattery::GetBatteryType() const
{
    // A raw type above the limit, for example 40, reads back as 0.
    return FRawType <= kMaxBatteryType ? FRawType : 0;
}

void TZRBattery::SetModel(uint8_t rawType, double capacity_Ah, double voltage_V, double maxChargeCurrent_A)
{
    FRawType = rawType;
    FCapacity_Ah = capacity_Ah;
    FVoltage_V = voltage_V;
    FMaxChargeCurrent_A = maxChargeCurrent_A;
}

TKT1270::TKT1270(const QString &name, halvec::TNamed *owner, int32_t idxOnParent)
    : TZRBattery(name, owner, idxOnParent)
{
    SetModel(kType, 7.0, 12.0, 2.1);
}

TKT12170::TKT12170(const QString &name, halvec::TNamed *owner, int32_t idxOnParent)
    : TZRBattery(name, owner, idxOnParent)
{
    SetModel(kType, 17.0, 12.0, 5.1);
}

} // namespace zrc
