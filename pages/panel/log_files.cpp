/*
 * Reads, checks and writes saved panel logs, choosing the format from the file name's extension.
 * Every failure goes through Fail, so each error names the file. ReadWhole and DocumentBytes
 * supply the raw or inflated XML to CheckLogFile and LoadLogFile. The legacy form is decoded with
 * a record size that depends on the panel type. SaveLogFile picks the encoder by kind and writes
 * through QSaveFile, so a failed save leaves any existing file as it was. Progress is reported
 * through optional callbacks that may be left unset.
 */
#include "pages/panel/log_files.h"

#include "ui/app_text.h"
#include "ui/csv_writer.h"

#include "family/application_core.h"
#include "family/zr_panel.h"

#include "platform/program_error.h"
#include "platform/version_number.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zrc {

namespace {

// Always throws. The message is "path: reason", with the path in native separators; CheckLogFile
// looks for this prefix so it does not add the name twice.
[[noreturn]] void Fail(const QString &fileName, const QString &reason)
{
    throw halvec::EProgramError(QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + reason);
}

// Reads the whole file into memory. The size is checked before readAll, so an oversized file is
// never loaded.
QByteArray ReadWhole(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(fileName, CaricaStringa("The file cannot be read") + QStringLiteral(" (") + file.errorString() +
                           QLatin1Char(')'));
    // A compressed document is never larger than what it holds.
    if (file.size() > kMaxLogDocumentSize)
        Fail(fileName, CaricaStringa("The file is too large for a saved log"));
    const QByteArray bytes = file.readAll();
    // The error is checked after readAll as well, because readAll can return partial data when a
    // read fails midway.
    if (file.error() != QFileDevice::NoError)
        Fail(fileName, CaricaStringa("The file cannot be read") + QStringLiteral(" (") + file.errorString() +
                           QLatin1Char(')'));
    return bytes;
}

// The XML document of a ".xml" or ".xmc" file, inflated within the cap.
QByteArray DocumentBytes(const QString &fileName, ELogFileKind kind)
{
    // Plain and legacy kinds return the bytes unchanged; only the compressed kind is inflated.
    const QByteArray bytes = ReadWhole(fileName);
    if (kind != ELogFileKind::Compressed)
        return bytes;
    try {
        return InflateLogDocument(bytes);
    } catch (const halvec::EProgramError &error) {
        Fail(fileName, error.message());
    }
}

QString MainVersionText(const TZRPanel &panel)
{
    const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    if (!main)
        return QString();
    const halvec::TVersionNumber &v = main->Version();
    return QStringLiteral("%1.%2.%3.%4").arg(v.Major()).arg(v.Minor()).arg(v.Revision()).arg(v.Build());
}

// Variants whose logs read alike; 0 for a value outside the table.
int VariantGroup(int variant)
{
    // Indexed by variant. For example, variants 4 and 5 both map to group 3, and variants 1 and 2
    // both map to group 1. Index 0 is never used for a valid variant.
    static const int groups[] = {0, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6, 7};
    return variant >= 1 && variant <= 11 ? groups[variant] : 0;
}

// QSaveFile writes to a temporary file and replaces the target only on commit. Any failure
// therefore leaves an existing file untouched.
void WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        Fail(fileName, CaricaStringa("The file cannot be created") + QStringLiteral(" (") + file.errorString() +
                           QLatin1Char(')'));
    if (file.write(bytes) != bytes.size()) {
        // The error text is taken before cancelWriting, which could replace it.
        const QString reason = file.errorString();
        // cancelWriting makes commit discard the partial file.
        file.cancelWriting();
        Fail(fileName, CaricaStringa("The file cannot be written") + QStringLiteral(" (") + reason + QLatin1Char(')'));
    }
    if (!file.commit())
        Fail(fileName, CaricaStringa("The file cannot be written") + QStringLiteral(" (") + file.errorString() +
                           QLatin1Char(')'));
}

// Does nothing when the caller left Reset unset.
void Reset(const SLogFileProgress &progress, int steps)
{
    if (progress.Reset)
        progress.Reset(steps);
}

