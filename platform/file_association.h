#pragma once

// Association of a file type with the program for the current user, the freedesktop way:
// a MIME type for the extension (unless the system already knows one), a desktop entry that
// opens such files with the program, and that entry as the type's default application.
// Everything is written below the user's XDG folders; nothing is run through a shell.

#include <QString>
#include <QStringList>

namespace halvec {

// Registers files "*.ext" to open with: command, the arguments in params, and the file's
// path. The MIME type is the one the system already gives the extension, else
// "application/x-" + ext + "file", declared in $XDG_DATA_HOME/mime/packages; the desktop entry
// is $XDG_DATA_HOME/applications/<ext>file-<verb>.desktop. iconFile, when it names an
// existing file, becomes the entry's icon. False when ext or verb is not plain letters and
// digits, or when a file cannot be written.
bool RegisterFileAssociation(const QString &ext, const QString &verb, const QString &command, const QString &params,
                             const QString &iconFile);

// One argument of a desktop entry's Exec key: quoted when it holds a reserved character,
// "%" doubled, then escaped as a string value.
QString DesktopEntryExecArgument(const QString &argument);
// A value of a desktop entry's string key, escaped.
QString DesktopEntryEscapeString(const QString &value);

// Paths of what RegisterFileAssociation writes for an extension and verb.
QString FileAssociationDesktopFileId(const QString &ext, const QString &verb);
QString FileAssociationMimeType(const QString &ext);

} // namespace halvec
