/*
 * Checks a panel IP board's code and link key, and reads both from XML attributes. Each reader
 * gets the attribute text through XmlReadStringAttr and validates it. On a bad value it calls
 * XmlNoteRefusedAttr and leaves the caller's target unchanged.
 */
#include "platform/link/board_access.h"

#include "platform/xml_utils.h"

#include <algorithm>

namespace halvec {

namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

bool ValidBoardCode(int code)
{
    return code >= 0 && code <= kMaxBoardCode;
}

bool ValidLinkKey(const QByteArray &key)
{
    return key.size() == kLinkKeyLength && std::all_of(key.begin(), key.end(), IsHexDigit);
}

bool XmlReadBoardCodeAttr(pugi::xml_node node, const char *name, int32_t &value)
{
    QString text;
    if (!XmlReadStringAttr(node, name, text))
        return false;
    bool ok = false;
    // The text is trimmed and read in base 10: " 42 " gives 42. "10000" or "-1" parse but fail
    // ValidBoardCode, so they are refused.
    const int code = text.trimmed().toInt(&ok, 10);
    if (!ok || !ValidBoardCode(code)) {
        XmlNoteRefusedAttr(node, name, QStringLiteral("not a board code of four decimal digits; the code stays"));
        return false;
    }
    value = code;
    return true;
}

bool XmlReadLinkKeyAttr(pugi::xml_node node, const char *name, QByteArray &characters)
{
    QString text;
    if (!XmlReadStringAttr(node, name, text))
        return false;
    QByteArray key;
    // Only the first 32 characters are examined, and an empty text yields an empty key.
    for (qsizetype i = 0; i < std::min<qsizetype>(kLinkKeyLength, text.size()); ++i) {
        // Judged on the whole character: its low byte alone may look like a digit.
        const char16_t c = text.at(i).unicode();
        if (c > 0x7F || !IsHexDigit(char(c))) {
            XmlNoteRefusedAttr(node, name,
                               QStringLiteral("not a key of 32 hexadecimal characters; the key stays"));
            return false;
        }
        key.append(char(c));
    }
    characters = key;
    return true;
}

} // namespace halvec
