/*
 * The Front Leaflet page is a toolbar with an export button above a group box holding a report
 * preview. The frame creates its manager only when it is linked to a panel of one of three types,
 * and forwards language, data and visibility calls to it; without a manager these calls do
 * nothing. The manager builds the preview once from the template's preview page, filling variables
 * named "Zone1" to "Zone8" with the linked panel's zone names. On export it loads the template
 * from its file again and writes the sheet page to a PDF.
 */
#include "pages/utilities/front_leaflet.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/installation_services.h"
#include "pages/utilities/utility_common.h"

#include "family/zr_panel.h"

#include <QGroupBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zrc {

using namespace halvec;

TFrameFrontLeaflet::TFrameFrontLeaflet(QWidget *parent) : TFramePageSimple(parent)
{
    setObjectName(QStringLiteral("FrameFrontLeaflet"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    FtbFrontLeafletActions = new QToolBar(Body());
    FtbFrontLeafletActions->setObjectName(QStringLiteral("tbFrontLeafletActions"));
    FtbFrontLeafletActions->setIconSize(QSize(32, 32));
    FTbtnExportLeaflet = new QToolButton(FtbFrontLeafletActions);
    FTbtnExportLeaflet->setObjectName(QStringLiteral("TbtnExportLeaflet"));
    FTbtnExportLeaflet->setIcon(TguiShared::Instance().img32x32.Icon(59));
    FtbFrontLeafletActions->addWidget(FTbtnExportLeaflet);
    layout->addWidget(FtbFrontLeafletActions);
    FgbLeafletPreview = new QGroupBox(Body());
    FgbLeafletPreview->setObjectName(QStringLiteral("gbLeafletPreview"));
    auto *box = new QVBoxLayout(FgbLeafletPreview);
    FfrxprvwLeaflet = new TReportPreview(FgbLeafletPreview);
    FfrxprvwLeaflet->setObjectName(QStringLiteral("frxprvwLeaflet"));
    box->addWidget(FfrxprvwLeaflet);
    layout->addWidget(FgbLeafletPreview, 1);
}

TFrameFrontLeaflet::~TFrameFrontLeaflet() = default;

void TFrameFrontLeaflet::LinkPanel(TZRPanel *PnlTolink)
{
    TFramePageSimple::LinkPanel(PnlTolink);
    // The manager is created at most once, so a later link keeps the first one. A null panel or
    // another panel type leaves the page with no manager.
    if (!FTheManager && PnlTolink &&
        (PnlTolink->PanelType() == Epanel_Type::ptZR652 || PnlTolink->PanelType() == Epanel_Type::ptZR674 ||
         PnlTolink->PanelType() == Epanel_Type::ptZR687)) {
        FTheManager = std::make_unique<TFrameFrontLeafletManager>(this);
        FTheManager->AttachHandlers();
    }
}

void TFrameFrontLeaflet::CaricaLingua()
{
    if (FTheManager)
        FTheManager->CaricaLingua();
}

void TFrameFrontLeaflet::DataToForm()
{
    if (FTheManager)
        FTheManager->DataToForm();
}

void TFrameFrontLeaflet::FormToData()
{
    if (FTheManager)
        FTheManager->FormToData();
}

void TFrameFrontLeaflet::ComputeVisibility()
{
    if (FTheManager)
        FTheManager->ComputeVisibility();
}

// ---------------------------------------------------------------------------------------------

TFrameFrontLeafletManager::TFrameFrontLeafletManager(TFrameFrontLeaflet *frame)
    : TGuiManager<TFrameFrontLeaflet>(frame, "TFrameFrontLeafletManager")
{
}

TFrameFrontLeafletManager::~TFrameFrontLeafletManager()
{
    // The connected lambdas capture this, so they are disconnected before the manager is
    // destroyed.
    DetachHandlers();
}

void TFrameFrontLeafletManager::AttachHandlers()
{
    TFrameFrontLeaflet *f = TheGui();
    // An exception thrown by the export is caught inside the slot and shown in the exception
    // report, so it does not propagate out of the click handler.
    FConnections << QObject::connect(f->TbtnExportLeaflet(), &QToolButton::clicked, f, [this] {
        try {
            SaveSheet();
        } catch (const std::exception &error) {
            ShowExceptionReport(error, QStringLiteral("TFrameFrontLeafletManager"), true);
        }
    });
}

void TFrameFrontLeafletManager::DetachHandlers()
{
    for (const QMetaObject::Connection &c : FConnections)
        QObject::disconnect(c);
    // Clearing the list makes a second call a no-op, such as the destructor's call after an
    // earlier detach.
    FConnections.clear();
}

void TFrameFrontLeafletManager::CaricaLingua()
{
    TFrameFrontLeaflet *f = TheGui();
    f->gbLeafletPreview()->setTitle(CaricaStringa("Preview"));
    f->TbtnExportLeaflet()->setToolTip(BalloonHintText(
        CaricaStringa("Print Front Sheet"), CaricaStringa("Print to PDF file the zones sheet"), img16::kHintInfo));
}

void TFrameFrontLeafletManager::ComputeVisibility()
{
    CaricaLingua();
    TheGui()->pnlTop()->setVisible(false);
}

void TFrameFrontLeafletManager::DataToForm()
{
    // The flag is set only after a successful build. A busy workspace, a failed template load or
    // too many sheets therefore lead to another attempt on the next DataToForm.
    if (!FLeafletPreviewGenerated)
        ProducePreview();
}

QString TFrameFrontLeafletManager::ZoneName(const QString &variable) const
{
    if (!variable.startsWith(QLatin1String("Zone")))
        return {};
    bool ok = false;
    // For example, "Zone3" gives mid(4) = "3", which reads zone index 2. "Zone9", "Zone0", "ZoneX"
    // and names without the prefix all give an empty string.
    const int number = variable.mid(4).toInt(&ok);
    if (!ok || number < 1 || number > 8)
        return {};
    // With no linked panel, or no zone at that index, the variable is filled with an empty string.
    const TZRZone *zone = TheGui()->linkedPanel() ? TheGui()->linkedPanel()->Zone(number - 1) : nullptr;
    return zone ? zone->name() : QString();
}

void TFrameFrontLeafletManager::ProducePreview()
{
    if (WorkspaceBusy())
        return;
    TBusyGuard busy;
    if (!FTemplate.IsLoaded() && !LoadReportTemplate(FTemplate))
        return;
    const SReportPage *page = FTemplate.Page(kPreviewPage);
    if (!page) {
        ErrorBox(CaricaStringa("Error"), CaricaStringa("File not found") + QStringLiteral("\n") + ReportTemplatePath());
        return;
    }
    SReportValues values;
    values.Variable = [this](const QString &name) { return ZoneName(name); };
    // The widget is cleared before FPreview is replaced, so it never keeps a pointer to the report
    // being destroyed.
    TheGui()->frxprvwLeaflet()->ShowReport(nullptr);
    FPreview = std::make_unique<TPreparedReport>(*page, values);
    if (FPreview->TooManySheets()) {
        // An oversized report is dropped, which leaves the preview empty.
        FPreview.reset();
        ReportTooManySheets();
        return;
    }
    TheGui()->frxprvwLeaflet()->ShowReport(FPreview.get());
    FLeafletPreviewGenerated = true;
}

bool TFrameFrontLeafletManager::SaveTo(const QString &fileName, QString *error)
{
    // A report of its own, read from the file again, with the names the zones have now.
    TReportTemplate sheetTemplate;
    if (!sheetTemplate.Load(ReportTemplatePath(), error))
        return false;
    const SReportPage *page = sheetTemplate.Page(kSheetPage);
    if (!page) {
        // A missing sheet page has no message of its own, so the error carries the template path.
        if (error)
            *error = ReportTemplatePath();
        return false;
    }
    SReportValues values;
    values.Variable = [this](const QString &name) { return ZoneName(name); };
    const TPreparedReport sheet(*page, values);
    // SaveSheet does not use the error text filled here; its warning shows only the target path.
    return sheet.ExportPdf(fileName, error);
}

void TFrameFrontLeafletManager::SaveSheet()
{
    const QString path = AskSaveFileName(TheGui(), CaricaStringa("Save Front Sheet"), {CaricaStringa("PDF File (*.pdf)")},
                                         QStringLiteral("pdf"));
    // An empty path means the save dialog was cancelled, so nothing is written and no message is
    // shown.
    if (path.isEmpty())
        return;
    QString error;
    if (SaveTo(path, &error))
        ReportExported(path);
    else
        WarningBox(CaricaStringa("Warning"), CaricaStringa("File Save failed") + QStringLiteral("\n") + path);
}

} // namespace zrc
