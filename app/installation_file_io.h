#pragma once

// The installation file around the model's XML: the compressed form (".zri", a zlib stream
// of the document) and the plain form (".xml"), read whole into memory and written through a
// temporary file. Every failure throws EProgramError whose text names the file and the
// reason, so the caller can show it and change nothing that is open.

#include "platform/document_budget.h"
#include "platform/program_error.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <functional>

namespace zrc {

enum class TInstallationFileKind { Unknown, Compressed, Plain };

inline const QString kCompressedExtension = QStringLiteral(".zri");
inline const QString kPlainExtension = QStringLiteral(".xml");
inline constexpr char kInstallationRootElement[] = "ZRCI";
inline constexpr char kSwVersionAttribute[] = "SwVersion";
inline constexpr char kSwLocalizationAttribute[] = "SwLocalization";
// A document larger than this is refused rather than read: a small crafted file must not
// inflate until memory runs out. Installations of eight full panels stay far below it. So is
// a document whose parsing would take more than the memory budget of documents.
inline constexpr qint64 kMaxInstallationDocumentSize = halvec::kMaxDocumentSize;
inline constexpr int kSaveChunkSize = 4096;

// By the extension, in any letter case.
TInstallationFileKind InstallationFileKind(const QString &fileName);

// The document's bytes: a compressed file inflated (stopping at maxSize, or as soon as parsing
// what came out would take more than memoryBudget), a plain file as it stands (refused when
// parsing it would take more than memoryBudget).
QByteArray ReadInstallationDocument(const QString &fileName, qint64 maxSize = kMaxInstallationDocumentSize,
                                    qint64 memoryBudget = halvec::kDocumentMemoryBudget);
// Parses the bytes; the root element must be the installation's.
void ParseInstallationDocument(const QByteArray &bytes, pugi::xml_document &document, const QString &fileName);

// The document serialised as the library does by default.
QByteArray SerialiseInstallationDocument(const pugi::xml_document &document);
// zlib stream of the bytes (default level, 15-bit window), fed in chunks of kSaveChunkSize;
// onChunk runs after each chunk with the number of bytes of that chunk.
QByteArray CompressInstallationDocument(const QByteArray &bytes, const std::function<void(int)> &onChunk = {});
enum class TInstallationWrite {
    Replaced, // through a temporary file beside it, renamed over the old one
    InPlace,  // the folder refused the temporary file: the old file was overwritten
};
// Replaces the file with the bytes through a temporary file: a failed write leaves the old
// file as it was. A writable file in a folder that refuses new files is written in place
// instead; a failure then says that the file may be incomplete.
TInstallationWrite WriteInstallationFile(const QString &fileName, const QByteArray &bytes);

} // namespace zrc
