/*
 * Stores a power supply's type, maximum output current and input and output voltages as attributes
 * of its element, after the base name fields; reading and writing use the same attribute names.
 */
#include "platform/model/power_supply.h"

namespace halvec {

// Voltages are stored as whole millivolts: the same thousandths scaling as currents.
void TPowerSupply::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamed::FromXmlNode(source);
    XmlReadByteAttr(source, "type", FRawType);
    XmlReadIntAttr(source, "maxIout_mA", FMaxOutputCurrent_mA);
    XmlReadCurrentAttr(source, "inp_mV", FInputVoltage_V);
    XmlReadCurrentAttr(source, "out_mV", FOutputVoltage_V);
}

void TPowerSupply::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamed::ToXmlNode(dest);
    // The one-byte type is written widened to a 32-bit integer.
    XmlWriteAttr(dest, "type", static_cast<int32_t>(FRawType));
    XmlWriteAttr(dest, "maxIout_mA", FMaxOutputCurrent_mA);
    XmlWriteCurrentAttr(dest, "inp_mV", FInputVoltage_V);
    XmlWriteCurrentAttr(dest, "out_mV", FOutputVoltage_V);
}

} // namespace halvec
