/*
 * Turns installation files into XML bytes and writes them back. Reading picks the form by
 * extension and refuses a file larger than maxSize. It then inflates the compressed form through
 * InflateDocument, or checks the plain form against the parse memory bound.
 * ParseInstallationDocument loads the bytes with pugixml and checks the root element. Saving
 * serialises the document, may compress it with zlib in kSaveChunkSize steps while reporting
 * progress, and writes it through QSaveFile. When the folder refuses the temporary file, the write
 * falls back to overwriting in place. Each failure goes through Fail and becomes an EProgramError
 * that names the native path and a translated reason.
 */
#include "app/installation_file_io.h"

#include "ui/app_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zlib.h>

#include <sstream>

namespace zrc {

namespace {

[[noreturn]] void Fail(const QString &fileName, const QString &reason)
{
    // The path uses the platform's separators, so the message shows the path the way the user's
    // system writes it.
    throw halvec::EProgramError(QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + reason);
}

// Whole megabytes, rounded down, from 1 MB up: 1572864 gives "1 MB". Below that the exact count is
// kept, such as "1000000 bytes".
QString SizeText(qint64 bytes)
{
    // A cap below a megabyte would read "0 MB".
    if (bytes >= 1024 * 1024)
        return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

[[noreturn]] void FailTooCostly(const QString &fileName, qint64 memoryBudget)
{
    Fail(fileName, CaricaStringa("The file holds too many elements to open within the memory limit of") +
                       QLatin1Char(' ') + SizeText(memoryBudget));
}

QByteArray Inflate(const QByteArray &compressed, qint64 maxSize, qint64 memoryBudget, const QString &fileName)
{
    QByteArray out;
    // Each outcome gets its own message. Fail never returns, so no case falls through into the
    // next one.
    switch (halvec::InflateDocument(compressed, maxSize, memoryBudget, out)) {
    case halvec::TInflateOutcome::Done: return out;
    case halvec::TInflateOutcome::Damaged:
        Fail(fileName, CaricaStringa("The file is damaged: it is not a valid compressed installation file"));
    case halvec::TInflateOutcome::CutShort:
        Fail(fileName, CaricaStringa("The file is cut short: its compressed data ends too early"));
    case halvec::TInflateOutcome::TooLarge:
        Fail(fileName, CaricaStringa("The file is too large once uncompressed; the limit is") + QLatin1Char(' ') +
                           SizeText(maxSize));
    case halvec::TInflateOutcome::TooCostly: FailTooCostly(fileName, memoryBudget);
    }
    // Reached only for a value outside the listed outcomes.
    Fail(fileName, CaricaStringa("The file cannot be uncompressed"));
}

} // namespace

TInstallationFileKind InstallationFileKind(const QString &fileName)
{
    // The compressed extension is tested first. Matching ignores case: "a.ZRI" is Compressed and
    // "a.Xml" is Plain.
    if (fileName.endsWith(kCompressedExtension, Qt::CaseInsensitive))
        return TInstallationFileKind::Compressed;
    if (fileName.endsWith(kPlainExtension, Qt::CaseInsensitive))
        return TInstallationFileKind::Plain;
    return TInstallationFileKind::Unknown;
}

QByteArray ReadInstallationDocument(const QString &fileName, qint64 maxSize, qint64 memoryBudget)
{
    const TInstallationFileKind kind = InstallationFileKind(fileName);
    if (kind == TInstallationFileKind::Unknown)
        Fail(fileName, CaricaStringa("Unknown file extension."));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(fileName, CaricaStringa("The file cannot be read") + QStringLiteral(" (") + file.errorString() +
                           QLatin1Char(')'));
    // The compressed form is at least as small as what it holds.
    if (file.size() > maxSize)
        Fail(fileName, CaricaStringa("The file is too large; the limit is") + QLatin1Char(' ') + SizeText(maxSize));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got even on an error, so the device's error state is checked
    // separately.
    if (file.error() != QFileDevice::NoError)
        Fail(fileName, CaricaStringa("The file cannot be read") + QStringLiteral(" (") + file.errorString() +
                           QLatin1Char(')'));
    if (kind == TInstallationFileKind::Compressed)
        return Inflate(bytes, maxSize, memoryBudget, fileName);
    // Plain bytes are checked against the parse budget here; compressed bytes are checked during
    // inflation.
    if (halvec::XmlParseMemoryBound(bytes) > memoryBudget)
        FailTooCostly(fileName, memoryBudget);
    return bytes;
}

void ParseInstallationDocument(const QByteArray &bytes, pugi::xml_document &document, const QString &fileName)
{
    const pugi::xml_parse_result result = document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!result)
        Fail(fileName, CaricaStringa("The installation document cannot be read") + QStringLiteral(": ") +
                           QString::fromUtf8(result.description()) + QStringLiteral(" (") + CaricaStringa("at byte") +
                           QLatin1Char(' ') + QString::number(result.offset) + QLatin1Char(')'));
    // The root element's name must match exactly, letter case included.
    if (QLatin1String(document.document_element().name()) != QLatin1String(kInstallationRootElement))
        Fail(fileName, CaricaStringa("The file is not an installation file"));
}

QByteArray SerialiseInstallationDocument(const pugi::xml_document &document)
{
    std::ostringstream text;
    document.save(text);
    const std::string bytes = text.str();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QByteArray CompressInstallationDocument(const QByteArray &bytes, const std::function<void(int)> &onChunk)
{
    z_stream stream{};
    // 15 window bits give a zlib header and trailer rather than a raw or gzip stream, which is the
    // form the reader inflates; 8 is the memory level.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw halvec::EProgramError(CaricaStringa("The data cannot be compressed"));
    QByteArray out;
    char buffer[16 * 1024];
    qsizetype offset = 0;
    // A do-while loop, so an empty input still makes one pass with Z_FINISH and yields a complete
    // empty stream.
    do {
        const int chunk = static_cast<int>(qMin<qsizetype>(kSaveChunkSize, bytes.size() - offset));
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData() + offset));
        stream.avail_in = static_cast<uInt>(chunk);
        offset += chunk;
        // Only the last chunk asks for Z_FINISH. For example, 10000 bytes go in as 4096, 4096 and
        // 1808, and the third chunk ends the stream.
        const int flush = offset >= bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof(buffer);
            status = deflate(&stream, flush);
            out.append(buffer, qint64(sizeof(buffer)) - stream.avail_out);
        } while (stream.avail_out == 0 && status != Z_STREAM_END);
        // onChunk receives input byte counts, which sum to bytes.size(); an empty input reports
        // nothing.
        if (onChunk && chunk > 0)
            onChunk(chunk);
    } while (offset < bytes.size());
    // This frees zlib's state; the compressed bytes are already in out.
    deflateEnd(&stream);
    return out;
}

