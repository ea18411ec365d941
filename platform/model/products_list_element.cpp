/*
 * Reads one price-list product from XML and answers whether it is sold in a given country. A small
 * tokenizer splits the market text, and each token that parses as an integer is compared with the
 * ISO 3166 code asked for.
 */
#include "platform/model/products_list_element.h"

namespace halvec {

namespace {

// Numbers, words and single punctuation characters, as a source-text tokenizer cuts them.
QStringList sourceTokens(const QString &text)
{
    QStringList tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        // A minus directly before a digit starts a number, and dots continue it: "-12.5ab" gives
        // "-12.5" and "ab".
        if (c.isDigit() || (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1).isDigit())) {
            ++i;
            while (i < n && (text.at(i).isDigit() || text.at(i) == QLatin1Char('.')))
                ++i;
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(text.at(i)))
                ++i;
        } else {
            ++i;
        }
        tokens.append(text.mid(start, i - start));
    }
    return tokens;
}

QString childText(pugi::xml_node source, const char *name, bool &present)
{
    const pugi::xml_node child = source.child(name);
    // present tells a missing element apart from an empty one, since both return empty text.
    present = static_cast<bool>(child);
    return present ? QString::fromUtf8(child.child_value()) : QString();
}

} // namespace

bool TProductsListElement::isGoodForCountry(int32_t iso3166CountryCode) const
{
    if (data.mkts.trimmed().isEmpty())
        return false;
    // For "380, 756" the tokens are "380", "," and "756"; code 756 matches on the third.
    for (const QString &token : sourceTokens(data.mkts)) {
        bool ok = false;
        const int v = token.toInt(&ok, 10);
        if ((ok ? v : -1) == iso3166CountryCode)
            return true;
    }
    return false;
}

void TProductsListElement::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TNamed::FromXmlNode(source);
    // Without a code the base fields are read, but the record and the name are left as they were.
    if (!XmlReadStringAttr(source, "code", data.Code))
        return;
    Fname = data.Code;
    XmlReadStringAttr(source, "clone_of", data.IsCloneOf);
    XmlReadStringAttr(source, "description", data.Description);
    bool present = false;
    const QString swelid = childText(source, "swelid", present).trimmed();
    if (swelid.isEmpty()) {
        data.swelid = 0;
    } else {
        bool ok = false;
        const int v = swelid.toInt(&ok, 10);
        // A value such as "12a" throws after the code, name, clone and description have already
        // been stored.
        if (!ok)
            throw EXmlConversionError(QStringLiteral("Element <swelid> of product \"%1\": \"%2\" is not a valid integer")
                                          .arg(data.Code, swelid));
        data.swelid = v;
    }
    // The markets are always overwritten, and are empty when the element is missing, whereas cat1
    // and cat2 keep their value unless their element exists.
    data.mkts = childText(source, "mkts", present);
    const QString cat1 = childText(source, "cat1", present);
    if (present)
        data.cat1 = cat1;
    const QString cat2 = childText(source, "cat2", present);
    if (present)
        data.cat2 = cat2;
}

} // namespace halvec
