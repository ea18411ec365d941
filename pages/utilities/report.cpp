/*
 * Turns an XML report template into laid-out sheets, then shows, renders and exports them.
 * TReportTemplate parses the template's pages. TPreparedReport fills one page's header, band and
 * footer HTML with variables and data-set records and lays the result out in one QTextDocument,
 * measured at 96 pixels per inch. Each sheet, for the screen, images, PDF or CSV, is drawn by
 * offsetting into that long document. TReportPreview keeps a box per sheet plus thumbnails and
 * refers to the prepared report it is given, which must outlive what it shows.
 */
#include "pages/utilities/report.h"

#include "ui/app_text.h"
#include "ui/csv_writer.h"
#include "pages/utilities/utility_common.h"
#include "family/application_core.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QVBoxLayout>

#include <pugixml.hpp>

#include <algorithm>
#include <utility>

namespace zrc {

namespace {

// Layout units: pixels of 96 per inch, for the screen and the PDF alike.
constexpr double kLayoutDpi = 96.0;

double MmToPx(double mm)
{
    // There are 25.4 mm to the inch, so 210 mm gives 210 / 25.4 * 96 ≈ 793.7 px.
    return mm / 25.4 * kLayoutDpi;
}

// Fills "[name]" places with the escaped value the callback gives; "[[" stays a bracket.
QString Fill(const QString &html, const std::function<QString(const QString &)> &value)
{
    // Matches a plain name such as [Date] or [TotalPages#], or a data-set field such as
    // [Items."Code"], whose capture keeps the quotes for the caller to strip.
    static const QRegularExpression place(QStringLiteral("\\[([A-Za-z0-9_#]+(?:\\.\"[A-Za-z0-9_]+\")?)\\]"));
    QString out;
    qsizetype last = 0;
    auto it = place.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Text between places is copied unchanged, so the template's markup survives, while each
        // value is HTML-escaped and its line breaks become <br/>.
        out += html.mid(last, m.capturedStart() - last);
        out += value(m.captured(1)).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
        last = m.capturedEnd();
    }
    out += html.mid(last);
    return out;
}

QString ChildText(pugi::xml_node page, const char *name)
{
    return QString::fromUtf8(page.child(name).child_value());
}

// One sheet of the preview in a box, drawn from the report where it is exposed.
class TReportSheet : public QFrame
{
public:
    TReportSheet(const TPreparedReport &report, int index, QWidget *parent)
        : QFrame(parent), FReport(report), FIndex(index)
    {
        setFrameShape(QFrame::Box);
        // The frame width is added on each side so that the contents rect is exactly the sheet.
        setFixedSize(report.SheetSize() + QSize(2 * frameWidth(), 2 * frameWidth()));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The painter is scoped so it ends before QFrame::paintEvent opens its own to draw the
            // box, since a widget allows only one active painter at a time.
            QPainter painter(this);
            painter.setClipRect(event->rect());
            painter.fillRect(contentsRect(), Qt::white);
            painter.translate(contentsRect().topLeft());
            FReport.DrawPage(FIndex, painter);
        }
        QFrame::paintEvent(event);
    }

private:
    // This is a reference, so the report must outlive the sheet; ShowReport deletes the old sheets
    // when it is given another report.
    const TPreparedReport &FReport;
    const int FIndex;
};

} // namespace

bool TReportTemplate::Load(const QString &fileName, QString *error)
{
    FPages.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // At most the first 4 MiB of the file is read and parsed.
    return LoadBytes(file.read(4 * 1024 * 1024), error);
}

