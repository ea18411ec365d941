/*
 * Stores one alarm delay and carries its seconds through the XML attribute "value", which is
 * written after the name and index the base class handles.
 */
#include "platform/model/alarm_delay.h"

#include "platform/xml_utils.h"

namespace halvec {

TAlarmDelay::TAlarmDelay(const QString &name, TNamed *owner, int32_t idxOnParent, int32_t delay_value_s)
    : TNamedIndexed(name, owner, idxOnParent), DelayValue(delay_value_s)
{
}

void TAlarmDelay::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    XmlReadIntAttr(source, "value", DelayValue);
}

void TAlarmDelay::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    XmlWriteAttr(dest, "value", DelayValue);
}

} // namespace halvec
