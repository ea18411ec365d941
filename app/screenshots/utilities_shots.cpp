/*
 * Registers the "utilities" screenshot topic. It opens a ZR652 H installation in a main window,
 * fills the panel with five loop devices, eight zone names and a quotation header, then selects
 * the Utilities node and saves each tab of that page while the window is shown. Report sheets are
 * saved one picture per page. Two separate dialogs follow, a wire editor and a USB drive chooser
 * fed a fixed drive list, and the installation is closed at the end.
 */
#include "app/screenshots/screenshot_registry.h"
#include "app/screenshots/shot_support.h"

#include "ui/app_text.h"
#include "app/installation_frame.h"
#include "app/main_window.h"
#include "pages/utilities/battery_calculation.h"
#include "pages/utilities/front_leaflet.h"
#include "pages/utilities/quotation.h"
#include "pages/utilities/removable_drives.h"
#include "pages/utilities/thumb_drive.h"
#include "pages/utilities/usb_drive_selection.h"
#include "pages/utilities/utilities_page.h"
#include "pages/utilities/wire_db.h"

#include "family/application_core.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/model/wire.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace halvec;
using namespace zrc;

namespace {

// Five rounds of event processing, the same as a save does, so pending events are handled before
// the installation closes.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A ZR652 H with a few devices, named zones and a quotation header.
void Fill(TZRPanel &panel, TZRInstallation &installation)
{
    // The panel id is set before any device is created.
    panel.InitPanelId(EBrand_Type::pbZIRVANDER, "1234");
    TZRLogicLoop *loop = panel.LogicLoop(0);
    // Five devices take addresses 1 to 5 with index address - 1; for example, the third is the
    // 533H at index 2 and address 3.
    const ELoopDevice_Type types[] = {ELoopDevice_Type::dt533PH, ELoopDevice_Type::dt533PH, ELoopDevice_Type::dt533H,
                                      ELoopDevice_Type::dtCP558, ELoopDevice_Type::dtNUK520};
    int address = 1;
    for (ELoopDevice_Type type : types) {
        auto device = TZRStuffFactory::CreateLoopDevice(QStringLiteral("Device"), loop, address - 1,
                                                        static_cast<uint16_t>(address), type, panel.PanelType(),
                                                        panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
        // A device the factory does not return is skipped, but the address still advances, so each
        // following device keeps its place in the list.
        if (device)
            loop->AddDevice(device, 0);
        ++address;
    }
    const char *zones[] = {"Reception", "Restaurant", "Kitchen", "Rooms 101-120", "Rooms 201-220", "Garage",
                           "Plant room", "Roof"};
    // Zones 0 to 7 take the names in order; a missing zone is skipped and the next name still goes
    // to its own index.
    for (int z = 0; z < 8; ++z)
        if (panel.Zone(z))
            panel.Zone(z)->setName(QString::fromLatin1(zones[z]));
    TZRQuotationFormData &data = installation.QuotationFormData();
    data.SetSender(QStringLiteral("Alpine Fire Systems\nVia Roma 12\n39100 Bolzano"));
    data.SetReceiver(QStringLiteral("Zirvander Distribution\nPurchasing office"));
    data.SetToTheAttentionOf(QStringLiteral("Ms Rossi"));
    data.SetDateNeeded(QStringLiteral("end of the month"));
    data.SetNotes(QStringLiteral("Hotel Miramare, first floor extension."));
}

// Each rendered sheet is placed in a label sized exactly to its image and saved as name-sheetN,
// numbered from 1; two sheets give "65-quotation-form-sheet1" and "-sheet2". A preview with no
// sheets saves nothing.
void SaveSheets(const SScreenshotContext &shots, const TReportPreview &preview, const QString &name)
{
    for (int i = 0; i < preview.SheetCount(); ++i) {
        QLabel sheet;
        sheet.setPixmap(QPixmap::fromImage(preview.Sheet(i)));
        sheet.setFixedSize(preview.Sheet(i).size());
        shots.save(sheet, QStringLiteral("%1-sheet%2").arg(name).arg(i + 1));
    }
}

} // namespace

ZRC_SCREENSHOTS(utilities)
{
    TZRCCore &core = *shots.core;
    // The newest ZR652 H row; without one the topic saves nothing.
    const TZRPanelConfigurationElement *row = LastConfigurationRow(Epanel_Variant::pvZR652H);
    if (!row)
        return;
    TfrmMain window(core);
    window.resize(1280, 860);
    if (!window.NewInstallation(*row))
        return;
    TZRInstallation *installation = core.CurrentInstallation();
    installation->CustomerData().setName(QStringLiteral("Hotel Miramare"));
    window.Installations()->setTabText(0, QStringLiteral("Hotel Miramare"));
    TFrameInstallation *frame = window.Frame(0);
    TZRPanel *panel = frame->selPanel();
    // AggiornaTestoLoopSuAlbero runs after Fill, once the devices exist.
    Fill(*panel, *installation);
    frame->AggiornaTestoLoopSuAlbero();
    // The node is matched by its translated text; if several matched, the last one selected is the
    // one shown.
    for (QTreeWidgetItemIterator it(frame->tvPanel()); *it; ++it)
        if ((*it)->text(0) == CaricaStringa("Utilities"))
            frame->SelectNode(*it);
    auto *page = qobject_cast<TFrameUtilsPage *>(frame->frameShown());
    if (!page)
        return;
    window.show();

    page->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabBattery);
    shots.saveShown(window, QStringLiteral("60-utilities-battery"));