bool TReportTemplate::LoadBytes(const QByteArray &bytes, QString *error)
{
    FPages.clear();
    pugi::xml_document doc;
    // A parse failure and a root other than <report> give the same error.
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    const pugi::xml_node report = doc.child("report");
    if (!parsed || !report) {
        if (error)
            *error = CaricaStringa("Not a report template");
        return false;
    }
    for (pugi::xml_node node : report.children("page")) {
        SReportPage page;
        page.Name = QString::fromUtf8(node.attribute("name").value());
        const double width = node.attribute("width-mm").as_double(210);
        const double height = node.attribute("height-mm").as_double(297);
        // The negated test also rejects NaN, which fails every comparison. A rejected page clears
        // the pages already read, so the whole template loads or none of it does.
        for (const auto &[attribute, mm] : {std::pair{"width-mm", width}, std::pair{"height-mm", height}})
            if (!(mm <= kMaxPaperMm)) {
                FPages.clear();
                if (error)
                    *error = CaricaStringa("Page %1: %2 %3 is larger than the largest sheet of %4 mm")
                                 .arg(page.Name, QString::fromLatin1(attribute),
                                      QString::fromUtf8(node.attribute(attribute).value()),
                                      QString::number(kMaxPaperMm));
                return false;
            }
        // Sizes default to A4 (210 × 297 mm) and anything under 50 mm is raised, so width-mm="30"
        // yields 50 mm. The margin defaults to 15 mm and is clamped to 0–40.
        page.PaperMm = QSizeF(std::max(width, 50.0), std::max(height, 50.0));
        page.MarginMm = std::clamp(node.attribute("margin-mm").as_double(15), 0.0, 40.0);
        page.Header = ChildText(node, "header");
        page.Band = ChildText(node, "band");
        // Band rows are repeated only when this names the data set the values carry; see the
        // constructor.
        page.BandDataSet = QString::fromUtf8(node.child("band").attribute("dataset").value());
        page.Footer = ChildText(node, "footer");
        FPages.push_back(page);
    }
    // A template with no <page> fails even though it parsed.
    if (FPages.empty() && error)
        *error = CaricaStringa("The report template has no page");
    return !FPages.empty();
}

const SReportPage *TReportTemplate::Page(const QString &name) const
{
    // When names repeat, the first page of that name wins; null when none matches.
    for (const SReportPage &page : FPages)
        if (page.Name == name)
            return &page;
    return nullptr;
}

QStringList TReportTemplate::PageNames() const
{
    QStringList names;
    for (const SReportPage &page : FPages)
        names << page.Name;
    return names;
}

// ---------------------------------------------------------------------------------------------

TPreparedReport::TPreparedReport(const SReportPage &page, const SReportValues &values)
    : FPage(page), FLayoutDevice(1, 1, QImage::Format_RGB32)
{
    // Gives the off-screen device 96 dots per inch, so fonts are measured in the same pixels as
    // the page size that Layout sets.
    FLayoutDevice.setDotsPerMeterX(qRound(kLayoutDpi / 0.0254));
    FLayoutDevice.setDotsPerMeterY(qRound(kLayoutDpi / 0.0254));
    const auto html = [&](int totalPages) {
        const auto variable = [&](const QString &name) -> QString {
            if (name == QLatin1String("TotalPages#"))
                return QString::number(totalPages);
            // Unknown names, or a missing Variable callback, give an empty string.
            return values.Variable ? values.Variable(name) : QString();
        };
        QString body = Fill(page.Header, variable);
        // The band is repeated once per record, in record order. With zero records, another data
        // set or no Field callback, only the header and footer remain.
        if (!page.BandDataSet.isEmpty() && page.BandDataSet == values.DataSetName && values.Field) {
            const QString prefix = page.BandDataSet + QStringLiteral(".\"");
            for (int record = 0; record < values.RecordCount; ++record)
                body += Fill(page.Band, [&](const QString &name) {
                    if (name.startsWith(prefix) && name.endsWith(QLatin1Char('"')))
                        return values.Field(record, name.mid(prefix.size(), name.size() - prefix.size() - 1));
                    // Other places in the band fall back to the report variables, TotalPages#
                    // included.
                    return variable(name);
                });
        }
        body += Fill(page.Footer, variable);
        return body;
    };
    // Two passes: the first finds how many sheets the page takes, the second prints it.
    Layout(html(0));
    const int first = PageCount();
    if (first <= kMaxSheets) {
        Layout(html(first));
        // Printing the count can change it. For example, with "0" the text takes 9 sheets and the
        // second pass prints "9"; if that pushes it to 10, a third pass prints "10", and no
        // further pass follows.
        if (PageCount() != first && PageCount() <= kMaxSheets)
            Layout(html(PageCount()));
    }
    // Past kMaxSheets the document is dropped, so PageCount is 0 from then on and ExportPdf
    // reports FTooManySheets.
    if (PageCount() > kMaxSheets) {
        FTooManySheets = true;
        FDocument.reset();
    }
}

