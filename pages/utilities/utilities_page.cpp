/*
 * Builds the utilities page as a tab widget with one sheet per TTab value. It fills a sheet with
 * its utility frame only when ComputeVisibility finds that tab shown. Each frame is made once and
 * linked through Place to the page's language manager and to either its installation or its panel,
 * then asked for its own visibility. DataToForm and FormToData pass on to whichever frames exist,
 * and the front sheet frame is also refilled each time its tab becomes current.
 */
#include "pages/utilities/utilities_page.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "pages/utilities/battery_calculation.h"
#include "pages/utilities/front_leaflet.h"
#include "pages/utilities/quotation.h"
#include "pages/utilities/thumb_drive.h"
#include "pages/utilities/wire_db.h"
#include "pages/page_factory.h"

#include "family/zr_panel.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zrc {

using namespace halvec;

namespace {

// One tab's fixed design: the object name of its sheet, the index of its 20x20 icon, and the
// untranslated caption that CaricaLingua translates at run time.
struct STabDesign
{
    const char *name;
    int image;
    const char *caption;
};

// Indexed by TTab, so the entries must stay in the enum's order; the sixth entry belongs to the
// audio tab.
constexpr STabDesign kTabs[TFrameUtilsPage::tabCount] = {
    {"_Battery", 15, EnglishText("Battery")},
    {"_QuotationForm", 11, EnglishText("Quotation")},
    {"_ThumbDriveCreation", 37, EnglishText("USB I/O")},
    {"_ZonesLeaflet", 4, EnglishText("Front Sheet")},
    {"_WireDB", 43, EnglishText("Wires DB")},
    {"_MessagesRecording", 36, EnglishText("Audio")},
};

} // namespace

TFrameUtilsPage::TFrameUtilsPage(QWidget *parent) : TFramePageSimple(parent)
{
    setObjectName(QStringLiteral("FrameUtilsPage"));
    pbxPageKind()->setPixmap(TguiShared::Instance().img20x20.Pixmap(34));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    FpcTabPages = new QTabWidget(Body());
    FpcTabPages->setObjectName(QStringLiteral("pcTabPages"));
    FpcTabPages->setIconSize(QSize(20, 20));
    QFont bold = FpcTabPages->tabBar()->font();
    bold.setBold(true);
    FpcTabPages->tabBar()->setFont(bold);
    // Every sheet, the audio one included, gets its icon and an empty layout here; captions come
    // later from CaricaLingua and frames from ComputeVisibility.
    for (int t = 0; t < tabCount; ++t) {
        FSheets[t] = new QWidget(FpcTabPages);
        FSheets[t]->setObjectName(QString::fromLatin1(kTabs[t].name));
        auto *sheetLayout = new QVBoxLayout(FSheets[t]);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        FpcTabPages->addTab(FSheets[t], TguiShared::Instance().img20x20.Icon(kTabs[t].image), QString());
    }
    layout->addWidget(FpcTabPages);
    connect(FpcTabPages, &QTabWidget::currentChanged, this, &TFrameUtilsPage::pcTabPagesChange);
}

// The frame is linked before its own ComputeVisibility runs, because frames such as the wire
// database one build their logic only when linked. byInstallation picks the installation link
// (quotation, wire DB) or the panel link (the others).
void TFrameUtilsPage::Place(TFramePageSimple *frame, TTab tab, bool byInstallation)
{
    frame->LinkLangMngr(linkedLang());
    if (byInstallation)
        frame->LinkInstallation(linkedInstallation());
    else
        frame->LinkPanel(linkedPanel());
    frame->SetParentFrame(this);
    FSheets[tab]->layout()->addWidget(frame);
    frame->ComputeVisibility();
}

void TFrameUtilsPage::ComputeVisibility()
{
    // Showing, hiding and selecting tabs would emit currentChanged; the blocker keeps
    // pcTabPagesChange from running for these changes.
    const QSignalBlocker blocker(FpcTabPages);
    FpcTabPages->setTabVisible(tabAudio, false);
    FpcTabPages->setTabVisible(tabQuotation, true);
    // The ZR640 has no thumb-drive loader and no front sheet.
    if (linkedPanel() && linkedPanel()->PanelType() == Epanel_Type::ptZR640) {
        FpcTabPages->setTabVisible(tabThumbDrive, false);
        FpcTabPages->setTabVisible(tabFrontSheet, false);
    }
    // The loop stops at tabWireDb, so the audio sheet never receives a frame, and a hidden tab
    // gets none until a later call finds it shown.
    for (int t = tabBattery; t <= tabWireDb; ++t) {
        if (!FpcTabPages->isTabVisible(t))
            continue;
        switch (t) {
        case tabBattery:
            if (!FBatteryFrame)
                Place(FBatteryFrame = new TFrameBatteryCalculation(FSheets[t]), tabBattery, false);
            break;
        case tabQuotation:
            if (!FQuotationFrame)
                Place(FQuotationFrame = new TFrameQuotation(FSheets[t]), tabQuotation, true);
            break;
        case tabThumbDrive:
            if (!FThumbDriveFrame)
                Place(FThumbDriveFrame = new TFrameThumbDrive(FSheets[t]), tabThumbDrive, false);
            break;
        case tabFrontSheet:
            if (!FFrontLeafletFrame)
                Place(FFrontLeafletFrame = new TFrameFrontLeaflet(FSheets[t]), tabFrontSheet, false);
            break;
        case tabWireDb:
            if (!FWireDbFrame)
                Place(FWireDbFrame = new TFrameWireDb(FSheets[t]), tabWireDb, true);
            break;
        default: break;
        }
    }
    // Starts on the battery tab each time, with no currentChanged signal because of the blocker.
    FpcTabPages->setCurrentIndex(tabBattery);
}

void TFrameUtilsPage::CaricaLingua()
{
    SetTitle(CaricaStringa("Utilities").toUpper());
    for (int t = 0; t < tabCount; ++t)
        FpcTabPages->setTabText(t, CaricaStringa(QString::fromUtf8(kTabs[t].caption)));
}

void TFrameUtilsPage::DataToForm()
{
    if (FBatteryFrame)
        FBatteryFrame->DataToForm();
    if (FThumbDriveFrame)
        FThumbDriveFrame->DataToForm();
    if (FWireDbFrame)
        FWireDbFrame->DataToForm();
    if (FQuotationFrame)
        FQuotationFrame->DataToForm();
}

void TFrameUtilsPage::FormToData()
{
    if (FBatteryFrame)
        FBatteryFrame->FormToData();
    if (FQuotationFrame)
        FQuotationFrame->FormToData();
    if (FFrontLeafletFrame)
        FFrontLeafletFrame->FormToData();
    if (FThumbDriveFrame)
        FThumbDriveFrame->FormToData();
}

// Only the front sheet reacts to becoming current, by reloading its data; an exception is shown as
// a report instead of leaving the signal.
void TFrameUtilsPage::pcTabPagesChange(int index)
{
    try {
        if (index == tabFrontSheet && FFrontLeafletFrame)
            FFrontLeafletFrame->DataToForm();
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameUtilsPage.pcTabPagesChange"), true);
    }
}

// The new page becomes a child of the workspace host it is given.
TFramePageSimple *NewUtilitiesPage(TWorkspaceHost *frame)
{
    return new TFrameUtilsPage(frame);
}

} // namespace zrc
