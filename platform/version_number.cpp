/*
 * Parses, prints and compares four-part versions held in FParts. FromString fills all four parts
 * at once, and the printers and compareTo read them in order, stopping at the first wildcard part.
 */
#include "platform/version_number.h"

#include "platform/program_error.h"

namespace halvec {

namespace {

const QString kInvalidVersionString = QStringLiteral("Invalid version string");

} // namespace

TVersionNumber::TVersionNumber(const QString &verString)
{
    // FromString fails only on empty text, so this is the only case that throws.
    if (!FromString(verString))
        throw EProgramError(kInvalidVersionString);
}

bool TVersionNumber::FromString(const QString &verString, QChar separator)
{
    if (verString.isEmpty())
        return false;

    std::array<int32_t, 4> parts{0, 0, 0, 0};
    int field = 0;
    qsizetype start = 0;
    // At most four fields are read, so "1.2.3.4.5" drops the 5. "1.2" gives [1,2,0,0]. "1.2.x"
    // gives [1,2,kWildcard,0]. In "1..3" the empty middle field also becomes a wildcard.
    while (field < 4 && start < verString.size()) {
        qsizetype end = verString.indexOf(separator, start);
        if (end < 0)
            end = verString.size();
        bool ok = false;
        const int value = verString.mid(start, end - start).toInt(&ok, 10);
        parts[field++] = ok ? value : kWildcard;
        // A separator at the very end opens no further field: the loop ends on start == size.
        start = end + 1;
    }
    FParts = parts;
    return true;
}

QString TVersionNumber::AsString(QChar separator) const
{
    QString text;
    for (int i = 0; i < 4; ++i) {
        if (FParts[i] == kWildcard)
            return text + QLatin1Char('x');
        text += QString::number(FParts[i]);
        if (i < 3)
            text += separator;
    }
    return text;
}

QString TVersionNumber::AsVersionString(QChar separator) const
{
    QString text;
    for (int i = 0; i < 3; ++i) {
        if (FParts[i] == kWildcard)
            return text + QLatin1Char('x');
        // Pads to two digits: 1.14.5 prints as "01.14.05".
        if (FParts[i] < 10)
            text += QLatin1Char('0');
        text += QString::number(FParts[i]);
        if (i < 2)
            text += separator;
    }
    return text;
}

int TVersionNumber::compareTo(const TVersionNumber &other) const
{
    for (int i = 0; i < 4; ++i) {
        if (FParts[i] == kWildcard || other.FParts[i] == kWildcard)
            return 0;
        if (FParts[i] < other.FParts[i])
            return -1;
        if (FParts[i] > other.FParts[i])
            return 1;
    }
    return 0;
}

int TVersionNumber::compareTo(const QString &otherString) const
{
    // The text is parsed into a temporary version, so an empty text throws before any comparison.
    return compareTo(TVersionNumber(otherString));
}

} // namespace halvec