// Does nothing when Step is unset. An empty bold or normal text leaves that line as it was.
void Step(const SLogFileProgress &progress, int by, const QString &bold, const QString &normal = QString())
{
    if (progress.Step)
        progress.Step(by, bold, normal);
}

} // namespace

// The checks run in this order: the file exists, the extension is known, the header decodes, the
// panel type matches, the variant group matches, and the firmware is not newer. The first check
// that fails sets the message and returns false.
bool CheckLogFile(const TZRPanel &panel, const QString &fileName, QString &message)
{
    message.clear();
    if (!QFileInfo::exists(fileName)) {
        message = CaricaStringa("File not found") + QLatin1Char('\n') + QDir::toNativeSeparators(fileName);
        return false;
    }
    const ELogFileKind kind = LogFileKind(fileName);
    if (kind != ELogFileKind::Legacy && kind != ELogFileKind::Plain && kind != ELogFileKind::Compressed) {
        message = CaricaStringa("Unknown file extension.") + QLatin1Char('\n') + QLatin1Char('.') +
                  QFileInfo(fileName).suffix().toUpper();
        return false;
    }
    // The legacy form carries nothing to check.
    if (kind == ELogFileKind::Legacy)
        return true;
    SLogFileHeader header;
    try {
        // These values are passed to DecodeLogDocumentHeader as the defaults for the decode.
        SLogFileHeader defaults;
        defaults.PanelType = 5;
        defaults.PanelVariant = 9;
        defaults.PanelFwVer = MainVersionText(panel);
        header = DecodeLogDocumentHeader(DocumentBytes(fileName, kind), defaults);
    } catch (const halvec::EProgramError &error) {
        // Errors raised through Fail already start with the path, so the name is added only when
        // it is missing.
        message = error.message().startsWith(QDir::toNativeSeparators(fileName))
                      ? error.message()
                      : QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + error.message();
        return false;
    }
    if (header.PanelType != static_cast<int>(panel.PanelType())) {
        message = CaricaStringa("File contains log for different panel type") + QLatin1Char('\n') +
                  halvec::PanelTypeToText(header.PanelType);
        return false;
    }
    const int fileGroup = VariantGroup(header.PanelVariant);
    // A file variant outside the table (group 0) skips this check. A file of variant 5 loads into
    // a panel of variant 4, because both are in group 3.
    if (fileGroup != 0 && fileGroup != VariantGroup(static_cast<int>(panel.PanelVariant()))) {
        message = CaricaStringa("File contains log for different panel variant") + QLatin1Char('\n') +
                  halvec::PanelVariantToText(header.PanelVariant);
        return false;
    }
    halvec::TVersionNumber fileVersion;
    // An empty or unparsable version skips the check, as does a panel without main-controller
    // firmware. Revision and build are set to kWildcard before the comparison with the panel's
    // version.
    if (!header.PanelFwVer.isEmpty() && fileVersion.FromString(header.PanelFwVer)) {
        fileVersion.SetRevision(halvec::TVersionNumber::kWildcard);
        fileVersion.SetBuild(halvec::TVersionNumber::kWildcard);
        const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
        if (main && fileVersion.compareTo(main->Version()) > 0) {
            message = CaricaStringa("File contains log of panel with higher fw version") + QLatin1Char('\n') +
                      header.PanelFwVer;
            return false;
        }
    }
    return true;
}

TLogEntries LoadLogFile(const TZRPanel &panel, const QString &fileName, const SLogFileProgress &progress)
{
    const ELogFileKind kind = LogFileKind(fileName);
    // Two steps: the "Importing Log" title, then a step naming the form being loaded.
    Reset(progress, 2);
    Step(progress, 1, CaricaStringa("Importing Log"));
    switch (kind) {
    case ELogFileKind::Plain:
    case ELogFileKind::Compressed: {
        Step(progress, 1, QString(),
             kind == ELogFileKind::Compressed ? QStringLiteral("Loading compressed Log file from disk")
                                              : QStringLiteral("Loading plain Log file from disk"));
        const QByteArray document = DocumentBytes(fileName, kind);
        try {
            return DecodeLogDocument(document);
        } catch (const halvec::EProgramError &error) {
            // The decode error is rethrown with the file name. This path never falls through to
            // the Legacy case.
            Fail(fileName, error.message());
        }
    }
    case ELogFileKind::Legacy:
        Step(progress, 1, QString(), QStringLiteral("Loading legacy Log file from disk"));
        // Legacy records have no header, so the record size comes from the panel's type.
        return DecodeLegacyLog(ReadWhole(fileName), LegacyLogRecordSize(panel.PanelType()));
    default: break;
    }
    // Reached only for kinds outside the switch, such as CSV or an unknown extension.
    Fail(fileName, CaricaStringa("Unknown file extension."));
}

