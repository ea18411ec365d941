/*
 * Converts panel logs between in-memory entries and saved files, choosing the format by file
 * extension. The formats are raw legacy records, an XML document, or that document
 * zlib-compressed. Every failure throws through Refuse instead of returning a status. Reading a
 * document goes through ParseLogDocument, which caps the byte size and markup count before
 * parsing. DecodeLogDocument then counts the elements before it builds any entry. Compression
 * feeds the text in chunks with a per-chunk callback; inflating uses the shared bounded inflater.
 */
#include "family/files/panel_log_file.h"

#include "family/application_core.h"

#include "platform/byte_utils.h"
#include "platform/document_budget.h"
#include "platform/language_mngr.h"
#include "platform/program_error.h"
#include "platform/xml_utils.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <limits>
#include <sstream>

namespace zrc {

namespace {

[[noreturn]] void Refuse(const QString &reason)
{
    // Every refusal in this file leaves through this exception.
    throw halvec::EProgramError(reason);
}

// English without a core, as in tools and tests that read logs alone.
QString Tr(const char *english)
{
    const TZRCCore *core = TZRCCore::Instance();
    return core ? core->langMngr().CaricaStringa(english) : QString::fromUtf8(english);
}

[[noreturn]] void RefuseRecordCount(qint64 count)
{
    // Shared by the legacy and XML decoders, which both check the count before building any entry.
    Refuse(Tr(halvec::EnglishText("The file holds %1 records; a panel's log holds at most %2"))
               .arg(count)
               .arg(kMaxSavedLogRecords));
}

pugi::xml_node ParseLogDocument(const QByteArray &bytes, pugi::xml_document &document)
{
    // The size is capped before anything is scanned or parsed.
    if (bytes.size() > kMaxLogDocumentSize)
        Refuse(QStringLiteral("The log document is larger than %1 bytes").arg(kMaxLogDocumentSize));
    // Every element, section or comment starts with a '<'; counted before the parser builds a
    // node for each.
    if (const qint64 markup = bytes.count('<'); markup > kMaxLogDocumentMarkup)
        Refuse(Tr(halvec::EnglishText("The log document holds %1 elements; a saved log has at most %2"))
                   .arg(markup)
                   .arg(kMaxLogDocumentMarkup));
    // On a parse failure, the parser's description and byte offset go into the message.
    const pugi::xml_parse_result result = document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!result)
        Refuse(QStringLiteral("The log document cannot be read: %1 (at byte %2)")
                   .arg(QString::fromUtf8(result.description()))
                   .arg(result.offset));
    const pugi::xml_node root = document.document_element();
    // Well-formed XML with any other root element is refused as not a log.
    if (QLatin1String(root.name()) != QLatin1String(kLogRootElement))
        Refuse(QStringLiteral("The file is not a saved panel log"));
    return root;
}

void ReadHeader(pugi::xml_node root, SLogFileHeader &header)
{
    // DecodeLogDocumentHeader fills the header with its defaults before these reads.
    halvec::XmlReadStringAttr(root, "SwVersion", header.SwVersion);
    halvec::XmlReadIntAttr(root, "SwLocalization", header.SwLocalization);
    halvec::XmlReadStringAttr(root, "InstallationId", header.InstallationId);
    halvec::XmlReadStringAttr(root, "PanelId", header.PanelId);
    halvec::XmlReadIntAttr(root, "PanelNetType", header.PanelNetType);
    halvec::XmlReadIntAttr(root, "PanelType", header.PanelType);
    halvec::XmlReadIntAttr(root, "PanelVariant", header.PanelVariant);
    halvec::XmlReadStringAttr(root, "PanelFwVer", header.PanelFwVer);
}

} // namespace

