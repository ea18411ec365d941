/*
 * Builds and checks the file names and folder paths used for thumb-drive transfers. IDs are vetted
 * before they enter a glob or a name. Matching names are listed and sorted to find the next
 * sequence number, and folders are resolved through links and kept under the drive root.
 */
#include "pages/utilities/thumb_drive_files.h"

#include "family/zr_panel.h"

#include "platform/program_error.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zrc::thumbdrive {

using halvec::Epanel_Variant;

QString ProductLetter(const TZRPanel &panel)
{
    switch (panel.PanelVariant()) {
    case Epanel_Variant::pvZR652UL:
    case Epanel_Variant::pvZR674UL:
    case Epanel_Variant::pvZR687UL: return QStringLiteral("U");
    case Epanel_Variant::pvZR652L:
    case Epanel_Variant::pvZR652H:
    case Epanel_Variant::pvZR674L:
    case Epanel_Variant::pvZR674H:
    case Epanel_Variant::pvZR687L:
    case Epanel_Variant::pvZR687H: return QStringLiteral("A");
    default: break;
    }
    // The code is shown as at least two uppercase hex digits: product code 0x5 gives "05", and
    // 0xab gives "AB".
    throw halvec::EProgramError(QStringLiteral("Unexpected Product Code 0x") +
                                QStringLiteral("%1").arg(panel.ProductCode(), 2, 16, QLatin1Char('0')).toUpper());
}

bool IsFileNameId(const QString &id)
{
    if (id.size() != 4)
        return false;
    // Compares against ASCII ranges rather than using QChar::isLetterOrNumber, which would also
    // accept letters outside ASCII.
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    });
}

QStringList MatchingFiles(const QString &folder, const QString &prefix, const QString &id, const QString &letter)
{
    // The ID is vetted before it joins the name filter, so it cannot bring glob characters such as
    // '*' or '?' into the pattern.
    if (folder.isEmpty() || !IsFileNameId(id))
        return {};
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList names;
    const QStringList found = dir.entryList({prefix + id + letter + QStringLiteral("*.bin")}, QDir::Files, QDir::NoSort);
    // The 12-character limit keeps only names of the expected shape: P1234A07.bin passes, and
    // P1234A107.bin, at 13 characters, is dropped.
    for (const QString &name : found)
        if (name.size() <= kMaxFileNameLength)
            names << name;
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

int NextFileNumber(const QString &folder, const QString &prefix, const QString &id, const QString &letter)
{
    const QStringList names = MatchingFiles(folder, prefix, id, letter);
    if (names.isEmpty())
        return 0;
    bool ok = false;
    // Assumes a one-character prefix. In P1234A07.bin, index 0 is the prefix, 1 to 4 are the ID, 5
    // is the letter, and 6 and 7 give 7, so 8 is returned.
    int number = names.last().mid(6, 2).toInt(&ok, 10);
    // The digit checks reject text that toInt would still accept, such as "+7". A last name like
    // P1234AAB.bin, which sorts after the numbered ones, yields 99, and min(99 + 1, 99) returns
    // 99.
    if (!ok || names.last().mid(6, 2).size() != 2 || !names.last()[6].isDigit() || !names.last()[7].isDigit())
        number = 99;
    return std::min(number + 1, 99);
}

QString NumberedFileName(const QString &prefix, const QString &id, const QString &letter, int number)
{
    // Out-of-range numbers are clamped before formatting: 7 gives "07", 150 gives "99", and -3
    // gives "00".
    return prefix + id + letter + QStringLiteral("%1").arg(std::clamp(number, 0, 99), 2, 10, QLatin1Char('0')) +
           QStringLiteral(".bin");
}

namespace {

bool IsPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

bool IsUnder(const QString &path, const QString &root)
{
    // The trailing slash stops a sibling such as /media/usb2/x from passing as being under
    // /media/usb.
    const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return path.startsWith(base);
}

} // namespace

QString DriveFolder(const QString &driveRoot, const QString &folderName, bool create, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QString();
    };
    // canonicalFilePath follows links and is empty for a missing path, so an unreachable drive
    // fails here.
    const QString root = QFileInfo(driveRoot).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return fail(QStringLiteral("The drive ") + driveRoot + QStringLiteral(" cannot be reached"));
    if (!IsPlainName(folderName))
        return fail(QStringLiteral("Not a folder name: ") + folderName);
    const QDir rootDir(root);
    const QString path = rootDir.filePath(folderName);
    if (create && !QFileInfo(path).exists() && !rootDir.mkdir(folderName))
        return fail(QStringLiteral("The folder ") + path + QStringLiteral(" cannot be created"));
    // Reached when create is false and the folder is absent; the cleaned path is returned with no
    // error.
    if (!QFileInfo(path).exists())
        return QDir::cleanPath(path);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // Checked again after resolving links, since an existing folder could be a link that points
    // outside the drive.
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir() || !IsUnder(canonical, root))
        return fail(QStringLiteral("The folder ") + path + QStringLiteral(" is not a folder of the drive"));
    return canonical;
}

QString FileInFolder(const QString &folder, const QString &fileName)
{
    // An empty folder gives an empty result rather than a bare file name relative to the current
    // directory.
    if (folder.isEmpty() || !IsPlainName(fileName))
        return {};
    return QDir(folder).filePath(fileName);
}

} // namespace zrc::thumbdrive