SLogFileHeader LogFileHeaderOf(const TZRPanel &panel)
{
    SLogFileHeader header;
    // The software version and localization are filled only when the application core exists;
    // otherwise they stay as SLogFileHeader defaults.
    if (const TZRCCore *core = TZRCCore::Instance()) {
        header.SwVersion = core->AppData().config.Ver;
        header.SwLocalization = core->AppData().config.Iso3166CountryCode;
    }
    header.InstallationId = QStringLiteral("INSTALL");
    header.PanelId = panel.PanelId();
    header.PanelNetType = static_cast<int32_t>(panel.PanelNetType());
    header.PanelType = static_cast<int32_t>(panel.PanelType());
    header.PanelVariant = static_cast<int32_t>(panel.PanelVariant());
    header.PanelFwVer = MainVersionText(panel);
    return header;
}

void SaveLogFile(const TZRPanel &panel, const QString &fileName, const QList<QStringList> &csvRows,
                 const SLogFileProgress &progress)
{
    const ELogFileKind kind = LogFileKind(fileName);
    const QString done = CaricaStringa("Done");
    try {
        if (kind == ELogFileKind::Unknown)
            Fail(fileName, CaricaStringa("Unknown file extension."));
        // Every branch adds up to 4 steps. Legacy and CSV go 1+1+2, and plain XML goes 1+0+2+1.
        // Compressed XML takes 2 of the 4, then resets the bar for its chunks.
        Reset(progress, 4);
        Step(progress, 1, CaricaStringa("Exporting Log"));
        switch (kind) {
        case ELogFileKind::Legacy:
            Step(progress, 1, QString(), QStringLiteral("Saving data (ZRL format)"));
            WriteFile(fileName, EncodeLegacyLog(panel.PanelLog()));
            Step(progress, 2, QString(), done);
            return;
        case ELogFileKind::Csv: {
            Step(progress, 1, QString(), QStringLiteral("Saving data (CSV format)"));
            QString error;
            if (!WriteCsvFile(fileName, csvRows, &error))
                Fail(fileName, error);
            Step(progress, 2, QString(), done);
            return;
        }
        case ELogFileKind::Plain:
        case ELogFileKind::Compressed: {
            Step(progress, 0, QString(), CaricaStringa("Creating Tree structure"));
            const QByteArray document = EncodeLogDocument(LogFileHeaderOf(panel), panel.PanelLog());
            if (kind == ELogFileKind::Plain) {
                Step(progress, 2, QString(), QStringLiteral("Saving XML file to disk"));
                WriteFile(fileName, document);
                Step(progress, 1, QString(), done);
                return;
            }
            Step(progress, 1, QString(), QStringLiteral("Creating File On Disk"));
            // One step per chunk compressed: the whole chunks, then the rest when there is one.
            const qsizetype wholeChunks = document.size() / kLogSaveChunkSize;
            Reset(progress, int(wholeChunks) + 1);
            Step(progress, 0, CaricaStringa("Exporting Log"));
            qsizetype chunk = 0;
            const QString compressing = CaricaStringa("Compressing and saving data");
            WriteFile(fileName, CompressLogDocument(document, [&]() {
                          ++chunk;
                          Step(progress, 1, QString(), chunk <= wholeChunks ? compressing : done);
                      }));
            return;
        }
        case ELogFileKind::Unknown: break;
        }
    } catch (...) {
        Step(progress, 1, QString(), QStringLiteral("Fail"));
        throw;
    }
}

} // namespace zrc
