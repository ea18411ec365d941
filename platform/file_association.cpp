/*
 * Registers a file extension with the program for the current user by writing three files below
 * the XDG data and config folders: a shared-mime-info package declaring a MIME type (only when the
 * system knows none for the extension), a hidden desktop entry whose Exec line runs the command
 * with quoted arguments and the file's path, and a mimeapps.list line making that entry the type's
 * default. Each file is replaced whole through QSaveFile. RegisterFileAssociation stops at the
 * first step that fails, and the desktop database refresh runs last without affecting the result.
 */
#include "platform/file_association.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace halvec {

namespace {

// Compared against trimmed lines, so spaces around the group header still match.
const QString kDefaultApplications = QStringLiteral("[Default Applications]");

bool IsPlainName(const QString &text)
{
    // ASCII letters and digits only; an empty text fails because "+" needs at least one character.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    return plain.match(text).hasMatch();
}

bool WriteWhole(const QString &path, const QByteArray &bytes)
{
    // Creates any missing parent folders; mkpath also succeeds when they already exist.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels, so the target file keeps its old content; only commit replaces it.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray MimePackage(const QString &mimeType, const QString &ext)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("mime-info"));
    writer.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    writer.writeStartElement(QStringLiteral("mime-type"));
    writer.writeAttribute(QStringLiteral("type"), mimeType);
    // For ext "abc" this gives the comment "abc file" and the glob "*.abc".
    writer.writeTextElement(QStringLiteral("comment"), ext + QStringLiteral(" file"));
    writer.writeEmptyElement(QStringLiteral("glob"));
    writer.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + ext);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return xml;
}

// Sets "mimeType=desktopId;" in the [Default Applications] group of mimeapps.list and keeps
// every other line as it was.
QByteArray WithDefaultApplication(const QByteArray &existing, const QString &mimeType, const QString &desktopId)
{
    // Text ending in a newline splits into a last empty item, dropped here so the final newline is
    // not doubled: "a\nb\n" gives ["a","b"] and is written back as "a\nb\n".
    QStringList lines = QString::fromUtf8(existing).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString entry = mimeType + QLatin1Char('=') + desktopId + QLatin1Char(';');
    const QString keyPrefix = mimeType + QLatin1Char('=');

    qsizetype group = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() == kDefaultApplications) {
            group = i;
            break;
        }
    }
    if (group < 0) {
        // A missing group is appended after a blank line, unless the file is empty or already ends
        // with a blank line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(kDefaultApplications);
        lines.append(entry);
    } else {
        // insertAt follows the group's last nonblank line, so a new entry lands after its last key
        // and before the blank lines that precede the next group.
        qsizetype insertAt = group + 1;
        bool replaced = false;
        for (qsizetype i = group + 1; i < lines.size(); ++i) {
            const QString trimmed = lines.at(i).trimmed();
            // A line opening with '[' starts the next group, which ends the search.
            if (trimmed.startsWith(QLatin1Char('[')))
                break;
            // An existing key for the type is overwritten in place, so a second registration
            // changes the line rather than adding another.
            if (trimmed.startsWith(keyPrefix)) {
                lines[i] = entry;
                replaced = true;
                break;
            }
            if (!trimmed.isEmpty())
                insertAt = i + 1;
        }
        if (!replaced)
            lines.insert(insertAt, entry);
    }
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// Lets the desktop see the new type and entry at once; the files are in place either way.
void RefreshDesktopDatabases(const QString &dataHome)
{
    // Each tool is looked up on PATH and skipped when absent.
    const struct
    {
        const char *tool;
        QString folder;
    } refreshers[] = {{"update-mime-database", dataHome + QStringLiteral("/mime")},
                      {"update-desktop-database", dataHome + QStringLiteral("/applications")}};
    for (const auto &r : refreshers) {
        const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(r.tool));
        if (tool.isEmpty())
            continue;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool, {r.folder});
        // Waits up to 5 s for the start and 30 s for the end; a tool still running is killed, one
        // that never starts is ignored.
        if (process.waitForStarted(5000) && !process.waitForFinished(30000))
            process.kill();
    }
}

} // namespace