TPreparedReport::~TPreparedReport() = default;

void TPreparedReport::Layout(const QString &html)
{
    // Each pass gets a fresh document, so nothing of the previous layout remains.
    FDocument = std::make_unique<QTextDocument>();
    FDocument->documentLayout()->setPaintDevice(&FLayoutDevice);
    // The margin lies inside each page, so it repeats on every sheet and the PDF needs none of its
    // own.
    FDocument->setDocumentMargin(MmToPx(FPage.MarginMm));
    FDocument->setPageSize(QSizeF(MmToPx(FPage.PaperMm.width()), MmToPx(FPage.PaperMm.height())));
    FDocument->setHtml(html);
}

int TPreparedReport::PageCount() const
{
    return FDocument ? FDocument->pageCount() : 0;
}

QString TPreparedReport::PlainText() const
{
    return FDocument ? FDocument->toPlainText() : QString();
}

QSize TPreparedReport::SheetSize() const
{
    // Rounded up, A4 is 794 × 1123 pixels.
    return QSize(qCeil(MmToPx(FPage.PaperMm.width())), qCeil(MmToPx(FPage.PaperMm.height())));
}

void TPreparedReport::DrawPage(int index, QPainter &painter) const
{
    // Out-of-range indexes draw nothing, including every index once the document was dropped.
    if (index < 0 || index >= PageCount())
        return;
    const QSizeF sheet = FDocument->pageSize();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The document is one long strip of pages. Shifting it up by index sheets and clipping to that
    // band brings the sheet to the origin; index 2 of A4 covers y 2245 to 3367.5.
    painter.translate(0, -sheet.height() * index);
    FDocument->drawContents(&painter, QRectF(0, sheet.height() * index, sheet.width(), sheet.height()));
    painter.restore();
}

QImage TPreparedReport::RenderPage(int index, double dotsPerInch) const
{
    // Drawn at the layout's own resolution (the fonts were measured for it), then scaled.
    const QSizeF sheet = SheetSize();
    QImage image(qCeil(sheet.width()), qCeil(sheet.height()), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kLayoutDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kLayoutDpi / 0.0254));
    image.fill(Qt::white);
    if (index >= 0 && index < PageCount()) {
        QPainter painter(&image);
        DrawPage(index, painter);
    }
    // A zero or negative resolution also returns the 96-dpi image.
    if (qFuzzyCompare(dotsPerInch, kLayoutDpi) || dotsPerInch <= 0)
        return image;
    // At 300 dpi an A4 sheet of 794 px becomes ceil(794 * 300 / 96) = 2482 px wide.
    QImage scaled = image.scaled(qCeil(sheet.width() * dotsPerInch / kLayoutDpi),
                                 qCeil(sheet.height() * dotsPerInch / kLayoutDpi), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    scaled.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    scaled.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    return scaled;
}

QImage TPreparedReport::RenderThumbnail(int index, int width) const
{
    const QSizeF sheet = SheetSize();
    // A width of 120 on A4 gives scale 120 / 794 ≈ 0.151 and a height of ceil(1123 × 0.151) = 170.
    const double scale = sheet.width() > 0 ? width / sheet.width() : 1.0;
    QImage image(qMax(1, width), qMax(1, qCeil(sheet.height() * scale)), QImage::Format_RGB32);
    // The layout's resolution, so the fonts are drawn as they were measured, only smaller.
    image.setDotsPerMeterX(qRound(kLayoutDpi / 0.0254));
    image.setDotsPerMeterY(qRound(kLayoutDpi / 0.0254));
    image.fill(Qt::white);
    if (index >= 0 && index < PageCount()) {
        QPainter painter(&image);
        painter.scale(scale, scale);
        DrawPage(index, painter);
    }
    return image;
}

