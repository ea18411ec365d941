#pragma once

#include "tests/platform/model/model_xml_test_util.h"

#include "family/family_settings.h"

#include "platform/model/halvec_panel.h"
#include "platform/model/logic_loop.h"
#include "platform/model/loop_device.h"
#include "platform/model/loop_device_base.h"
#include "platform/panel_enums.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zrc::test {

using halvec::test::Parse;
using halvec::test::RoundTrip;
using halvec::test::XmlOf;

// A generic panel of the given model with one logic loop, a device on it and a base under
// the device: the owner chain that channels and entries walk up to find their panel.
struct TOwnerChain
{
    explicit TOwnerChain(halvec::Epanel_Type type = halvec::Epanel_Type::ptZR652)
        : panel("Panel", nullptr, 0, 1, 16, 2, 2, 0, 1, 1, 1, 1, 1),
          loop("Loop", &panel, 0, 1, 10),
          device("Device", &loop, 4, 1, 1, 1, 1, 1),
          base("Base", &device, 0)
    {
        panel.SetPanelTypeRaw(static_cast<uint8_t>(type));
    }

    halvec::THalvecPanel panel;
    halvec::TLogicLoop loop;
    halvec::TLoopDevice device;
    halvec::TLoopDeviceBase base;
};

// Sets the configured country for one test and puts the previous one back.
class TCountryScope
{
public:
    explicit TCountryScope(int32_t code) : FOld(ConfiguredCountryCode()) { SetConfiguredCountryCode(code); }
    ~TCountryScope() { SetConfiguredCountryCode(FOld); }

private:
    int32_t FOld;
};

// The attribute names of an element in document order.
inline std::vector<std::string> AttributeNames(pugi::xml_node node)
{
    std::vector<std::string> names;
    for (pugi::xml_attribute a : node.attributes())
        names.emplace_back(a.name());
    return names;
}

// The element names of node's children in document order.
inline std::vector<std::string> ChildNames(pugi::xml_node node)
{
    std::vector<std::string> names;
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element)
            names.emplace_back(c.name());
    return names;
}

// Whether names ends with tail, in order.
inline bool EndsWith(const std::vector<std::string> &names, const std::vector<std::string> &tail)
{
    return names.size() >= tail.size() && std::equal(tail.begin(), tail.end(), names.end() - long(tail.size()));
}

} // namespace zrc::test
