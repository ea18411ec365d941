/*
 * Keeps one raw log record, checks it against its trailing checksum byte and stores it in XML as
 * Base64 text in a CDATA child.
 */
#include "platform/model/log_entry.h"

#include "platform/byte_utils.h"
#include "platform/xml_utils.h"

namespace halvec {

TLogEntry::TLogEntry(const QString &name, TNamed *owner, int32_t idxOnParent, const QByteArray &data)
    : TNamedIndexed(name, owner, idxOnParent), RawData(data)
{
}

bool TLogEntry::isValid() const
{
    if (RawData.isEmpty())
        return false;
    // n counts the bytes before the checksum: for the bytes 01 02 03 06, n is 3 and the 8-bit sum
    // of 01 02 03 is 06, so the record is valid.
    const int n = static_cast<int>(RawData.size()) - 1;
    return static_cast<uint8_t>(RawData.at(n)) == ByteSum8(RawData.constData(), n);
}

void TLogEntry::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamedIndexed::FromXmlNode(source);
    const pugi::xml_node first = source.first_child();
    // Only a CDATA first child is read; any other first child leaves RawData as it was.
    if (first.type() == pugi::node_cdata)
        RawData = Base64DecodeAnsi(QString::fromLatin1(first.value()).trimmed());
}

void TLogEntry::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TNamedIndexed::ToXmlNode(dest);
    // The record must be the element's first child, where the reader looks for it.
    if (dest.first_child())
        dest.prepend_child(pugi::node_cdata).set_value(Base64EncodeAnsi(RawData).toLatin1().constData());
    else
        XmlWriteBase64CData(dest, RawData);
}

} // namespace halvec
