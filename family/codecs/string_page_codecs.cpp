/*
 * Cuts a prepared language-string image into fixed-size pages and writes and reads the panel-name
 * block. ImageSlice does all the cutting: it takes a page's share of the image and pads it with
 * zeros. The main-controller and ZR652 builders take one byte less than their page size and put
 * the page number's low byte in front, so the result is exactly the page size. The display builder
 * takes a full page of image bytes with no number. The name block goes through the shared field
 * writers and the check byte that Sealed adds.
 */
#include "family/codecs/string_page_codecs.h"

#include "family/codecs/page_fields.h"
#include "family/codecs/programming_pages.h"

#include "platform/code_page.h"
#include "platform/program_error.h"

namespace zrc {

using namespace pagefields;

namespace {

constexpr int kNameWidth = 20;

// payload bytes of the image from payload * pageNumber, zero beyond its end.
QByteArray ImageSlice(const QByteArray &image, int pageNumber, int payload)
{
    if (pageNumber < 0)
        throw halvec::EProgramError(QStringLiteral("Strings page [%1] not available.").arg(pageNumber));
    // The multiply is done in qsizetype, so a large page number cannot overflow int before it is
    // compared with the image size.
    const qsizetype from = static_cast<qsizetype>(payload) * pageNumber;
    // Example: payload 64, page 3 and a 200-byte image give from = 192, and mid returns the last 8
    // bytes. A start at or past the end gives an empty slice.
    QByteArray slice = from < image.size() ? image.mid(from, payload) : QByteArray();
    // This pads the slice to exactly payload bytes: 56 zeros in the example above, or a whole page
    // of zeros past the end.
    slice.append(QByteArray(payload - slice.size(), '\0'));
    return slice;
}

} // namespace

QByteArray BuildMainControllerStringsPage(const QByteArray &image, int pageNumber)
{
    QByteArray page = ImageSlice(image, pageNumber, kMainCtrlStringsPageSize - 1);
    // Only the low byte of the number is kept, so page 300 is sent as 0x2C.
    page.prepend(static_cast<char>(pageNumber & 0xFF));
    return page;
}

QByteArray BuildZr652StringsPage(const QByteArray &image, int pageNumber)
{
    QByteArray page = ImageSlice(image, pageNumber, kZr652StringsPageSize - 1);
    page.prepend(static_cast<char>(pageNumber & 0xFF));
    return page;
}

QByteArray BuildDisplayStringsPage(const QByteArray &image, int pageNumber)
{
    return ImageSlice(image, pageNumber, kPageSize);
}

QByteArray EncodePanelNameBlock(const TZRPanel &panel)
{
    QByteArray block = NewPage(kPanelNameBlockSize);
    WriteLcdLabel(block, 0, kNameWidth, panel.name());
    return Sealed(block);
}

bool DecodePanelNameBlock(TZRPanel &panel, const QByteArray &block)
{
    if (!SizeAndCheckOk(block, kPanelNameBlockSize))
        return false;
    QByteArray field = block.left(kNameWidth);
    // The name ends at the first zero byte, so any padding or stray bytes after it are dropped
    // before conversion.
    if (const int zero = field.indexOf('\0'); zero >= 0)
        field.truncate(zero);
    // Read back through the code page it was written with.
    const QString name = halvec::TheLcdCharset().ConvertCodePageToUnicode(field).trimmed();
    if (!name.isEmpty())
        panel.setName(name);
    return true;
}

} // namespace zrc
