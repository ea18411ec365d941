#pragma once

#include <pugixml.hpp>

#include <vector>

namespace halvec {

// The child elements of node in document order. Lists of children are read by position,
// and comments or text between them must not shift the positions.
inline std::vector<pugi::xml_node> XmlChildElements(pugi::xml_node node)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            out.push_back(c);
    return out;
}

// A child element with the given name, a null node when node is null or has none.
inline pugi::xml_node XmlChild(pugi::xml_node node, const char *name)
{
    return node ? node.child(name) : pugi::xml_node();
}

} // namespace halvec