QList<QStringList> TPreparedReport::SheetRows(int firstSheet) const
{
    QList<QStringList> rows;
    if (!FDocument)
        return rows;
    QAbstractTextDocumentLayout *layout = FDocument->documentLayout();
    const double sheetHeight = FDocument->pageSize().height();
    const auto onSheets = [&](const QTextBlock &block) {
        // A block's sheet is its top divided by the sheet height, truncated; blocks on sheets
        // before firstSheet are left out.
        return sheetHeight > 0 && int(layout->blockBoundingRect(block).top() / sheetHeight) >= firstSheet;
    };
    const auto cellText = [](const QTextTableCell &cell) {
        // Selects from the cell's first position to its last so that all of its text is taken,
        // across paragraphs.
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selection().toPlainText().trimmed();
    };
    QTextFrame *root = FDocument->rootFrame();
    // Only the root frame's direct children are walked: top-level tables and paragraphs.
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            for (int r = 0; r < table->rows(); ++r) {
                // A table row counts as lying on the sheet where the first line of its first cell
                // lies.
                if (!onSheets(table->cellAt(r, 0).firstCursorPosition().block()))
                    continue;
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    // A cell spanning columns is written once, in its first column.
                    if (cell.column() == c && cell.row() == r)
                        cells << cellText(cell);
                }
                // Rows whose cells are all blank are dropped.
                if (!cells.join(QString()).isEmpty())
                    rows << cells;
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // Line breaks written as <br/> become newlines in the field.
        if (block.isValid() && !block.text().trimmed().isEmpty() && onSheets(block))
            rows << QStringList{block.text().replace(QChar::LineSeparator, QLatin1Char('\n')).trimmed()};
    }
    return rows;
}

bool TPreparedReport::ExportCsv(const QString &fileName, int firstSheet, QString *error) const
{
    // The sheet filter applies only here; ExportPdf writes every sheet.
    return WriteCsvFile(fileName, SheetRows(firstSheet), error);
}

