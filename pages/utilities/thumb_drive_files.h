#pragma once

// Where the thumb-drive files live on a drive and how they are named: one folder per kind
// directly under the drive's root, and names made of a letter of the kind, the four characters
// of a panel ID, the product letter of the panel's variant and a two-digit sequence number
// (P1234A07.bin). Names are built only from IDs of letters and digits, and every folder is
// checked to stay under the drive's root, so a panel ID read from a file can never lead
// elsewhere on the disk.

#include <QString>
#include <QStringList>

namespace zrc {

class TZRPanel;

namespace thumbdrive {

inline const QString kProgFolder = QStringLiteral("F_prog");
inline const QString kAudioFolder = QStringLiteral("F_audio");
inline const QString kFirmwareFolder = QStringLiteral("F_fw");
inline const QString kLogFolder = QStringLiteral("F_log");
inline const QString kAnyPanelId = QStringLiteral("XXXX");
// The identity a panel has until it is read from the panel: "XXXX", or the "0000" a new
// installation's panel is made with. Such a panel has no files of its own on a drive.
inline bool IsIdNeverRead(const QString &id)
{
    return id == kAnyPanelId || id == QLatin1String("0000");
}
// Longest name a search of a folder considers (P1234A07.bin).
constexpr int kMaxFileNameLength = 12;

// "U" for the UL variants, "A" for the L and H variants; throws EProgramError "Unexpected
// Product Code 0x" + two hexadecimal digits of the product code for any other panel.
QString ProductLetter(const TZRPanel &panel);

// Four ASCII letters or digits ("XXXX" among them): the only IDs that go into file names.
bool IsFileNameId(const QString &id);

// The names in folder matching prefix + id + letter + "*.bin" (case ignored, as FAT does) of
// at most 12 characters, sorted case-insensitively. Empty for a missing folder.
QStringList MatchingFiles(const QString &folder, const QString &prefix, const QString &id, const QString &letter);

// The next sequence number of that name in folder: 0 with none; otherwise the number in the
// 7th and 8th characters of the highest name plus one (99 when they are no number), never
// above 99, so once 99 exists it is written again.
int NextFileNumber(const QString &folder, const QString &prefix, const QString &id, const QString &letter);

// prefix + id + letter + the number on two digits + ".bin".
QString NumberedFileName(const QString &prefix, const QString &id, const QString &letter, int number);

// The path of folderName (one plain name) directly under the drive's root, created when
// create is set and it is missing. Empty with the reason in *error when the root is not a
// folder, the folder cannot be made, or the path (followed through links) leaves the root.
QString DriveFolder(const QString &driveRoot, const QString &folderName, bool create, QString *error);

// The path of fileName (one plain name) in folder, empty when the name is not one plain name.
QString FileInFolder(const QString &folder, const QString &fileName);

} // namespace thumbdrive
} // namespace zrc
