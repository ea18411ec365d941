#include "platform/document_budget.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace halvec {

namespace {

// pugixml's node and attribute records on a 64-bit build (eight and five pointer-sized fields),
// with a sixteenth more for the pages they are allocated in.
constexpr qint64 kNodeBytes = 64 + 4;
constexpr qint64 kAttributeBytes = 40 + 3;

qint64 Count(const char *text, size_t size, char c)
{
    qint64 n = 0;
    const char *end = text + size;
    for (const char *p = text; (p = static_cast<const char *>(std::memchr(p, c, size_t(end - p)))) != nullptr; ++p)
        ++n;
    return n;
}

} // namespace

void TXmlParseCost::Add(const char *text, size_t size)
{
    FBytes += qint64(size);
    FMarkup += Count(text, size, '<');
    FAttributes += Count(text, size, '=');
}

qint64 TXmlParseCost::Bound() const
{
    // A text node can precede every '<', and the document itself is one more node.
    return 2 * FBytes + (2 * FMarkup + 2) * kNodeBytes + FAttributes * kAttributeBytes;
}

qint64 XmlParseMemoryBound(const QByteArray &text)
{
    TXmlParseCost cost;
    cost.Add(text.constData(), size_t(text.size()));
    return cost.Bound();
}

TInflateOutcome InflateDocument(const QByteArray &compressed, qint64 maxSize, qint64 memoryBudget, QByteArray &out)
{
    out.clear();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return TInflateOutcome::Damaged;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    TXmlParseCost cost;
    char buffer[64 * 1024];
    TInflateOutcome outcome = TInflateOutcome::Done;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof(buffer);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
            outcome = TInflateOutcome::Damaged;
            break;
        }
        const qint64 produced = qint64(sizeof(buffer)) - stream.avail_out;
        if (out.size() + produced > maxSize) {
            outcome = TInflateOutcome::TooLarge;
            break;
        }
        cost.Add(buffer, size_t(produced));
        if (cost.Bound() > memoryBudget) {
            outcome = TInflateOutcome::TooCostly;
            break;
        }
        out.append(buffer, produced);
        // All input given and room left, yet the stream has not ended: the file stops early.
        if (status != Z_STREAM_END && stream.avail_in == 0 && stream.avail_out != 0) {
            outcome = TInflateOutcome::CutShort;
            break;
        }
    }
    inflateEnd(&stream);
    if (outcome != TInflateOutcome::Done)
        out = QByteArray();
    return outcome;
}

} // namespace halvec
