/*
 * A timer tick flips a highlight flag and repaints the map and its tree, so state marks show on
 * alternate ticks. The popup handler turns on the four device actions only after finding the
 * selected point's device under its panel's model lock. SelectedPointLoop resolves the same point
 * to a panel and a logic loop index, which the graph and enable/disable commands use. Each path
 * returns early when there is no installation, no selected point, or a panel id above 7, so the
 * actions stay disabled or no command is sent.
 */
#include "pages/loop/graphic_maps_page.h"
#include "pages/loop/graphic_maps_page_shared.h"

#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/workspace_host.h"
#include "pages/loop/device_window.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/zr_input_channel.h"
#include "family/zr_installation.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"

#include "platform/link/polling_thread.h"

#include <QAction>

#include <algorithm>
#include <exception>
#include <mutex>

// The map while a panel runs in real time: the blinking of the states, and the device commands
// of a point's menu (details, graph, enable, disable), each on the device the point stands for.

namespace zrc {

using halvec::E_Gmap_Object_Type;
using halvec::EpanelNet_Type;
using namespace graphic_maps_detail;

// Each call inverts FHighlightSignal, which AggiornaAlberoMappa reads to draw or omit the marks,
// so a full on/off blink spans two ticks. Visibility is recomputed only when the real-time state
// changes, not on every tick.
void TFrameGraphicMaps::BlinkTick()
{
    FHighlightSignal = !FHighlightSignal;
    const bool active = AnyPanelInRealTime();
    if (active != FRtActive) {
        FRtActive = active;
        ComputeVisibility();
    }
    // In installer design with no panel in real time, the map and tree are not repainted.
    // Otherwise both are redrawn so the flipped flag shows.
    if (FRtActive || !InstallerDesign()) {
        FpbxMappa->update();
        AggiornaAlberoMappa();
    }
}

void TFrameGraphicMaps::pumGraphicMapPopup()
{
    // All four actions start disabled, so each early return below leaves the menu with nothing
    // enabled.
    for (QAction *action : {FDeviceDetails1, FDeviceGraph1, FDisableDevice1, FEnableDevice1})
        action->setEnabled(false);
    TZRInstallation *installation = Installation();
    // Only a point placed on a panel (PanelId not kNotLinked) with a nonzero PLoopIdx can stand
    // for a device.
    if (!installation || !FSelectedItem || FSelectedItem->ObjType != E_Gmap_Object_Type::gmotPOINT ||
        FSelectedItem->ObjData.PanelId == kNotLinked || FSelectedItem->ObjData.PLoopIdx == 0)
        return;
    // The id is clamped to 7 so the enum cast stays in range, and the next check drops ids above
    // 7. For example, id 9 looks up panel 7 but is then refused.
    TZRPanel *panel = installation->GetPanel(static_cast<EpanelNet_Type>(std::min<int>(FSelectedItem->ObjData.PanelId, 7)));
    if (!panel || FSelectedItem->ObjData.PanelId > 7)
        return;
    // The model lock is held for the rest of the method, so the device and channel reads below
    // happen under the same lock.
    const std::lock_guard<std::mutex> lock(panel->ModelMutex());
    const SMapPointDevice linked = ResolveMapPoint(*FSelectedItem, *installation);
    if (!linked.device)
        return;
    // Details need only a resolved device. The graph also needs the panel's real-time poller to be
    // running.
    FDeviceDetails1->setEnabled(true);
    const halvec::TPollingThread *poller = panel->RtPollerThread();
    const bool running = poller && poller->ThreadStatus() == halvec::tsRUNNING;
    FDeviceGraph1->setEnabled(running);
    // Enable/disable stay off while polling is stopped, and for a device whose SetAsNacFire
    // returns true.
    if (!running || linked.device->SetAsNacFire())
        return;
    // ChanIdx 0 means the whole device, 1 to 4 map to input channels 0 to 3, and 5 to 8 map to
    // output channels 0 to 3. For example, ChanIdx 6 reads output channel 1. Any other value
    // leaves both actions disabled.
    const uint8_t chan = FSelectedItem->ObjData.ChanIdx;
    if (chan == 0) {
        FEnableDevice1->setEnabled(true);
        FDisableDevice1->setEnabled(true);
    } else if (chan >= 1 && chan <= 4) {
        const TZRInputChannel *input = linked.device->GetInputChannel(chan - 1);
        const bool programmable = input && input->IsProgrammable();
        FEnableDevice1->setEnabled(programmable);
        FDisableDevice1->setEnabled(programmable);
    } else if (chan >= 5 && chan <= 8) {
        const TZROutChannel *output = linked.device->GetOutputChannel(chan - 5);
        // An output can always be disabled but can be enabled only when programmable. An input
        // must be programmable for either action.
        FEnableDevice1->setEnabled(output && output->IsProgrammable());
        FDisableDevice1->setEnabled(true);
    }
}

// Returns an empty result, with a null panel, when the point cannot be resolved; callers test
// panel before using logicLoopIdx. kNotLinked (255) is rejected by the test against 7.
TFrameGraphicMaps::SSelectedLoop TFrameGraphicMaps::SelectedPointLoop() const
{
    TZRInstallation *installation = Installation();
    if (!installation || !FSelectedItem || FSelectedItem->ObjData.PanelId > 7)
        return {};
    TZRPanel *panel = installation->GetPanel(static_cast<EpanelNet_Type>(FSelectedItem->ObjData.PanelId));
    if (!panel)
        return {};
    const std::lock_guard<std::mutex> lock(panel->ModelMutex());
    const SMapPointDevice linked = ResolveMapPoint(*FSelectedItem, *installation);
    if (!linked.device)
        return {};
    return {panel, linked.logicLoopIdx};
}

void TFrameGraphicMaps::OpenSelectedDeviceGraph()
{
    const SSelectedLoop selected = SelectedPointLoop();
    if (!selected.panel)
        return;
    // The loop index comes from the resolved point rather than the stored PLoopIdx. The device
    // index is passed as stored.
    OpenRtGraph(FInstallation, selected.panel->PanelNetType(), uint8_t(selected.logicLoopIdx),
                FSelectedItem->ObjData.DevIdx);
}

void TFrameGraphicMaps::EnableDisableSelected(bool enable)
{
    TZRCCore *core = TZRCCore::Instance();
    // Nothing is sent while the core reports busy or the frame has no installation.
    if (!core || core->FlagBusy() || !FInstallation)
        return;
    const SSelectedLoop selected = SelectedPointLoop();
    if (!selected.panel)
        return;
    const int loopIdx = selected.logicLoopIdx;
    const uint8_t chan = FSelectedItem->ObjData.ChanIdx;
    // The frame's service holds the busy flag around the command itself.
    try {
        // The device number is 1-based, so DevIdx 0 is sent as 1. A whole-device command (ChanIdx
        // 0) sends 255 as the channel; any other ChanIdx is passed unchanged.
        FInstallation->EnableDisableLoopElement(enable, uint8_t(loopIdx), uint8_t(FSelectedItem->ObjData.DevIdx + 1),
                                                chan == 0 ? uint8_t(255) : chan);
    } catch (const std::exception &error) {
        // A failed command is reported without leaving the handler, and the map is repainted
        // either way.
        ShowExceptionReport(error, QStringLiteral("TFrameGraphicMaps.EnableDisableDevice"), false);
    }
    FpbxMappa->update();
}

void TFrameGraphicMaps::OpenSelectedDeviceDetails()
{
    TZRInstallation *installation = Installation();
    if (!installation || !FSelectedItem)
        return;
    // The lookup runs in its own block, so the model mutex is released before the modal details
    // dialog opens.
    TZRLoopDevice *device = nullptr;
    {
        TZRPanel *panel = installation->GetPanel(static_cast<EpanelNet_Type>(std::min<int>(FSelectedItem->ObjData.PanelId, 7)));
        if (!panel || FSelectedItem->ObjData.PanelId > 7)
            return;
        const std::lock_guard<std::mutex> lock(panel->ModelMutex());
        device = ResolveMapPoint(*FSelectedItem, *installation).device;
    }
    if (device)
        OpenDeviceDetailsModal(FInstallation, device);
}

} // namespace zrc