ELogFileKind LogFileKind(const QString &fileName)
{
    // Matching is by suffix and ignores case, so "LOG.XMC" is Compressed; any other name is
    // Unknown.
    if (fileName.endsWith(QStringLiteral(".zrl"), Qt::CaseInsensitive))
        return ELogFileKind::Legacy;
    if (fileName.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
        return ELogFileKind::Plain;
    if (fileName.endsWith(QStringLiteral(".xmc"), Qt::CaseInsensitive))
        return ELogFileKind::Compressed;
    if (fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return ELogFileKind::Csv;
    return ELogFileKind::Unknown;
}

int LegacyLogRecordSize(halvec::Epanel_Type panelType)
{
    switch (panelType) {
    case halvec::Epanel_Type::ptZR652:
    case halvec::Epanel_Type::ptZR674:
    // A saved legacy record is one byte shorter than in memory: the check byte is dropped on save
    // and recomputed on load.
    case halvec::Epanel_Type::ptZR687: return 31;
    default: return 15;
    }
}

QByteArray EncodeLegacyLog(const TLogEntries &entries)
{
    QByteArray out;
    for (const auto &entry : entries)
        if (entry && !entry->RawData.isEmpty())
            out.append(entry->RawData.left(entry->RawData.size() - 1));
    return out;
}

TLogEntries DecodeLegacyLog(const QByteArray &bytes, int recordSize)
{
    TLogEntries entries;
    if (recordSize <= 0)
        return entries;
    // The count is checked before reserving. A trailing partial record is ignored: 100 bytes of
    // 31-byte records give 3 entries, and the last 7 bytes are dropped.
    if (bytes.size() / recordSize > kMaxSavedLogRecords)
        RefuseRecordCount(bytes.size() / recordSize);
    const int count = static_cast<int>(bytes.size() / recordSize);
    entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        QByteArray record = bytes.mid(qsizetype(i) * recordSize, recordSize);
        // Appends the ByteSum8 of the record as its last byte, restoring the length
        // EncodeLegacyLog cut.
        record.append(static_cast<char>(halvec::ByteSum8(record.constData(), recordSize)));
        // The first record gets index count and the last gets 1, so the file runs oldest to
        // newest.
        entries.push_back(std::make_unique<halvec::TLogEntry>(QString(), nullptr, count - i, record));
    }
    return entries;
}

QByteArray EncodeLogDocument(const SLogFileHeader &header, const TLogEntries &entries)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(kLogRootElement);
    halvec::XmlWriteAttr(root, "SwVersion", header.SwVersion);
    halvec::XmlWriteAttr(root, "SwLocalization", header.SwLocalization);
    halvec::XmlWriteAttr(root, "InstallationId", header.InstallationId);
    halvec::XmlWriteAttr(root, "PanelId", header.PanelId);
    halvec::XmlWriteAttr(root, "PanelNetType", header.PanelNetType);
    halvec::XmlWriteAttr(root, "PanelType", header.PanelType);
    halvec::XmlWriteAttr(root, "PanelVariant", header.PanelVariant);
    halvec::XmlWriteAttr(root, "PanelFwVer", header.PanelFwVer);
    for (const auto &entry : entries)
        if (entry)
            entry->ToXmlNode(root.append_child(kLogEntryElement));
    std::ostringstream text;
    document.save(text);
    const std::string bytes = text.str();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

TLogEntries DecodeLogDocument(const QByteArray &bytes, SLogFileHeader *header)
{
    pugi::xml_document document;
    const pugi::xml_node root = ParseLogDocument(bytes, document);
    if (header)
        ReadHeader(root, *header);
    int count = 0;
    // Only element children are counted, since text and comments make no entries. The count sets
    // both the cap check and the indices.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            ++count;
    if (count > kMaxSavedLogRecords)
        RefuseRecordCount(count);
    TLogEntries entries;
    entries.reserve(static_cast<size_t>(count));
    int i = 0;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // Indices follow the legacy rule: the first element gets count, the last gets 1.
        auto entry = std::make_unique<halvec::TLogEntry>(QString(), nullptr, count - i++);
        entry->FromXmlNode(child);
        entries.push_back(std::move(entry));
    }
    return entries;
}

SLogFileHeader DecodeLogDocumentHeader(const QByteArray &bytes, const SLogFileHeader &defaults)
{
    pugi::xml_document document;
    SLogFileHeader header = defaults;
    // Only the header is read; no entry is built.
    ReadHeader(ParseLogDocument(bytes, document), header);
    return header;
}

QByteArray CompressLogDocument(const QByteArray &bytes, const std::function<void()> &onChunk)
{
    // A zeroed stream leaves zlib its default allocators.
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        Refuse(QStringLiteral("The log cannot be compressed"));
    QByteArray out;
    char buffer[16 * 1024];
    qsizetype offset = 0;
    do {
        // Each pass feeds at most kLogSaveChunkSize bytes, and the pass that reaches the end uses
        // Z_FINISH. Empty input finishes on the first pass with a chunk of 0, still giving a
        // complete stream.
        const int chunk = static_cast<int>(qMin<qsizetype>(kLogSaveChunkSize, bytes.size() - offset));
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData() + offset));
        stream.avail_in = static_cast<uInt>(chunk);
        offset += chunk;
        const int flush = offset >= bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof(buffer);
            status = deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof(buffer)) - stream.avail_out);
        } while (stream.avail_out == 0 && status != Z_STREAM_END);
        // Runs once per non-empty input chunk, so empty input makes no call.
        if (onChunk && chunk > 0)
            onChunk();
    } while (offset < bytes.size());
    deflateEnd(&stream);
    return out;
}

QByteArray InflateLogDocument(const QByteArray &compressed, qint64 maxSize)
{
    // The same bounded inflating as the installation file's; a log is capped by its size alone.
    QByteArray out;
    // The second limit is set to the largest qint64, which leaves maxSize as the only cap.
    switch (halvec::InflateDocument(compressed, maxSize, std::numeric_limits<qint64>::max(), out)) {
    case halvec::TInflateOutcome::Done: break;
    case halvec::TInflateOutcome::Damaged:
        Refuse(QStringLiteral("The file is damaged: it is not a valid compressed log"));
    // Both outcomes are reported to the user as too large.
    case halvec::TInflateOutcome::TooLarge:
    case halvec::TInflateOutcome::TooCostly:
        Refuse(QStringLiteral("The file is too large once uncompressed; the limit is %1 bytes").arg(maxSize));
    case halvec::TInflateOutcome::CutShort:
        Refuse(QStringLiteral("The file is cut short: its compressed data ends too early"));
    }
    return out;
}

} // namespace zrc
