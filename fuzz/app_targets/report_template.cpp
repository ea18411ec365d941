// The report template of the program's data folder: its pages laid out with a few records and
// shown in the preview, as the quotation and the front leaflet show them.

#include "fuzz/fuzz_target.h"

#include "pages/utilities/report.h"

#include <QApplication>

#include <memory>

namespace {

// The layout measures fonts and the preview is made of widgets: both need the application
// object, which a test program of the core does not make.
void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_report_template";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

} // namespace

ZRC_FUZZ_TARGET(report_template)
{
    EnsureApplication();
    zrc::TReportTemplate reportTemplate;
    if (!reportTemplate.LoadBytes(zrc::fuzz::Bytes(data, size), nullptr))
        return;
    zrc::SReportValues values;
    values.Variable = [](const QString &name) { return name; };
    values.RecordCount = 3;
    values.Field = [](int record, const QString &field) { return field + QString::number(record); };
    zrc::TReportPreview preview;
    for (const QString &name : reportTemplate.PageNames()) {
        const zrc::SReportPage *page = reportTemplate.Page(name);
        values.DataSetName = page->BandDataSet;
        const auto report = std::make_unique<zrc::TPreparedReport>(*page, values);
        zrc::fuzz::Check(report->PageCount() <= zrc::TPreparedReport::kMaxSheets, "more sheets than a form has");
        preview.ShowReport(report.get());
        zrc::fuzz::Check(preview.SheetCount() == report->PageCount(), "the preview lost or made up a sheet");
        // What a user sees first: the top of the first sheet.
        preview.resize(800, 600);
        preview.grab();
        preview.ShowReport(nullptr);
    }
}
