#pragma once

// The program's printed forms (the request for quotation and the zones sheet of the front
// leaflet) come from one report template file of its own: named pages, each an HTML header,
// a band repeated once per record of a data set, and a footer. Values are put in by name
// ("[FromLbl]", "[frxUserDataSet1."ItmCode"]") through callbacks, always as plain text, so a
// value can never change the layout. A page is laid out with QTextDocument, cut into sheets
// of its paper size, shown as pictures and written to PDF.

#include "family/application_core.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QPainter;
class QScrollArea;
class QTextDocument;
class QVBoxLayout;

#include <QScrollArea>

namespace zrc {

struct SReportPage
{
    QString Name;
    QSizeF PaperMm{210, 297};
    double MarginMm = 15;
    QString Header;
    // The data set whose records repeat the band; empty for none.
    QString BandDataSet;
    QString Band;
    QString Footer;
};

class TReportTemplate
{
public:
    // The file name of the template in the program's data folder.
    static inline const QString kFileName = TZRCCore::kReportTemplateFileName;
    // The longest side a sheet may have (A3's): the forms are printed on office printers, and a
    // larger sheet only makes the preview slow. A page that asks for more is refused by name.
    static constexpr double kMaxPaperMm = 420;

    // False with the reason in *error when the file cannot be read or is no template.
    bool Load(const QString &fileName, QString *error);
    // The same from the file's bytes.
    bool LoadBytes(const QByteArray &bytes, QString *error);
    bool IsLoaded() const { return !FPages.empty(); }
    // Null when the template has no page of that name.
    const SReportPage *Page(const QString &name) const;
    QStringList PageNames() const;

private:
    std::vector<SReportPage> FPages;
};

// The values of one report: variables by name, and one data set of records and fields.
struct SReportValues
{
    std::function<QString(const QString &name)> Variable;
    QString DataSetName;
    int RecordCount = 0;
    std::function<QString(int record, const QString &field)> Field;
};

// One page of the template laid out with its values, ready to show and print.
class TPreparedReport
{
public:
    // A page that takes more sheets is no form of the program: it is not laid out further,
    // shown or printed (TooManySheets).
    static constexpr int kMaxSheets = 100;

    // The variable "TotalPages#" is the number of sheets the page takes.
    TPreparedReport(const SReportPage &page, const SReportValues &values);
    ~TPreparedReport();
    TPreparedReport(const TPreparedReport &) = delete;
    TPreparedReport &operator=(const TPreparedReport &) = delete;

    // 0 when the page takes more than kMaxSheets.
    int PageCount() const;
    bool TooManySheets() const { return FTooManySheets; }
    // A sheet's size in pixels at the layout's 96 dots per inch.
    QSize SheetSize() const;
    // Sheet index (from 0) drawn at dotsPerInch on white.
    QImage RenderPage(int index, double dotsPerInch) const;
    // Sheet index drawn on white at that width (the height in proportion), drawn at that size
    // rather than scaled down from a whole picture of the sheet.
    QImage RenderThumbnail(int index, int width) const;
    // Sheet index drawn by the painter at the layout's resolution, its top left corner at (0, 0).
    void DrawPage(int index, QPainter &painter) const;
    // Every sheet into a PDF file, written whole or not at all.
    bool ExportPdf(const QString &fileName, QString *error) const;
    // The document's plain text (what the sheets print).
    QString PlainText() const;
    // What the sheets from firstSheet (from 0) to the last print, as rows of cells: one row per
    // row of a table, one single-cell row per other line of text; empty lines are left out.
    QList<QStringList> SheetRows(int firstSheet) const;
    // Those rows into a CSV file, written whole or not at all.
    bool ExportCsv(const QString &fileName, int firstSheet, QString *error) const;

private:
    void Layout(const QString &html);

    SReportPage FPage;
    QImage FLayoutDevice;
    std::unique_ptr<QTextDocument> FDocument;
    bool FTooManySheets = false;
};

// The preview of a prepared report: its sheets one below the other, and on request a column of
// small pictures of the sheets beside them, a click on one bringing its sheet into view. Each
// sheet is drawn from the report when it comes into view, so no picture of a whole sheet is held.
class TReportPreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kThumbnailWidth = 96;

    explicit TReportPreview(QWidget *parent = nullptr);

    // Shows the report's sheets (none for null). The report must stay until the next call.
    void ShowReport(const TPreparedReport *report);
    int SheetCount() const { return FSheetCount; }
    // The picture of one sheet, made when asked.
    QImage Sheet(int index) const;
    void SetThumbnailsVisible(bool visible);
    QListWidget *Thumbnails() const { return FThumbnails; }
    QScrollArea *SheetsArea() const { return FSheetsArea; }
    // The widget that shows the sheet (from 0).
    QWidget *SheetWidget(int index) const;

private:
    QListWidget *FThumbnails;
    QScrollArea *FSheetsArea;
    QWidget *FHolder;
    QVBoxLayout *FLayout;
    const TPreparedReport *FReport = nullptr;
    int FSheetCount = 0;
};

// The file of the template: the program's data folder (from the core's configuration).
QString ReportTemplatePath();

// Reads the template of the data folder. One that cannot be read is set aside and the
// program's sample read in its place, with the user told why and where the file was kept.
// False, with the user told, when no template can be read.
bool LoadReportTemplate(TReportTemplate &reportTemplate);
// Tells the user that the template's page takes more sheets than a form may.
void ReportTooManySheets();

} // namespace zrc