QString DesktopEntryEscapeString(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        // Backslash, newline, tab and carriage return become two-character escapes; every other
        // character is kept.
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString DesktopEntryExecArgument(const QString &argument)
{
    // Characters that force quoting; an empty argument is quoted as well, giving "".
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        if (reserved.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    QString quoted;
    if (needsQuotes) {
        quoted += QLatin1Char('"');
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted += QLatin1Char('"');
    } else {
        quoted = argument;
    }
    // Doubling '%' keeps it from being read as a field code such as %f; the string escaping then
    // doubles the backslashes added above, so a\b becomes "a\\b" and then "a\\\\b".
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return DesktopEntryEscapeString(quoted);
}

QString FileAssociationDesktopFileId(const QString &ext, const QString &verb)
{
    // ext "ABC" and verb "Open" give "abcfile-open.desktop".
    return ext.toLower() + QStringLiteral("file-") + verb.toLower() + QStringLiteral(".desktop");
}

QString FileAssociationMimeType(const QString &ext)
{
    // A type the system already gives the extension is kept rather than replaced.
    const QList<QMimeType> known = QMimeDatabase().mimeTypesForFileName(QStringLiteral("file.") + ext);
    for (const QMimeType &type : known) {
        // The catch-all default type is skipped, so an extension the system does not recognise
        // falls through to the type of its own.
        if (type.isValid() && !type.isDefault())
            return type.name();
    }
    return QStringLiteral("application/x-") + ext.toLower() + QStringLiteral("file");
}

bool RegisterFileAssociation(const QString &ext, const QString &verb, const QString &command, const QString &params,
                             const QString &iconFile)
{
    // The extension and verb name files and globs, so they must stay plain names.
    if (!IsPlainName(ext) || !IsPlainName(verb) || command.isEmpty())
        return false;
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dataHome.isEmpty() || configHome.isEmpty())
        return false;

    const QString mimeType = FileAssociationMimeType(ext);
    // Only the type of its own needs a package; a type the system already knows is reused without
    // one.
    const QString ownType = QStringLiteral("application/x-") + ext.toLower() + QStringLiteral("file");
    if (mimeType == ownType) {
        // The slash becomes a hyphen: "application/x-abcfile" is declared in
        // "application-x-abcfile.xml".
        const QString package = dataHome + QStringLiteral("/mime/packages/") +
                                QString(mimeType).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".xml");
        if (!WriteWhole(package, MimePackage(mimeType, ext)))
            return false;
    }

    // The command comes first, then params split as a command line by QProcess::splitCommand, each
    // quoted, then %f for the opened file's path.
    QStringList exec{DesktopEntryExecArgument(command)};
    for (const QString &arg : QProcess::splitCommand(params))
        exec.append(DesktopEntryExecArgument(arg));
    exec.append(QStringLiteral("%f"));

    QString entry;
    entry += QStringLiteral("[Desktop Entry]\n");
    entry += QStringLiteral("Type=Application\n");
    // The name is the command's base name: "/opt/tool/app.bin" gives "app".
    entry += QStringLiteral("Name=") + DesktopEntryEscapeString(QFileInfo(command).completeBaseName()) + QLatin1Char('\n');
    entry += QStringLiteral("Exec=") + exec.join(QLatin1Char(' ')) + QLatin1Char('\n');
    entry += QStringLiteral("MimeType=") + mimeType + QStringLiteral(";\n");
    if (!iconFile.isEmpty() && QFileInfo(iconFile).isFile())
        entry += QStringLiteral("Icon=") + DesktopEntryEscapeString(QFileInfo(iconFile).absoluteFilePath()) +
                 QLatin1Char('\n');
    entry += QStringLiteral("Terminal=false\n");
    // An association, not a menu item.
    entry += QStringLiteral("NoDisplay=true\n");

    const QString desktopId = FileAssociationDesktopFileId(ext, verb);
    if (!WriteWhole(dataHome + QStringLiteral("/applications/") + desktopId, entry.toUtf8()))
        return false;

    const QString mimeApps = configHome + QStringLiteral("/mimeapps.list");
    QByteArray existing;
    QFile current(mimeApps);
    // A missing mimeapps.list counts as empty; one that exists but cannot be read fails instead of
    // being overwritten.
    if (current.exists()) {
        if (!current.open(QIODevice::ReadOnly))
            return false;
        existing = current.readAll();
        current.close();
    }
    if (!WriteWhole(mimeApps, WithDefaultApplication(existing, mimeType, desktopId)))
        return false;

    // Runs only after all three files are written.
    RefreshDesktopDatabases(dataHome);
    return true;
}

} // namespace halvec
