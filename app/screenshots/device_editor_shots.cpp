// The loop-device editor of a ZR687-H's loop page for a device of every family, an input tab
// with its wiring drawing, and a multi-selection.

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "app/screenshots/screenshot_registry.h"

#include "pages/loop/input_channel_editor.h"
#include "pages/loop/loop_device_editor.h"
#include "pages/loop/loop_page.h"
#include "pages/loop/loop_views.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>

using namespace halvec;
using namespace zrc;

namespace {

// One device to picture: the loop-device type to add, the name it is given, and the file name of
// its screenshot.
struct SShot
{
    ELoopDevice_Type type;
    const char *label;
    const char *name;
};

// Selects the list rows of the addresses, as clicks would.
void SelectAddresses(TFrameLoopPage &page, std::initializer_list<int> addresses)
{
    // For each address, every list row is scanned and each row with that address has columns 0 to
    // 8 selected. ClearAndSelect replaces the previous selection, so each call shows only these
    // devices. An address with no row adds nothing; if none match, the selection is cleared.
    QItemSelection selection;
    for (int address : addresses)
        for (int r = 0; r < page.listModel()->rowCount(); ++r)
            if (page.listModel()->Rows()[size_t(r)].address == address)
                selection.select(page.listModel()->index(r, 0), page.listModel()->index(r, 8));
    page.lvDevices()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

} // namespace

ZRC_SCREENSHOTS(device_editor)
{
    const TZRPanelConfigurationElement *zr687 = nullptr;
    // The loop does not stop at the first match, so the last ZR687-H configuration in the list is
    // used.
    for (const auto &item : ManagedConfigurations().Items())
        if (item->PanelVariant() == Epanel_Variant::pvZR687H)
            zr687 = item.get();
    if (!zr687)
        return;
    TfrmMain window(*shots.core);
    window.resize(1400, 1000);
    if (!window.NewInstallation(*zr687))
        return;
    TFrameInstallation *frame = window.Frame(0);
    window.show();
    // The node at absolute index 1 is expected to show the loop page; if it does not, the cast
    // fails and the installation is closed.
    frame->SelectNode(frame->NodeByAbsoluteIndex(1));
    auto *page = qobject_cast<TFrameLoopPage *>(frame->frameShown());
    if (!page) {
        window.CloseInstallation(false);
        return;
    }
    const SShot devices[] = {
        {ELoopDevice_Type::dt533PH, "Office 12", "device-editor-detector"},
        {ELoopDevice_Type::dt533PC, "Kitchen", "device-editor-triple-technology"},
        {ELoopDevice_Type::dtCP558, "Exit east", "device-editor-call-point"},
        {ELoopDevice_Type::dtVOTE5xx, "Hall sounder", "device-editor-sounder"},
        {ELoopDevice_Type::dtGEW533, "Hall beacon", "device-editor-beacon"},
        {ELoopDevice_Type::dtHAT520, "Fire door", "device-editor-door-module"},
        {ELoopDevice_Type::dtHAP520, "Gas line", "device-editor-ddm-module"},
        {ELoopDevice_Type::dtWOK520, "Shutters", "device-editor-io-module"},
    };
    // Addresses start at 1, while the logic loop's Device takes a zero-based index, hence address
    // - 1 below.
    int address = 1;
    for (const SShot &shot : devices) {
        if (page->AddNewDevice(address, shot.type, ELoopDeviceSub_Type::dstNONE))
            if (TZRLoopDevice *device = page->lloop()->Device(address - 1))
                device->setName(QString::fromLatin1(shot.label));
        // The address advances even when AddNewDevice fails, so the second loop's addresses stay
        // aligned with the devices table.
        ++address;
    }
    // The list is refilled once all devices exist, so SelectAddresses finds their rows.
    page->DataToForm();
    address = 1;
    for (const SShot &shot : devices) {
        // Each device is selected alone, and a shot is saved only when the page shows an editor
        // for it.
        SelectAddresses(*page, {address++});
        if (page->DeviceEditor())
            shots.saveShown(window, QString::fromLatin1(shot.name));
    }
    // The first input of the input/output module with its wiring.
    SelectAddresses(*page, {8});
    // Address 8 is the last table entry, the input/output module, so both an input tab and an
    // output tab exist on its editor.
    if (TFrameLoopDevice *editor = page->DeviceEditor()) {
        editor->pcDevProg->setCurrentIndex(TFrameLoopDevice::tabIn1);
        shots.saveShown(window, QStringLiteral("device-editor-input-channel"));
        editor->pcDevProg->setCurrentIndex(TFrameLoopDevice::tabOut1);
        shots.saveShown(window, QStringLiteral("device-editor-output-channel"));
    }
    // Selecting the first two devices, two different detector types, gives the editor's
    // multi-selection shot.
    SelectAddresses(*page, {1, 2});
    if (page->DeviceEditor())
        shots.saveShown(window, QStringLiteral("device-editor-multi-selection"));
    window.hide();
    window.CloseInstallation(false);
}
