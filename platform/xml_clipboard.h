#pragma once

// The program's own copy-and-paste store for configuration objects (loop devices, zones,
// panel outputs): one object kept as XML text under a root element naming its kind.
// It never touches the system clipboard.

#include "platform/xml_utils.h"

#include <QStringList>

#include <memory>

namespace halvec {

class TXmlClipboard
{
public:
    static constexpr const char *kAnyTag = "ClippedObj";

    void Clear();
    bool CopyToClipboard(const IXmlTaggable &objToCopy, const QString &objectTag);
    bool PasteFromClipboard(IXmlTaggable &objToPaste, const QString &objectTag) const;
    bool ClipboardPastable(const QString &objectTag) const;
    // The stored document (null when nothing is stored); its first child is the copied object.
    std::shared_ptr<pugi::xml_document> GetClipboardAsXmlNode() const;
    bool IsEmpty() const { return FCopyPasteData.isEmpty(); }

private:
    QStringList FCopyPasteData;
};

} // namespace halvec
