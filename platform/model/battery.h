#pragma once

#include "platform/model/named.h"

namespace halvec {

// A battery of a panel; the family's subclasses set the type and the electrical values.
class TBattery : public TNamedIndexed
{
public:
    using TNamedIndexed::TNamedIndexed;

    uint8_t RawType() const { return FRawType; }
    double Capacity_Ah() const { return FCapacity_Ah; }
    double Voltage_V() const { return FVoltage_V; }
    double MaxChargeCurrent_A() const { return FMaxChargeCurrent_A; }

    const char *ClassName() const override { return "TBattery"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    uint8_t FRawType = 0;
    double FCapacity_Ah = 0.0;
    double FVoltage_V = 0.0;
    double FMaxChargeCurrent_A = 0.0;
};

} // namespace halvec
