// Real time on a ZR687-H: the loop page's grid with live states, the real-time log under it
// and the remote panel's status board under the tree, then the remote panel waiting for a
// code; and the user-mode page in installer mode and in user mode.

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "app/screenshots/screenshot_registry.h"
#include "pages/user_mode_page.h"

#include "pages/loop/loop_page.h"
#include "pages/panel/remote_ui_frame.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/byte_utils.h"
#include "platform/link/polling_thread.h"
#include "platform/model/log_entry.h"
#include "platform/model/mcu_firmware.h"
#include "platform/model/real_time_log.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

using namespace halvec;
using namespace zrc;

namespace {

// A log record as the panel keeps it: panel, loop, device, the class in the top bits of the
// fourth byte above the event code, the time, the zone, and the 8-bit sum in its last byte.
QByteArray LogRecord(uint8_t eventClass, uint16_t code, uint8_t loop, uint8_t address, uint8_t zone, int minute)
{
    QByteArray r(32, 0);
    r[0] = char(62);
    r[1] = char(loop);
    r[2] = char(address);
    r[3] = char(((eventClass - 1) << 3) | (code >> 8));
    r[4] = char(code & 0xFF);
    r[7] = char(minute);
    r[8] = char(14);
    r[9] = char(10);
    r[10] = char(14);
    r[11] = char(12);
    r[12] = char(26);
    r[14] = char(zone);
    r[31] = char(ByteSum8(r.constData(), 31));
    return r;
}

// The poller brought to run with no link behind it, waiting an hour between cycles so that
// the pictures show the states set here.
bool RunPollerQuietly(TZRPanel &panel)
{
    panel.RtPollerThread()->SetPollPeriod_ms(20);
    panel.RenewRtPollerThread();
    for (int i = 0; i < 500 && panel.RtPollerThread()->ThreadStatus() != tsIDLING; ++i)
        QThread::msleep(2);
    panel.RtPollerThread()->SetPollPeriod_ms(3600 * 1000);
    return panel.RtPollerThread()->ThreadStatus() == tsIDLING;
}

} // namespace

ZRC_SCREENSHOTS(real_time)
{
    const TZRPanelConfigurationElement *zr687 = nullptr;
    for (const auto &item : ManagedConfigurations().Items())
        if (item->PanelVariant() == Epanel_Variant::pvZR687H)
            zr687 = item.get();
    if (!zr687)
        return;
    TfrmMain window(*shots.core);
    window.resize(1400, 950);
    if (!window.NewInstallation(*zr687))
        return;
    TFrameInstallation *frame = window.Frame(0);
    TZRPanel *panel = shots.core->CurrentInstallation()->GetPanel(EpanelNet_Type::pntMASTER);
    TZRLogicLoop *loop = panel->LogicLoop(0);
    const TVersionNumber firmware = panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version();
    for (int a = 1; a <= 40; ++a) {
        std::unique_ptr<TZRLoopDevice> device = TZRStuffFactory::CreateLoopDevice(
            QStringLiteral("Room %1").arg(100 + a), loop, a - 1, uint16_t(a),
            a % 9 == 0 ? ELoopDevice_Type::dtCP558 : ELoopDevice_Type::dt533PH, panel->PanelType(), firmware);
        if (device)
            loop->AddDevice(device, 0);
    }
    frame->AggiornaTestoLoopSuAlbero();
    window.show();
    // The user-mode page: in installer mode, then in user mode with its reduced tree.
    frame->SelectNode(frame->NodeByAbsoluteIndex(panel->TOTAL_PHISICAL_LOOPS_NUM() + 11));
    QCoreApplication::processEvents();
    shots.saveShown(window, QStringLiteral("user-mode-settings-page-installer"));
    shots.core->CurrentInstallation()->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    frame->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    frame->ComputeVisibility();
    frame->CaricaLingua();
    frame->AggiornaPulsanti();
    frame->SelectNode(frame->NodeByAbsoluteIndex(2));
    QCoreApplication::processEvents();
    shots.saveShown(window, QStringLiteral("user-mode-settings-page-user"));
    shots.core->CurrentInstallation()->SetWorkingMode(EWorkingMode::wmINSTALLER_MODE);
    frame->SetWorkingMode(EWorkingMode::wmINSTALLER_MODE);
    frame->ComputeVisibility();
    frame->CaricaLingua();
    frame->AggiornaPulsanti();
    if (!RunPollerQuietly(*panel)) {
        window.CloseInstallation(false);
        return;
    }
    // Started as the command line starts it: no check, the poller idling.
    frame->tbtnRealTime()->setChecked(false);
    frame->tbtnRealTimeClick();
    if (panel->RtPollerThread()->ThreadStatus() != tsRUNNING) {
        window.CloseInstallation(false);
        return;
    }
    // The states a poll would have brought.
    panel->RtStatus().SetStatus(S_RTStsSet_Type{E_RTSts_Type::rtsALARM, E_RTSts_Type::rtsFAULT,
                                                E_RTSts_Type::rtsDAY_MODE_ON});
    for (int a = 0; a < 40; ++a)
        if (TZRLoopDevice *device = loop->Device(a))
            device->RtStatus().SetStatus(a == 6    ? S_RTStsSet_Type{E_RTSts_Type::rtsALARM}
                                         : a == 13 ? S_RTStsSet_Type{E_RTSts_Type::rtsFAULT}
                                         : a == 21 ? S_RTStsSet_Type{E_RTSts_Type::rtsWARNING}
                                                   : S_RTStsSet_Type{E_RTSts_Type::rtsSCANNING});
    const struct {
        uint8_t cls;
        uint16_t code;
        uint8_t address;
        uint8_t zone;
    } entries[] = {{2, 1, 7, 3}, {5, 2, 14, 5}, {4, 3, 22, 6}, {1, 4, 0, 0}, {6, 5, 0, 0}, {7, 6, 30, 8}};
    int minute = 50;
    for (const auto &e : entries)
        panel->RtLog().Insert(panel->RtLog().Count(),
                              std::make_unique<TLogEntry>(QStringLiteral("Entry"), nullptr, panel->RtLog().Count(),
                                                          LogRecord(e.cls, e.code, 1, e.address, e.zone, minute--)));
    frame->SelectNode(frame->NodeByAbsoluteIndex(1));
    if (auto *page = qobject_cast<TFrameLoopPage *>(frame->frameShown()))
        if (!page->GridShown())
            page->tbtnListGrid()->click();
    frame->tmrRealTimeUpdateTimer();
    QCoreApplication::processEvents();
    shots.saveShown(window, QStringLiteral("real-time-loop-grid-log-remote-panel"));

    if (TFrameRemoteUi *remote = frame->RemoteUi()) {
        remote->RealTimeCommandClick(4);
        remote->keypadNumberClick(5);
        remote->keypadNumberClick(8);
        QCoreApplication::processEvents();
        shots.saveShown(*remote, QStringLiteral("real-time-remote-panel-keypad"));
        remote->btnESCClick();
    }
    // The poller's next cycle is an hour away: it is ended at once by making a new one.
    panel->RenewRtPollerThread();
    window.hide();
    window.CloseInstallation(false);
}
