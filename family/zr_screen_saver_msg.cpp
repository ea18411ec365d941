/*
 * Loads and saves a screen-saver message as XML. The constructor fixes the number of lines and the
 * largest character counts, treating negative arguments as zero. FromXmlNode reads the counts,
 * clamped to those limits, and then the lines; ToXmlNode writes the counts and one line child for
 * each stored line.
 */
#include "family/zr_screen_saver_msg.h"

#include "platform/model/xml_children.h"
#include "platform/xml_utils.h"

#include <algorithm>

namespace zrc {

// The maxima are kept apart from the public counts, so later loads still clamp against the values
// given at creation even after a file has lowered the counts.
TScreenSaverMsg::TScreenSaverMsg(const QString &name, halvec::TNamed *owner, int numLines, int numCharMainLine,
                                 int numCharExtraLine)
    : TNamedOwned(name, owner),
      num_lines(numLines),
      num_char_Main_line(numCharMainLine),
      num_char_Extra_line(numCharExtraLine),
      Lines(static_cast<size_t>(std::max(numLines, 0))),
      FMaxCharMainLine(std::max(numCharMainLine, 0)),
      FMaxCharExtraLine(std::max(numCharExtraLine, 0))
{
}

void TScreenSaverMsg::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedOwned::FromXmlNode(source);
    // The counts describe the panel's display, which the model fixes: a file may lower them
    // but never raise them past it, so nothing that walks the lines or fills a page by these
    // counts can run past the message.
    int32_t value = 0;
    // An attribute that cannot be read leaves its count as it was. A file's nLines of 9 on a
    // 4-line message gives 4, and -1 gives 0.
    if (halvec::XmlReadIntAttr(source, "nLines", value))
        num_lines = std::clamp(value, 0, static_cast<int32_t>(Lines.size()));
    if (halvec::XmlReadIntAttr(source, "nChrsMainLine", value))
        num_char_Main_line = std::clamp(value, 0, FMaxCharMainLine);
    if (halvec::XmlReadIntAttr(source, "nChrsXtraLine", value))
        num_char_Extra_line = std::clamp(value, 0, FMaxCharExtraLine);
    const std::vector<pugi::xml_node> lines = halvec::XmlChildElements(source);
    // With too many children, no line is read at all, not just the extra ones; the counts read
    // above still stand.
    if (lines.size() > Lines.size())
        return;
    // Children are matched to lines by position, whatever their element name; with fewer children,
    // the remaining lines keep their text.
    for (size_t i = 0; i < lines.size(); ++i) {
        SScreenSaverMsgLine &line = Lines[i];
        halvec::XmlReadAnsiStringAttr(lines[i], "main", line.MainLine);
        halvec::XmlReadAnsiStringAttr(lines[i], "xtra", line.ExtraLine);
        halvec::XmlReadEnumAttr(lines[i], "fx", line.Effects, halvec::ELineFX_Type::lfxBLINK);
    }
}

void TScreenSaverMsg::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedOwned::ToXmlNode(dest);
    halvec::XmlWriteAttr(dest, "nLines", static_cast<int32_t>(num_lines));
    halvec::XmlWriteAttr(dest, "nChrsMainLine", static_cast<int32_t>(num_char_Main_line));
    halvec::XmlWriteAttr(dest, "nChrsXtraLine", static_cast<int32_t>(num_char_Extra_line));
    // Every stored line is written, even past num_lines, so a reload reads them all back by
    // position.
    for (const SScreenSaverMsgLine &line : Lines) {
        pugi::xml_node item = dest.append_child("line");
        halvec::XmlWriteAnsiStringAttr(item, "main", line.MainLine);
        halvec::XmlWriteAnsiStringAttr(item, "xtra", line.ExtraLine);
        halvec::XmlWriteAttr(item, "fx", static_cast<int32_t>(line.Effects));
    }
}

} // namespace zrc