namespace {

// The old content is gone as soon as the file opens, so a failure names that.
void WriteInPlace(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // ExistingOnly keeps this fallback from creating a file. Truncate empties the file as soon as
    // it opens.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly))
        Fail(fileName, CaricaStringa("The file cannot be created") + QStringLiteral(" (") + file.errorString() +
                           QLatin1Char(')'));
    // The flush pushes buffered bytes to the device, so a write error shows up here rather than at
    // close.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        Fail(fileName, CaricaStringa("The file cannot be written") + QStringLiteral(" (") + reason +
                           QStringLiteral("). ") +
                           CaricaStringa("The folder does not allow new files, so the file was written in place and may now be incomplete"));
    }
    file.close();
}

} // namespace

TInstallationWrite WriteInstallationFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file beside the target and renames it over the target on
    // commit.
    if (!file.open(QIODevice::WriteOnly)) {
        // The temporary file beside it was refused; a file that may be written still is.
        const QString reason = file.errorString();
        if (QFileInfo(fileName).isFile()) {
            QFile probe(fileName);
            // Opening for read and write without creating the file shows that it can still be
            // overwritten before the in-place path is taken.
            if (probe.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
                probe.close();
                WriteInPlace(fileName, bytes);
                return TInstallationWrite::InPlace;
            }
        }
        Fail(fileName, CaricaStringa("The file cannot be created") + QStringLiteral(" (") + reason + QLatin1Char(')'));
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        // Dropping the temporary file leaves the old file untouched.
        file.cancelWriting();
        Fail(fileName, CaricaStringa("The file cannot be written") + QStringLiteral(" (") + reason + QLatin1Char(')'));
    }
    // Until commit renames the temporary file, the old file stays as it was.
    if (!file.commit())
        Fail(fileName, CaricaStringa("The file cannot be written") + QStringLiteral(" (") + file.errorString() +
                           QLatin1Char(')'));
    return TInstallationWrite::Replaced;
}

} // namespace zrc
