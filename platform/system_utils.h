#pragma once

// The system's folders, file listing and Internet state, as the rest of the program asks
// for them.

#include <QDir>
#include <QString>
#include <QStringList>

namespace halvec {

enum class TSpecialFolder {
    CommonAppData, // data shared by the program's users: the XDG data folder
    LocalAppData,  // the user's settings: the XDG configuration folder
    Documents,     // the user's documents
};

// The folder's current path without a trailing "/"; empty when the system does not give it.
QString GetSpecialFolderPath(TSpecialFolder folder);

// Names (without folder) of the entries that match mask, a folder and a wildcard pattern
// such as "/media/usb/*.BIN"; patterns ignore case, as on the thumb drives' file systems, and
// "*.*" matches every name. Entries are returned in the order the system lists them; with
// maxLen above 0 names longer than maxLen characters are left out.
QStringList ListFiles(const QString &mask, QDir::Filters filters = QDir::AllEntries | QDir::Hidden | QDir::System,
                      int maxLen = 0);

// The system's Internet reachability; false on any error and when the system cannot tell.
// Needs the application object (call it from the main thread).
bool IsInternetConnected();

} // namespace halvec
