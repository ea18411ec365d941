#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <vector>

namespace halvec {

// The "zones" child of a channel or a loop device: "num" and one "zone" with "id" per slot.
void WriteZoneList(pugi::xml_node dest, const std::vector<uint16_t> &zones);
// Reads the children of "zones" by position into the existing slots; slots without a child
// keep their values and children beyond the slots are ignored.
void ReadZoneList(pugi::xml_node source, std::vector<uint16_t> &zones);

} // namespace halvec
