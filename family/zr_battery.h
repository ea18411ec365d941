#pragma once

// The battery models a panel of the family can be fitted with.

#include "platform/model/battery.h"

namespace zrc {

class TZRBattery : public halvec::TBattery
{
public:
    using halvec::TBattery::TBattery;

    // Battery type numbers run 0..38; the raw type when in that range, else 0.
    static constexpr uint8_t kMaxBatteryType = 38;
    uint8_t GetBatteryType() const;

    const char *ClassName() const override { return "TZRBattery"; }

protected:
    void SetModel(uint8_t rawType, double capacity_Ah, double voltage_V, double maxChargeCurrent_A);
};

class TKT1270 : public TZRBattery
{
public:
    static constexpr uint8_t kType = 7;
    TKT1270(const QString &name, halvec::TNamed *owner, int32_t idxOnParent);
    const char *ClassName() const override { return "TKT1270"; }
};

class TKT12170 : public TZRBattery
{
public:
    static constexpr uint8_t kType = 17;
    TKT12170(const QString &name, halvec::TNamed *owner, int32_t idxOnParent);
    const char *ClassName() const override { return "TKT12170"; }
};

} // namespace zrc
