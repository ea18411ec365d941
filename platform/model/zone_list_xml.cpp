/*
 * Stores a fixed-size list of zone ids as a "zones" element with one "zone" child per slot, and
 * reads it back by position.
 */
#include "platform/model/zone_list_xml.h"

#include "platform/model/xml_children.h"
#include "platform/xml_utils.h"

#include <algorithm>

namespace halvec {

void WriteZoneList(pugi::xml_node dest, const std::vector<uint16_t> &zones)
{
    if (!dest)
        return;
    pugi::xml_node list = dest.append_child("zones");
    XmlWriteAttr(list, "num", static_cast<int32_t>(zones.size()));
    for (uint16_t z : zones)
        XmlWriteAttr(list.append_child("zone"), "id", static_cast<int32_t>(z));
}

void ReadZoneList(pugi::xml_node source, std::vector<uint16_t> &zones)
{
    const pugi::xml_node list = XmlChild(source, "zones");
    if (!list)
        return;
    const std::vector<pugi::xml_node> children = XmlChildElements(list);
    // Only min(children, slots) entries are read. With 4 slots and 6 children, the last two
    // children are skipped. The "num" attribute is never consulted.
    const size_t n = std::min(children.size(), zones.size());
    for (size_t i = 0; i < n; ++i)
        XmlReadWordAttr(children[i], "id", zones[i]);
}

} // namespace halvec
