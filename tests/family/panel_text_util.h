#pragma once

#include "family/zr_panel.h"

#include <pugixml.hpp>

#include <sstream>
#include <string>

namespace zrc::test {

// Labels travel as fixed-width fields padded with spaces, which reading keeps: a name is the
// same when it differs only in trailing spaces.
inline void TrimNames(pugi::xml_node node)
{
    for (pugi::xml_attribute a : node.attributes())
        if (std::string(a.name()) == "name") {
            std::string v = a.value();
            v.erase(v.find_last_not_of(' ') + 1);
            a.set_value(v.c_str());
        }
    for (pugi::xml_node child : node.children())
        TrimNames(child);
}

// The panel's whole programming as indented XML, names trimmed, for comparing two panels.
inline std::string PanelText(const TZRPanel &panel)
{
    pugi::xml_document doc;
    panel.ToXmlNode(doc.append_child("panel"));
    TrimNames(doc.first_child());
    std::ostringstream out;
    doc.first_child().print(out, " ", pugi::format_indent);
    return out.str();
}

// The lines where two texts differ (the first few), for a readable failure; otherLabel names
// where b came from, padded to the width of "read:    ".
inline std::string Differences(const std::string &a, const std::string &b, const std::string &otherLabel = "written: ")
{
    std::istringstream sa(a);
    std::istringstream sb(b);
    std::string la;
    std::string lb;
    std::string out;
    int shown = 0;
    for (int line = 1; shown < 12; ++line) {
        const bool ra = bool(std::getline(sa, la));
        const bool rb = bool(std::getline(sb, lb));
        if (!ra && !rb)
            break;
        if (la != lb) {
            out += "line " + std::to_string(line) + ":\n  read:    " + la + "\n  " + otherLabel + lb + "\n";
            ++shown;
        }
    }
    return out;
}

} // namespace zrc::test
