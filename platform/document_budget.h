#pragma once

// The memory that opening one XML document may take, and the two steps that keep to it: a
// compressed document is inflated while the cost of parsing what came out so far is counted,
// and a plain one is weighed before it is parsed. A small crafted file (a few hundred
// kilobytes that inflate to hundreds of megabytes of tiny elements) is refused this way long
// before memory runs out, while the largest real installation (eight full panels, some 23 MB
// of XML) needs a fraction of the budget.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace halvec {

// The largest document, once uncompressed, that is read at all.
inline constexpr qint64 kMaxDocumentSize = qint64(256) * 1024 * 1024;
// What the document's text, the parser's copy of it and the tree the parser builds may take
// together.
inline constexpr qint64 kDocumentMemoryBudget = qint64(768) * 1024 * 1024;

// The most memory parsing a text takes, worked out without parsing: the parser keeps a copy of
// the text and makes one node for each element, text or other markup (each starts or ends at
// a '<') and one record for each attribute (each has its '='). Counted chunk by chunk.
class TXmlParseCost
{
public:
    void Add(const char *text, size_t size);
    // The text held twice (the caller's and the parser's copy) and the tree.
    qint64 Bound() const;

private:
    qint64 FBytes = 0;
    qint64 FMarkup = 0;
    qint64 FAttributes = 0;
};

qint64 XmlParseMemoryBound(const QByteArray &text);

enum class TInflateOutcome {
    Done,
    // Not a zlib stream, or one that breaks off with an error.
    Damaged,
    // The stream stops before its end.
    CutShort,
    // The text would be longer than maxSize.
    TooLarge,
    // Parsing the text would take more than memoryBudget.
    TooCostly,
};

// Inflates a zlib stream into out, stopping as soon as the text grows beyond maxSize or its
// parsing cost beyond memoryBudget; out is emptied unless the outcome is Done.
TInflateOutcome InflateDocument(const QByteArray &compressed, qint64 maxSize, qint64 memoryBudget, QByteArray &out);

} // namespace halvec
