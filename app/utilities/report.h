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

    // False with the reason in *error when the file cannot be read or is no template.
    bool Load(const QString &fileName, QString *error);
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
    // The variable "TotalPages#" is the number of sheets the page takes.
    TPreparedReport(const SReportPage &page, const SReportValues &values);
    ~TPreparedReport();
    TPreparedReport(const TPreparedReport &) = delete;
    TPreparedReport &operator=(const TPreparedReport &) = delete;

    int PageCount() const;
    // Sheet index (from 0) drawn at dotsPerInch on white.
    QImage RenderPage(int index, double dotsPerInch) const;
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
};

// The preview of a prepared report: its sheets one below the other, and on request a column of
// small pictures of the sheets beside them, a click on one bringing its sheet into view.
class TReportPreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kThumbnailWidth = 96;

    explicit TReportPreview(QWidget *parent = nullptr);

    // Shows the report's sheets (none for null); the pictures are made here once.
    void ShowReport(const TPreparedReport *report);
    int SheetCount() const { return static_cast<int>(FSheets.size()); }
    const QImage &Sheet(int index) const { return FSheets.at(static_cast<size_t>(index)); }
    void SetThumbnailsVisible(bool visible);
    QListWidget *Thumbnails() const { return FThumbnails; }
    QScrollArea *SheetsArea() const { return FSheetsArea; }
    // The label that shows the sheet (from 0).
    QLabel *SheetLabel(int index) const;

private:
    QListWidget *FThumbnails;
    QScrollArea *FSheetsArea;
    QWidget *FHolder;
    QVBoxLayout *FLayout;
    std::vector<QImage> FSheets;
};

// The file of the template: the program's data folder (from the core's configuration).
QString ReportTemplatePath();

} // namespace zrc
