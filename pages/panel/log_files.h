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

// True when the file may be imported into the panel; otherwise false with the message to show.
bool CheckLogFile(const TZRPanel &panel, const QString &fileName, QString &message);

// The file's entries, ready to replace the panel's log; throws EProgramError naming the file
// and the reason.
TLogEntries LoadLogFile(const TZRPanel &panel, const QString &fileName);

// The root element's values of a log saved from the panel.
SLogFileHeader LogFileHeaderOf(const TZRPanel &panel);

// Writes the panel's log (or, for ".csv", the rows given) through a temporary file put in
// place at the end; throws EProgramError naming the file and the reason. onChunk runs once per
// compressed chunk of an ".xmc" file.
void SaveLogFile(const TZRPanel &panel, const QString &fileName, const QList<QStringList> &csvRows,
                 const std::function<void()> &onChunk = {});

} // namespace zrc
