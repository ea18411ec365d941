/*
 * Keeps one copied object as lines of XML text. Copying serialises the object under a root element
 * named by its tag. Pasting and the pastable check parse the stored text again into a fresh
 * document each time, so no caller can change the stored copy through a document it was given.
 */
#include "platform/xml_clipboard.h"

namespace halvec {

void TXmlClipboard::Clear()
{
    FCopyPasteData.clear();
}

bool TXmlClipboard::CopyToClipboard(const IXmlTaggable &objToCopy, const QString &objectTag)
{
    pugi::xml_document doc;
    // With an empty tag the root is named kAnyTag, which any tag accepts when pasting.
    const QByteArray tag = objectTag.isEmpty() ? QByteArray(kAnyTag) : objectTag.toUtf8();
    objToCopy.ToXmlNode(doc.append_child(tag.constData()));
    // The stored text is split at line breaks and joined again in GetClipboardAsXmlNode.
    FCopyPasteData = QString::fromUtf8(XmlToText(doc)).split(QLatin1Char('\n'));
    return true;
}

std::shared_ptr<pugi::xml_document> TXmlClipboard::GetClipboardAsXmlNode() const
{
    if (FCopyPasteData.isEmpty())
        return nullptr;
    auto doc = std::make_shared<pugi::xml_document>();
    QString error;
    // Text that no longer parses counts as nothing stored.
    if (!XmlParse(*doc, FCopyPasteData.join(QLatin1Char('\n')).toUtf8(), error))
        return nullptr;
    return doc;
}

bool TXmlClipboard::PasteFromClipboard(IXmlTaggable &objToPaste, const QString &objectTag) const
{
    const auto doc = GetClipboardAsXmlNode();
    if (!doc)
        return false;
    const QByteArray tag = objectTag.toUtf8();
    for (pugi::xml_node n = doc->first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        // The first element that matches wins: either the requested tag or a kAnyTag root.
        if (tag == n.name() || qstrcmp(n.name(), kAnyTag) == 0) {
            objToPaste.FromXmlNode(n);
            return true;
        }
    }
    return false;
}

bool TXmlClipboard::ClipboardPastable(const QString &objectTag) const
{
    const auto doc = GetClipboardAsXmlNode();
    if (!doc)
        return false;
    const QByteArray tag = objectTag.toUtf8();
    for (pugi::xml_node n = doc->first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && tag == n.name())
            return true;
    return false;
}

} // namespace halvec
