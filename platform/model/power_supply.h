#pragma once

#include "platform/model/named.h"

namespace halvec {

// The power supply of a panel; the family's subclasses set the type and the electrical values.
class TPowerSupply : public TNamed
{
public:
    using TNamed::TNamed;

    uint8_t RawType() const { return FRawType; }
    int32_t MaxOutputCurrent_mA() const { return FMaxOutputCurrent_mA; }
    double InputVoltage_V() const { return FInputVoltage_V; }
    double OutputVoltage_V() const { return FOutputVoltage_V; }

    const char *ClassName() const override { return "TPowerSupply"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

protected:
    uint8_t FRawType = 0;
    int32_t FMaxOutputCurrent_mA = 0;
    double FInputVoltage_V = 0.0;
    double FOutputVoltage_V = 0.0;
};

} // namespace halvec
