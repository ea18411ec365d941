// The loop page of a ZR687-H whose first physical loop is full, in list and in grid view, and
// the add-device dialog with a model chosen.

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "app/screenshots/screenshot_registry.h"
#include "app/screenshots/shot_support.h"

#include "pages/loop/add_device_dialog.h"
#include "pages/loop/loop_page.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/model/mcu_firmware.h"

#include <QComboBox>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

using namespace halvec;
using namespace zrc;

namespace {

// Fills the logic loop's first run with a mix of the models it accepts, named as an installer
// would name them.
void FillFirstRun(TZRPanel &panel, TZRLogicLoop &loop)
{
    // The main controller's firmware version is read once and passed to every device creation, so
    // each model is built for the firmware this installation carries.
    const TVersionNumber firmware = panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version();
    // mix and rooms are parallel arrays of ten, so rooms[k] names a device of model mix[k].
    const ELoopDevice_Type mix[] = {ELoopDevice_Type::dt533PH, ELoopDevice_Type::dt533PH, ELoopDevice_Type::dt533H,
                                    ELoopDevice_Type::dtCP558,  ELoopDevice_Type::dt533PH, ELoopDevice_Type::dtVOTA5xx,
                                    ELoopDevice_Type::dtNUR520, ELoopDevice_Type::dt533CH, ELoopDevice_Type::dtWOJ520,
                                    ELoopDevice_Type::dtNUK520};
    const QString rooms[] = {QStringLiteral("Room"), QStringLiteral("Corridor"), QStringLiteral("Kitchen"),
                             QStringLiteral("Exit"), QStringLiteral("Store"), QStringLiteral("Hall"),
                             QStringLiteral("Door release"), QStringLiteral("Boiler"), QStringLiteral("Damper"),
                             QStringLiteral("Sprinkler")};
    // Addresses run from 1 to MAX_DEVICES_NUM() and k cycles through the ten models: address 13
    // gives k = 12 % 10 = 2, a dt533H named "Kitchen 113".
    for (int a = 1; a <= loop.MAX_DEVICES_NUM(); ++a) {
        const size_t k = size_t(a - 1) % std::size(mix);
        std::unique_ptr<TZRLoopDevice> device;
        try {
            device = TZRStuffFactory::CreateLoopDevice(rooms[k] + QStringLiteral(" %1").arg(100 + a), &loop, a - 1,
                                                       uint16_t(a), mix[k], panel.PanelType(), firmware);
        } catch (const std::exception &) {
            // A model the factory throws on leaves that address empty, so the loop can hold fewer
            // than MAX_DEVICES_NUM devices.
            continue;
        }
        // Only a non-null device is added.
        if (device)
            loop.AddDevice(device, 0);
    }
    // A few as a panel reports them: dirt on some detectors, one device partly disabled.
    for (int a : {3, 15, 41})
        if (TZRLoopDevice *device = loop.Device(a - 1))
            device->RtStatus().SetDirtyLevelValue(uint8_t(a == 41 ? 54 : 40));
    // Device(4) is index 4, the device created with address 5; it is null if that address was
    // skipped.
    if (TZRLoopDevice *device = loop.Device(4))
        device->SetEnabled(false);
}

} // namespace

ZRC_SCREENSHOTS(loop_page)
{
    // Without a ZR687-H configuration row the topic saves nothing.
    const TZRPanelConfigurationElement *zr687 = LastConfigurationRow(Epanel_Variant::pvZR687H);
    if (!zr687)
        return;
    TfrmMain window(*shots.core);
    window.resize(1400, 900);
    // If the installation cannot be made, nothing is saved.
    if (!window.NewInstallation(*zr687))
        return;
    TFrameInstallation *frame = window.Frame(0);
    TZRPanel *panel = shots.core->CurrentInstallation()->GetPanel(EpanelNet_Type::pntMASTER);
    // Only logic loop 0 is filled; logic loop 1 stays as the new installation made it.
    FillFirstRun(*panel, *panel->LogicLoop(0));
    // Called after FillFirstRun, so the tree text is built from the filled loop.
    frame->AggiornaTestoLoopSuAlbero();
    window.show();
    // Node 1 is expected to show the loop page; the cast below checks it, and any other page
    // closes the installation.
    frame->SelectNode(frame->NodeByAbsoluteIndex(1));
    auto *page = qobject_cast<TFrameLoopPage *>(frame->frameShown());
    if (!page) {
        window.CloseInstallation(false);
        return;
    }
    // Row 5, the sixth device, is selected so the list picture shows a selection.
    page->lvDevices()->selectRow(5);
    shots.saveShown(window, QStringLiteral("loop-page-list-full-loop"));
    // Both pictures come from the same shown window; this click switches the page from list to
    // grid between them.
    page->tbtnListGrid()->click();
    shots.saveShown(window, QStringLiteral("loop-page-grid-full-loop"));
    // The window is hidden because save shows the dialog by itself.
    window.hide();

    // The dialog on a loop with room left: the second physical loop's page.
    TFrmAddDevice dialog(&window);
    dialog.LinkLangMngr(shots.lang);
    // The dialog is linked to logic loop 1, not to the loop filled above.
    dialog.LinkLoop(panel->LogicLoop(1));
    dialog.show();
    // If the sounder's name is not in the combo box, findText gives -1 and setCurrentIndex(-1)
    // leaves nothing selected.
    dialog.cmbSoundersChoice()->setCurrentIndex(
        dialog.cmbSoundersChoice()->findText(TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dtVOTA5xx)));
    // The first subtype is chosen only after the model.
    dialog.cmbSubtype()->setCurrentIndex(0);
    shots.save(dialog, QStringLiteral("add-device-dialog-sounder"));
    // save hides the widget after writing it, so the dialog is shown again before the second model
    // is chosen.
    dialog.show();
    dialog.cmbDetectorsChoice()->setCurrentIndex(
        dialog.cmbDetectorsChoice()->findText(TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533PH)));
    shots.save(dialog, QStringLiteral("add-device-dialog-detector"));
    window.CloseInstallation(false);
}
