#pragma once

// The log page's files: the checks a saved log passes before it replaces a panel's log, the
// loading and the saving in the format of the file name's extension. Every failure names the
// file and the reason; a file that fails changes nothing.

#include "family/files/panel_log_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zrc {

class TZRPanel;

// What loading and saving tell the user as they go, on a progress bar with a bold and a normal
// line of text: Reset gives the bar a number of steps (and clears the lines); Step moves it by
// that many steps (0: none) and sets the lines whose text is not empty. Either may be left unset.
struct SLogFileProgress
{
    std::function<void(int steps)> Reset;
    std::function<void(int by, const QString &bold, const QString &normal)> Step;
};

// True when the file may be imported into the panel; otherwise false with the message to show.
bool CheckLogFile(const TZRPanel &panel, const QString &fileName, QString &message);

// The file's entries, ready to replace the panel's log; throws EProgramError naming the file
// and the reason. The bar is left as the load ends, for the caller to hide.
TLogEntries LoadLogFile(const TZRPanel &panel, const QString &fileName, const SLogFileProgress &progress = {});

// The root element's values of a log saved from the panel.
SLogFileHeader LogFileHeaderOf(const TZRPanel &panel);

// Writes the panel's log (or, for ".csv", the rows given) through a temporary file put in
// place at the end; throws EProgramError naming the file and the reason (the bar then says
// "Fail"). An ".xmc" file steps the bar once per compressed chunk.
void SaveLogFile(const TZRPanel &panel, const QString &fileName, const QList<QStringList> &csvRows,
                 const SLogFileProgress &progress = {});

} // namespace zrc
