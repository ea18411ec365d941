#pragma once

#include "platform/xml_utils.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <sstream>
#include <string>

namespace halvec::test {

// An element as compact text, for comparison with a small expected document.
inline std::string XmlText(pugi::xml_node node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// The element an object writes, as compact text.
inline std::string XmlOf(const IXmlTaggable &object, const char *tag = "o")
{
    pugi::xml_document doc;
    object.ToXmlNode(doc.append_child(tag));
    return XmlText(doc.first_child());
}

inline pugi::xml_node Parse(pugi::xml_document &doc, const std::string &text)
{
    QString error;
    EXPECT_TRUE(XmlParse(doc, QByteArray::fromStdString(text), error)) << error.toStdString();
    return doc.first_child();
}

// Writes the object, then reads the text back into target.
inline void RoundTrip(const IXmlTaggable &source, IXmlTaggable &target)
{
    pugi::xml_document doc;
    target.FromXmlNode(Parse(doc, XmlOf(source)));
}

} // namespace halvec::test
