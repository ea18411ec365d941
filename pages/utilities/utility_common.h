#pragma once

// What the utility frames share: the installation frame that hosts them (its progress bar),
// the message boxes they show, the file dialogs they ask with, the guard around their
// handlers and the saving of a grid as a CSV file.

#include "ui/exception_report.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <type_traits>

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

// The handler of a signal, guarded: an exception it throws is reported (with the place, the
// manager's name) instead of leaving the signal. Signals pass their arguments on to the
// actions that take them.
template <typename Action>
auto GuardedHandler(const QString &place, Action action)
{
    return [place, action](auto... args) {
        try {
            if constexpr (std::is_invocable_v<Action, decltype(args)...>)
                action(args...);
            else
                action();
        } catch (const std::exception &error) {
            ShowExceptionReport(error, place, true);
        }
    };
}

// Saves a utility's grid as a CSV file the user picks (nothing while the workspace is busy):
// the workspace is busy while it writes, the installation frame's progress bar shows
// progressText then doneText (or "Fail"), and the end is told: the file's name, or
// "EProgramError" + failMessage + the reason. rows is asked for once the file is chosen.
void SaveGridAsCsv(THalvecFrame *frame, const QString &caption, const QString &progressText,
                   const QString &doneText, const QString &failMessage,
                   const std::function<QList<QStringList>()> &rows);

} // namespace zrc
