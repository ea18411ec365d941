/*
 * Builds an input channel with a zone list of a given size and moves its settings to and from XML.
 * Reading and writing use the same attribute names in the same order: the base-class fields first,
 * then type, programmable, enabled and canDisable, then the zone list through the shared zone-list
 * helpers.
 */
#include "platform/model/input_channel.h"

#include "platform/model/zone_list_xml.h"

#include <algorithm>

namespace halvec {

// A negative nZones is clamped to 0, so the list starts empty; otherwise it starts with nZones
// entries, all 0.
TInputChannel::TInputChannel(const QString &name, TNamed *owner, int32_t idxOnParent, int nZones, bool programmable)
    : TNamedIndexed(name, owner, idxOnParent), zones(static_cast<size_t>(std::max(nZones, 0)), 0),
      FProgrammable(programmable)
{
}

void TInputChannel::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    XmlReadByteAttr(source, "type", FInputType);
    XmlReadBoolAttr(source, "programmable", FProgrammable);
    XmlReadBoolAttr(source, "enabled", FEnabled);
    XmlReadBoolAttr(source, "canDisable", FCanDisable);
    ReadZoneList(source, zones);
}

void TInputChannel::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    XmlWriteAttr(dest, "type", static_cast<int32_t>(FInputType));
    XmlWriteBoolAttr(dest, "programmable", FProgrammable);
    XmlWriteBoolAttr(dest, "enabled", FEnabled);
    XmlWriteBoolAttr(dest, "canDisable", FCanDisable);
    WriteZoneList(dest, zones);
}

} // namespace halvec
