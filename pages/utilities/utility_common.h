#pragma once

// What the utility frames share: the installation frame that hosts them (its progress bar),
// the message boxes they show and the file dialogs they ask with.

#include <QString>
#include <QStringList>

class QWidget;

namespace zrc {

class THalvecFrame;
class TWorkspaceHost;

// The installation frame above the frame (through the frames that host it); null when none.
TWorkspaceHost *InstallationFrameOf(const THalvecFrame *frame);

// Translated boxes with the OK button: the caption and text are passed as they are shown.
void InformationBox(const QString &caption, const QString &text);
void WarningBox(const QString &caption, const QString &text);
void ErrorBox(const QString &caption, const QString &text);

// A file dialog of the program (the same look on every desktop); empty when cancelled.
// filters: "Text (*.ext)" entries, the first selected; defaultSuffix is added to a name
// typed without one. A save dialog replaces an existing file without asking.
QString AskOpenFileName(QWidget *parent, const QString &caption, const QStringList &filters,
                        const QString &defaultSuffix);
QString AskSaveFileName(QWidget *parent, const QString &caption, const QStringList &filters,
                        const QString &defaultSuffix);

// "Successfully exported to file" + line break + the file name, in an information box.
void ReportExported(const QString &fileName);

} // namespace zrc
