/*
 * Turns rows of text into CSV lines and writes them to disk. CsvCell guards and quotes a single
 * cell, and CsvLine joins the cells of one row. WriteCsvFile ends each line with CR LF and writes
 * it through a QSaveFile, so the target file is replaced only when the final commit succeeds.
 */
#include "ui/csv_writer.h"

#include <QLocale>
#include <QSaveFile>

namespace zrc {

QChar CsvListSeparator()
{
    // Example: a locale that writes one and a half as "1,5" gives ';', and one that writes "1.5"
    // gives ','.
    const QString decimal = QLocale().decimalPoint();
    return decimal == QStringLiteral(",") ? QChar(';') : QChar(',');
}

namespace {

bool LooksLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first != '=' && first != '+' && first != '-' && first != '@')
        return false;
    // A signed number is data, not a formula: "-5" stays "-5".
    bool number = false;
    // The C-locale parse is tried first and the user's locale second. So "-1,5" in a comma locale
    // still counts as a number, while "+" or "=A1" fail both parses and get the apostrophe.
    text.toDouble(&number);
    if (number)
        return false;
    QLocale().toDouble(text, &number);
    return !number;
}

} // namespace

QString CsvCell(const QString &text, QChar separator)
{
    QString cell = LooksLikeFormula(text) ? QStringLiteral("'") + text : text;
    // The quoting test runs after the apostrophe is added. =A1,B1 with ',' becomes '=A1,B1 and is
    // then wrapped in double quotes.
    const bool quote = cell.contains(separator) || cell.contains('"') || cell.contains('\n') ||
                       cell.contains('\r');
    if (!quote)
        return cell;
    cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QStringLiteral("\"") + cell + QStringLiteral("\"");
}

QString CsvLine(const QStringList &cells, QChar separator)
{
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString &cell : cells)
        quoted.append(CsvCell(cell, separator));
    return quoted.join(separator);
}

bool WriteCsvFile(const QString &fileName, const QList<QStringList> &rows, QString *error,
                  QChar separator)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    for (const QStringList &row : rows) {
        const QByteArray line = (CsvLine(row, separator) + QStringLiteral("\r\n")).toUtf8();
        if (file.write(line) != line.size()) {
            if (error)
                *error = file.errorString();
            // A short write throws away the temporary file, so an earlier file of that name stays
            // as it was.
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace zrc
