#pragma once

#include "platform/model/named.h"

#include <QByteArray>

namespace halvec {

// One log record as the panel stores it; the family decodes its meaning.
class TLogEntry : public TNamedIndexed
{
public:
    TLogEntry(const QString &name, TNamed *owner, int32_t idxOnParent, const QByteArray &data = QByteArray());

    const char *ClassName() const override { return "TLogEntry"; }
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // A record is valid when its last byte is the 8-bit sum of the bytes before it.
    virtual bool isValid() const;

    QByteArray RawData;
};

} // namespace halvec