    TFrameQuotation *quotation = page->QuotationFrame();
    page->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabQuotation);
    // DataToForm runs before the first quotation picture, so the form shows the header written by
    // Fill.
    quotation->TheManager()->DataToForm();
    shots.saveShown(window, QStringLiteral("61-utilities-quotation-setup"));
    quotation->pcQuotation()->setCurrentIndex(1);
    // Generate runs before the content picture is taken.
    quotation->TheManager()->Generate();
    shots.saveShown(window, QStringLiteral("62-utilities-quotation-content"));
    // The add-extra button is clicked once before its picture, with the first item of the first
    // group selected, and clicked again before the preview tab is picked.
    quotation->tbtnAddExtra()->click();
    if (QTreeWidgetItem *group = quotation->lvListino()->topLevelItem(0)) {
        group->setExpanded(true);
        if (group->childCount() > 0)
            quotation->lvListino()->setCurrentItem(group->child(0));
    }
    shots.saveShown(window, QStringLiteral("63-utilities-quotation-add-extra"));
    quotation->tbtnAddExtra()->click();
    quotation->pcQuotation()->setCurrentIndex(2);
    shots.saveShown(window, QStringLiteral("64-utilities-quotation-preview"));
    // The sheets are taken from the quotation preview once the preview tab is current.
    SaveSheets(shots, *quotation->previewQuotationForm(), QStringLiteral("65-quotation-form"));

    TFrameThumbDrive *drive = page->ThumbDriveFrame();
    page->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabThumbDrive);
    shots.saveShown(window, QStringLiteral("66-utilities-usb-io"));
    // The export picture follows the save button and a click on the panel-programming box; the
    // load button then gives the import picture.
    drive->tbtnSaveToThumbDrive()->click();
    drive->chkIncludePanelProgramming()->click();
    shots.saveShown(window, QStringLiteral("67-utilities-usb-io-export"));
    drive->tbtnLoadFromThumbDrive()->click();
    shots.saveShown(window, QStringLiteral("68-utilities-usb-io-import"));

    page->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabFrontSheet);
    shots.saveShown(window, QStringLiteral("69-utilities-front-sheet"));
    SaveSheets(shots, *page->FrontLeafletFrame()->frxprvwLeaflet(), QStringLiteral("70-front-sheet-preview"));

    // One wire is added only when the database is empty, so front() is valid for the editor below.
    if (core.WireDb().empty()) {
        auto wire = std::make_unique<TWire>(QStringLiteral("Shielded 2x1.5"));
        wire->SetResistance_Ohm_per_Km(13.3);
        wire->SetSection_mm(1.5);
        core.WireDb().push_back(std::move(wire));
    }
    page->pcTabPages()->setCurrentIndex(TFrameUtilsPage::tabWireDb);
    page->WireDbFrame()->DataToForm();
    shots.saveShown(window, QStringLiteral("71-utilities-wires-db"));
    window.hide();

    {
        // The editor is built on the first wire and saved on its own, after the main window has
        // been hidden.
        TfrmWireEditor editor(nullptr, *core.WireDb().front());
        editor.setWindowTitle(CaricaStringa("Editor") + QStringLiteral(" - ") + CaricaStringa("Wire") +
                              QStringLiteral(" #1"));
        editor.CaricaLingua();
        editor.DataToForm();
        shots.save(editor, QStringLiteral("72-wire-editor"));
    }
    {
        // The removable-drives source is replaced by two fixed drives, so the chooser lists them
        // whatever the machine has; index 1 picks the second. The empty provider set afterwards
        // ends the replacement.
        SetRemovableDrivesProvider([] {
            return QList<TRemovableDrive>{{QStringLiteral("/media/installer/STICK"), QStringLiteral("STICK")},
                                          {QStringLiteral("/media/installer/SITE_DATA"), QStringLiteral("SITE_DATA")}};
        });
        TFrmUsbDriveSelection chooser;
        chooser.SetLinkedLang(shots.lang);
        chooser.CaricaLingua();
        chooser.cmbTargetUsbDrive()->setCurrentIndex(1);
        shots.save(chooser, QStringLiteral("73-usb-drive-selection"));
        SetRemovableDrivesProvider({});
    }
    Settle();
    window.CloseInstallation(false);
}
