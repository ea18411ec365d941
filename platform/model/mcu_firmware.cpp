/*
 * Keeps one controller's firmware version and id, and saves them as a dotted version string and an
 * integer.
 */
#include "platform/model/mcu_firmware.h"

namespace halvec {

TMcuFirmware::TMcuFirmware(const QString &name, TNamed *owner, int32_t idxOnParent, const QString &fwVer)
    : TNamedIndexed(name, owner, idxOnParent), FVersion(fwVer)
{
}

void TMcuFirmware::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    QString text;
    // The version is replaced only when the attribute is present, and it is parsed with '.'
    // separating its parts.
    if (XmlReadStringAttr(source, "version", text))
        FVersion.FromString(text, QLatin1Char('.'));
    XmlReadEnumAttr(source, "mcuId", Fmcu_id, EMcuId_Type::mfIP);
}

void TMcuFirmware::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    XmlWriteAttr(dest, "version", FVersion.AsString(QLatin1Char('.')));
    // The enum is stored as its integer value.
    XmlWriteAttr(dest, "mcuId", static_cast<int32_t>(Fmcu_id));
}

} // namespace halvec
