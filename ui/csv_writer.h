#pragma once

// The one writer of the program's CSV prints. Cells are quoted as RFC 4180 asks (a cell holding
// the separator, a quote or a line break is put in quotes, its quotes doubled); a cell that a
// spreadsheet would take for a formula (starting with = + - or @, and not a plain number) gets a
// leading apostrophe so that opening the print never runs anything.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace zrc {

// The list separator of the user's locale: ";" where the decimal point is a comma, else ",".
QChar CsvListSeparator();

QString CsvCell(const QString &text, QChar separator);
// The cells joined by the separator, without the line end.
QString CsvLine(const QStringList &cells, QChar separator);

// Writes the rows (lines ended by CR LF, UTF-8) through a temporary file put in place at the
// end. On failure returns false with the reason in *error and leaves any earlier file as it was.
bool WriteCsvFile(const QString &fileName, const QList<QStringList> &rows, QString *error,
                  QChar separator = CsvListSeparator());

} // namespace zrc
