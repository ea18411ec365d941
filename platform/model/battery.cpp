#include "platform/model/battery.h"

namespace halvec {

// Every value is stored as whole thousandths of its unit, the scaling used for currents;
// "maxIcharge_uA" keeps its name although it holds milliamperes.
void TBattery::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    XmlReadByteAttr(source, "type", FRawType);
    XmlReadCurrentAttr(source, "capacity_mAh", FCapacity_Ah);
    XmlReadCurrentAttr(source, "voltage_mV", FVoltage_V);
    XmlReadCurrentAttr(source, "maxIcharge_uA", FMaxChargeCurrent_A);
}

void TBattery::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    XmlWriteAttr(dest, "type", static_cast<int32_t>(FRawType));
    XmlWriteCurrentAttr(dest, "capacity_mAh", FCapacity_Ah);
    XmlWriteCurrentAttr(dest, "voltage_mV", FVoltage_V);
    XmlWriteCurrentAttr(dest, "maxIcharge_uA", FMaxChargeCurrent_A);
}

} // namespace halvec
