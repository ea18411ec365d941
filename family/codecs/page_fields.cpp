/*
 * Helpers that the page codecs share: checking a page's size and check byte, setting the check
 * byte, and copying text into and out of fixed-width byte fields.
 */
#include "family/codecs/page_fields.h"

#include "family/codecs/programming_pages.h"

#include <QString>

namespace zrc::pagefields {

bool SizeAndCheckOk(const QByteArray &page, int size)
{
    return page.size() == size && PageCheckOk(page);
}

QByteArray Sealed(QByteArray page)
{
    SetPageCheckByte(page);
    return page;
}

void PutLowBytes(QByteArray &page, int pos, int width, const QString &text)
{
    // Text longer than width is cut off. Shorter text leaves the rest of the field as the page
    // held it, with no terminating zero written.
    const int n = std::min(width, static_cast<int>(text.size()));
    for (int i = 0; i < n; ++i)
        Put(page, pos + i, text.at(i).unicode());
}

QString GetLowBytes(const QByteArray &page, int pos, int width)
{
    QString text;
    for (int i = 0; i < width; ++i) {
        const uint8_t b = Get(page, pos + i);
        // The first zero byte ends the text, so a full field with no zero yields width characters.
        if (b == 0)
            break;
        text.append(QChar(b));
    }
    return text;
}

} // namespace zrc::pagefields
