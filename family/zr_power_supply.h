#pragma once

// The power-supply models a panel of the family can be fitted with.

#include "platform/panel_enums.h"
#include "platform/model/power_supply.h"

namespace zrc {

class TZRPsu : public halvec::TPowerSupply
{
public:
    using halvec::TPowerSupply::TPowerSupply;

    // The raw type when it names a model (0..3), else pstNONE.
    halvec::EpanelPsu_Type PsuType() const;

    const char *ClassName() const override { return "TZRPsu"; }

protected:
    // Fills in the type and electrical data of one model.
    void SetModel(halvec::EpanelPsu_Type type);
};

class TQMV35T24 : public TZRPsu
{
public:
    explicit TQMV35T24(const QString &name);
    const char *ClassName() const override { return "TQMV35T24"; }
};

class TQMV60T24 : public TZRPsu
{
public:
    explicit TQMV60T24(const QString &name);
    const char *ClassName() const override { return "TQMV60T24"; }
};

class TQMV140T24 : public TZRPsu
{
public:
    explicit TQMV140T24(const QString &name);
    const char *ClassName() const override { return "TQMV140T24"; }
};

// Electrical data of one power-supply model.
struct SPsuData
{
    halvec::EpanelPsu_Type type;
    int32_t maxOutputCurrent_mA;
    double inputVoltage_V;
    double outputVoltage_V;
};

// The data of a model; null for pstNONE or a value that is no model.
const SPsuData *PsuData(halvec::EpanelPsu_Type type);

} // namespace zrc
