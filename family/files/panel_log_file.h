#pragma once

// The files in which the program saves a panel's event log and reads it back: the legacy
// form (".zrl", the records one after the other without their check bytes), the XML document
// (".xml", root "ZRCL" with the panel's identity and one "Entry" per record) and the same
// document as one zlib stream (".xmc"). The format follows the extension, in any letter case.
// Reading works on bytes already in memory and never trusts them: a document larger than the
// cap once inflated, damaged compressed data or XML that does not parse is refused with an
// EProgramError saying what is wrong (English; the caller adds the file name).

#include "platform/model/log_entry.h"
#include "platform/panel_enums.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace zrc {

using TLogEntries = std::vector<std::unique_ptr<halvec::TLogEntry>>;

enum class ELogFileKind { Unknown, Legacy, Plain, Compressed, Csv };

ELogFileKind LogFileKind(const QString &fileName);

inline constexpr char kLogRootElement[] = "ZRCL";
inline constexpr char kLogEntryElement[] = "Entry";
// A saved log of the largest panel is well under a megabyte; a file that claims more is no
// log the program wrote, and must not fill the memory.
inline constexpr qint64 kMaxLogDocumentSize = qint64(4) * 1024 * 1024;
// A panel keeps at most 4000 records; a file holding more is no log of a panel, and each
// record read costs an entry and a row of the log view.
inline constexpr int kMaxSavedLogRecords = 4096;
// The markup (elements, CDATA sections, comments, ...) a log document may hold before it is
// parsed: a record is written as three pieces, and a document of tiny elements would make the
// parser build millions of nodes out of a few kilobytes of compressed file.
inline constexpr qint64 kMaxLogDocumentMarkup = qint64(kMaxSavedLogRecords) * 4 + 64;
inline constexpr int kLogSaveChunkSize = 4096;

// The legacy record size without its check byte: 15 on the ZR640, 31 on the other models.
int LegacyLogRecordSize(halvec::Epanel_Type panelType);

// What the root element of a saved log tells about the panel it came from. Absent attributes
// keep the values given before the read.
struct SLogFileHeader
{
    QString SwVersion;
    int32_t SwLocalization = 0;
    QString InstallationId = QStringLiteral("INSTALL");
    QString PanelId;
    int32_t PanelNetType = 0;
    int32_t PanelType = 5;
    int32_t PanelVariant = 9;
    QString PanelFwVer;
};

// The records in list order, each without its check byte.
QByteArray EncodeLegacyLog(const TLogEntries &entries);
// Every whole record of the file, record i numbered (count - i), its check byte recomputed;
// a shorter tail is ignored. Throws for more than kMaxSavedLogRecords records.
TLogEntries DecodeLegacyLog(const QByteArray &bytes, int recordSize);

// The XML document of the log.
QByteArray EncodeLogDocument(const SLogFileHeader &header, const TLogEntries &entries);
// Every child of the root element as an entry, child i of n numbered n - i unless its "idx"
// says otherwise. The header is read into *header when given. Throws when the bytes are no
// log document, hold more markup than kMaxLogDocumentMarkup before parsing or more than
// kMaxSavedLogRecords records.
TLogEntries DecodeLogDocument(const QByteArray &bytes, SLogFileHeader *header = nullptr);
// Only the root element's attributes; throws as DecodeLogDocument.
SLogFileHeader DecodeLogDocumentHeader(const QByteArray &bytes, const SLogFileHeader &defaults);

// One zlib stream of the bytes (default level), fed kLogSaveChunkSize bytes at a time;
// onChunk runs after each chunk.
QByteArray CompressLogDocument(const QByteArray &bytes, const std::function<void()> &onChunk = {});
// The stream inflated; throws when it is damaged, cut short or larger than maxSize.
QByteArray InflateLogDocument(const QByteArray &compressed, qint64 maxSize = kMaxLogDocumentSize);

} // namespace zrc
