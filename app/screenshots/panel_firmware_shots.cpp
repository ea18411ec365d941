/*
 * Saves the firmware update, panel language and screen saver tabs of a new ZR687-H's panel details
 * page, then the dialog that changes the configuration's firmware version. The panel's languages,
 * a repeater and the screen saver lines are set first; the page is then shown from tree node 0,
 * loaded with DataToForm, and each tab is made current before saveShown. Firmware records from
 * Record and package entries from Entry are handed straight to the update tab.
 */
#include "app/screenshots/screenshot_registry.h"
#include "app/screenshots/shot_support.h"

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "pages/panel/change_firmware_dialog.h"
#include "pages/panel/firmware_upgrade_tab.h"
#include "pages/panel/panel_details_page.h"
#include "pages/panel/panel_language_tab.h"
#include "pages/panel/screen_saver_tab.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"
#include "family/zr_screen_saver_msg.h"

#include "platform/byte_utils.h"
#include "platform/code_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace halvec;
using namespace zrc;

namespace {

// Builds a firmware record named after its MCU kind, with the given index (-1 by default) and
// version text; the kind is set after construction with SetMcu_Id.
std::unique_ptr<TMcuFirmware> Record(EMcuId_Type kind, const char *version, int index = -1)
{
    auto record = std::make_unique<TMcuFirmware>(McuIdToText(kind), nullptr, index, QString::fromLatin1(version));
    record->SetMcu_Id(kind);
    return record;
}

// Fills the product code, firmware identifier and four version bytes of one package entry.
SFirmwarePackageEntry Entry(uint16_t productCode, uint8_t id, std::array<uint8_t, 4> version)
{
    SFirmwarePackageEntry entry;
    entry.ProductCode = productCode;
    entry.FwIdentifier = id;
    entry.Version = version;
    return entry;
}

} // namespace

// The firmware update, panel language and screen saver sheets of a ZR687-H, and the dialog
// that changes the firmware version of its configuration.
ZRC_SCREENSHOTS(panel_firmware)
{
    const TZRPanelConfigurationElement *zr687 = LastConfigurationRow(Epanel_Variant::pvZR687H);
    if (!zr687)
        return;
    TfrmMain window(*shots.core);
    window.resize(1100, 720);
    if (!window.NewInstallation(*zr687))
        return;
    TFrameInstallation *frame = window.Frame(0);
    TZRPanel *panel = frame->selPanel();
    // Two languages are set and the second, index 1, is made active.
    panel->Languages() = QStringList{QStringLiteral("ITALIANO"), QStringLiteral("ENGLISH")};
    panel->SetActiveLanguage(1);
    // Repeater 0 is marked present only when the panel has any repeaters.
    if (panel->Num_Repeaters() > 0)
        panel->Repeaters(0)->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    if (TScreenSaverMsg *message = panel->ScreenSaverMsg()) {
        const char *lines[] = {"HOTEL MIRAMARE", "Fire alarm system", "Reception: call 9", ""};
        // At most four lines are written, and never more than the message holds. Each is converted
        // to the LCD code page and padded with spaces to at least 40 characters.
        for (size_t i = 0; i < message->Lines.size() && i < 4; ++i)
            message->Lines[i].MainLine =
                TheLcdCharset().ConvertUnicodeToCodePage(QString::fromLatin1(lines[i])).leftJustified(40, ' ');
        // The second line is set to scroll.
        if (message->Lines.size() > 1)
            message->Lines[1].Effects = ELineFX_Type::lfxSCROLL;
    }
    frame->SelectNode(frame->NodeByAbsoluteIndex(0));
    auto *page = qobject_cast<TFramePanelDetails *>(frame->frameShown());
    if (!page)
        return;
    page->DataToForm();
    window.show();

    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabFirmwareUpgrade);
    std::vector<std::unique_ptr<TMcuFirmware>> records;
    records.push_back(Record(EMcuId_Type::mfMAIN_CTRL, "1.3.4.0"));
    records.push_back(Record(EMcuId_Type::mfAUX, "1.2.0.0"));
    records.push_back(Record(EMcuId_Type::mfREPEATER, "3.1.0.0", 0));
    // The product code, after SwapWord, is the same in all three package entries.
    const uint16_t code = SwapWord(panel->ProductCode());
    // The records are moved into the tab, leaving the local vector's pointers empty.
    page->FirmwareUpgradeTab()->ShowVersionsAndPackage(
        std::move(records), {Entry(code, 0, {1, 3, 5, 0}), Entry(code, 9, {1, 2, 2, 0}), Entry(code, 10, {3, 2, 0, 0})},
        QStringLiteral("/home/installer/firmware/ZR6x_2026-11.bin"));
    QTreeWidget *list = page->FirmwareUpgradeTab()->lvFirmwareUpgradeList();
    // The first row is checked only if the list has any rows.
    if (list->topLevelItemCount() > 0)
        list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    shots.saveShown(window, QStringLiteral("43-panel-details-firmware-update"));

    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabPanelLanguage);
    // Button 3 is clicked for one picture and clicked again before button 2, which is likewise
    // clicked a second time after its picture.
    page->PanelLanguageTab()->btnLangChangeClick(3);
    shots.saveShown(window, QStringLiteral("44-panel-details-language-active"));
    page->PanelLanguageTab()->btnLangChangeClick(3);
    page->PanelLanguageTab()->btnLangChangeClick(2);
    shots.saveShown(window, QStringLiteral("45-panel-details-language-slot"));
    page->PanelLanguageTab()->btnLangChangeClick(2);

    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabScreenSaver);
    shots.saveShown(window, QStringLiteral("46-panel-details-screen-saver"));

    TFrmChangeFwVer dialog(&window, shots.lang, panel);
    // The first version in the combo box is chosen before the dialog is saved.
    dialog.cbNewFwVersion()->setCurrentIndex(0);
    shots.save(dialog, QStringLiteral("47-change-firmware-version-lower"));

    // The window is hidden before its installation is closed.
    window.hide();
    window.CloseInstallation(false);
}