bool TPreparedReport::ExportPdf(const QString &fileName, QString *error) const
{
    if (FTooManySheets) {
        if (error)
            *error = CaricaStringa("The report template makes more than %1 sheets").arg(kMaxSheets);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any earlier file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        // At the layout's resolution one document pixel is one device unit, so with zero margins
        // the sheets fill each page exactly.
        writer.setResolution(static_cast<int>(kLayoutDpi));
        writer.setPageSize(QPageSize(FPage.PaperMm, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("Zirvander Console"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("The PDF cannot be written");
            // Discards the partial file so that it is never committed.
            file.cancelWriting();
            return false;
        }
        const QSizeF sheet = FDocument->pageSize();
        for (int index = 0; index < PageCount(); ++index) {
            if (index > 0)
                writer.newPage();
            painter.save();
            painter.translate(0, -sheet.height() * index);
            FDocument->drawContents(&painter, QRectF(0, sheet.height() * index, sheet.width(), sheet.height()));
            painter.restore();
        }
        // Ending the painter and leaving the scope finish the PDF before the file is committed.
        painter.end();
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

TReportPreview::TReportPreview(QWidget *parent) : QWidget(parent)
{
    FThumbnails = new QListWidget(this);
    FThumbnails->setObjectName(QStringLiteral("thumbnails"));
    FThumbnails->setViewMode(QListView::IconMode);
    FThumbnails->setFlow(QListView::TopToBottom);
    FThumbnails->setWrapping(false);
    FThumbnails->setMovement(QListView::Static);
    FThumbnails->setResizeMode(QListView::Adjust);
    FThumbnails->setSpacing(6);
    // The icon box is sized for A4 proportions.
    FThumbnails->setIconSize(QSize(kThumbnailWidth, qCeil(kThumbnailWidth * 297.0 / 210.0)));
    FThumbnails->setFixedWidth(kThumbnailWidth + 40);
    FThumbnails->hide();
    FSheetsArea = new QScrollArea(this);
    FSheetsArea->setObjectName(QStringLiteral("sheets"));
    // The holder takes the size of its sheets (set after each report), centred in the area.
    FSheetsArea->setWidgetResizable(false);
    FSheetsArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FSheetsArea->setBackgroundRole(QPalette::Dark);
    FHolder = new QWidget(FSheetsArea);
    FLayout = new QVBoxLayout(FHolder);
    FLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FLayout->setSpacing(12);
    FSheetsArea->setWidget(FHolder);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FThumbnails);
    layout->addWidget(FSheetsArea, 1);
    // Scrolls the sheet for that row into view; does nothing for rows without a sheet.
    const auto bringIntoView = [this](int row) {
        if (QWidget *sheet = SheetWidget(row))
            FSheetsArea->ensureWidgetVisible(sheet, 0, 0);
    };
    connect(FThumbnails, &QListWidget::currentRowChanged, this, bringIntoView);
    // Clicking the current thumbnail changes no row, so clicks are wired too, to scroll back to
    // that sheet.
    connect(FThumbnails, &QListWidget::itemClicked, this,
            [this, bringIntoView](QListWidgetItem *item) { bringIntoView(FThumbnails->row(item)); });
}

void TReportPreview::SetThumbnailsVisible(bool visible)
{
    FThumbnails->setVisible(visible);
}

QWidget *TReportPreview::SheetWidget(int index) const
{
    if (index < 0 || index >= FLayout->count())
        return nullptr;
    return FLayout->itemAt(index)->widget();
}

void TReportPreview::ShowReport(const TPreparedReport *report)
{
    FThumbnails->clear();
    // takeAt returns null once the layout is empty; each old sheet is deleted along with its
    // layout item.
    while (QLayoutItem *item = FLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    FReport = report;
    // A null report leaves the preview empty.
    FSheetCount = report ? report->PageCount() : 0;
    for (int i = 0; i < FSheetCount; ++i) {
        auto *sheet = new TReportSheet(*report, i, FHolder);
        sheet->setObjectName(QStringLiteral("sheet%1").arg(i + 1));
        FLayout->addWidget(sheet);
        sheet->show();
        // Drawn at its own small size: a picture of the whole sheet scaled down would cost the
        // sheet's area, which a large sheet makes seconds.
        const QImage small = report->RenderThumbnail(i, kThumbnailWidth);
        auto *thumbnail = new QListWidgetItem(QIcon(QPixmap::fromImage(small)), QString::number(i + 1), FThumbnails);
        thumbnail->setTextAlignment(Qt::AlignHCenter);
    }
    // The area does not resize its widget, so the holder is sized to its sheets here.
    FHolder->adjustSize();
}

QImage TReportPreview::Sheet(int index) const
{
    // Gives the full-size picture at 96 dpi, or an empty image when there is no report or the
    // index is out of range.
    return FReport && index >= 0 && index < FSheetCount ? FReport->RenderPage(index, kLayoutDpi) : QImage();
}

QString ReportTemplatePath()
{
    TZRCCore *core = TZRCCore::Instance();
    // Without the core the bare file name is used, relative to the working folder.
    return core ? core->AppData().config.CommonAppDataPath + TReportTemplate::kFileName : TReportTemplate::kFileName;
}

bool LoadReportTemplate(TReportTemplate &reportTemplate)
{
    const QString path = ReportTemplatePath();
    QString reason;
    if (reportTemplate.Load(path, &reason))
        return true;
    TZRCCore *core = TZRCCore::Instance();
    // The failing file is set aside only when it exists and the core is there. An empty name means
    // it was not set aside, and loading ends with an error box.
    const QString keptAs =
        QFileInfo::exists(path) && core ? core->SetDataFileAside(TReportTemplate::kFileName) : QString();
    const QString told = CaricaStringa("File") + QStringLiteral(" ") + QDir::toNativeSeparators(path) +
                         QStringLiteral("\n") + reason;
    if (keptAs.isEmpty()) {
        ErrorBox(CaricaStringa("Error"), told);
        return false;
    }
    // The same path is tried again after the file is set aside; the warning's wording and the
    // result depend on whether this load succeeds.
    const bool sample = reportTemplate.Load(path, nullptr);
    WarningBox(CaricaStringa("Warning"),
               told + QStringLiteral("\n\n") +
                   (sample ? CaricaStringa("The file was kept as %1; the program's own template is used in its place.")
                           : CaricaStringa("The file was kept as %1."))
                       .arg(QDir::toNativeSeparators(keptAs)));
    return sample;
}

void ReportTooManySheets()
{
    // Names the template's path and the kMaxSheets limit, in the same words as ExportPdf's error.
    ErrorBox(CaricaStringa("Error"), CaricaStringa("File") + QStringLiteral(" ") +
                                         QDir::toNativeSeparators(ReportTemplatePath()) + QStringLiteral("\n") +
                                         CaricaStringa("The report template makes more than %1 sheets")
                                             .arg(TPreparedReport::kMaxSheets));
}

} // namespace zrc
