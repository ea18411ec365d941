// The device window of a multi-sensor detector: its details, and the chart of its smoke and heat
// channels over the last minutes with a delay-to-alarm and an alarm stretch.

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "app/screenshots/screenshot_registry.h"

#include "pages/loop/device_window.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_input_channel.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/model/mcu_firmware.h"

#include <QTabWidget>

#include <cmath>

using namespace halvec;
using namespace zrc;

namespace {

// Returns a clock whose captured QDateTime lives on the heap and is shared by every copy of the
// callable. Each call first adds stepMs and then returns the new time, so with start S and a 10
// 000 ms step the readings are S+10 s, S+20 s and so on.
TRealTimeClock SteppingClock(QDateTime start, int stepMs)
{
    auto now = std::make_shared<QDateTime>(start);
    return [now, stepMs] {
        *now = now->addMSecs(stepMs);
        return *now;
    };
}

// Forty minutes of history at 10 s: smoke builds up, a delay to alarm, then an alarm that ends.
void FillHistory(TZRLoopDevice &device)
{
    constexpr int kSamples = 240;
    // Start is 10·240+5 = 2405 s before now, and 240 readings 10 s apart end at start+2400 s, so
    // the last sample falls 5 s before now.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-10 * kSamples - 5);
    // The clock and history logging are set before any status is written, so every status below is
    // logged with a stepped time.
    device.RtStatus().SetClock(SteppingClock(start, 10'000));
    device.RtStatus().SetHistoryLogActive(true);
    using K = E_RTSts_Type;
    // Sample indexes map to 10 s steps: a fault at 30–35 (60 s), a prealarm at 120–139 (200 s, the
    // delay to alarm), an alarm at 140–189 (500 s), and normal status afterwards.
    for (int i = 0; i < kSamples; ++i) {
        S_RTStsSet_Type status;
        if (i >= 120 && i < 140)
            status.Include(K::rtsPREALARM);
        if (i >= 140 && i < 190)
            status.Include(K::rtsALARM);
        if (i >= 30 && i < 36)
            status.Include(K::rtsFAULT);
        device.RtStatus().SetStatus(status);
    }
    for (int p = 0; p < 2; ++p) {
        TZRInputChannel *channel = device.GetInputChannel(p);
        if (!channel)
            continue;
        // The channels' clock starts 5 s before the device's, so their readings fall between the
        // status samples.
        channel->RtStatus().SetClock(SteppingClock(start.addSecs(-5), 10'000));
        channel->RtStatus().SetHistoryLogActive(true);
        for (int i = 0; i < kSamples; ++i) {
            double value;
            if (p == 0)
                value = i < 100 ? 20 + 4 * std::sin(i / 6.0) : i < 160 ? 20 + (i - 100) * 3.0 : 200 - (i - 160) * 2.2;
            else
                value = i < 110 ? 80 + 2 * std::sin(i / 9.0) : i < 170 ? 80 + (i - 110) * 1.1 : 146 - (i - 170) * 0.8;
            // Clamping to 0–255 before the uint8_t cast keeps out-of-range values from wrapping.
            channel->RtStatus().SetAnalogValue(uint8_t(std::clamp(value, 0.0, 255.0)));
        }
    }
}

} // namespace

ZRC_SCREENSHOTS(device_window)
{
    const TZRPanelConfigurationElement *zr687 = nullptr;
    for (const auto &item : ManagedConfigurations().Items())
        if (item->PanelVariant() == Epanel_Variant::pvZR687H)
            zr687 = item.get();
    if (!zr687)
        return;
    TfrmMain window(*shots.core);
    window.resize(1400, 900);
    if (!window.NewInstallation(*zr687))
        return;
    TZRPanel *panel = shots.core->CurrentInstallation()->GetPanel(EpanelNet_Type::pntMASTER);
    shots.core->CurrentInstallation()->CustomerData().setName(QStringLiteral("Harbour Offices"));
    TZRLogicLoop *loop = panel->LogicLoop(0);
    const TVersionNumber firmware = panel->GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version();
    std::unique_ptr<TZRLoopDevice> made = TZRStuffFactory::CreateLoopDevice(
        QStringLiteral("Archive room"), loop, 11, 12, ELoopDevice_Type::dt533PH, panel->PanelType(), firmware);
    // AddDevice receives the unique_ptr and returns the device's pointer; a null result, or a
    // failed creation, closes the installation without shots.
    TZRLoopDevice *device = made ? loop->AddDevice(made, 0) : nullptr;
    if (!device) {
        window.CloseInstallation(false);
        return;
    }
    device->SetDevZone(3);
    FillHistory(*device);

    TFrmScope scope;
    scope.ParentInstallationFrame = window.Frame(0);
    scope.LinkObject(device);
    shots.save(scope, QStringLiteral("device_window_details"));
    scope.show();
    // Outside real time the graph tab stays hidden; the picture shows it as real time does.
    scope.pcDetails()->setTabVisible(1, true);
    scope.pcDetails()->setCurrentIndex(1);
    // One tick is run after the chart tab is shown, so the picture is drawn from the filled
    // history before it is saved.
    scope.UpdateTick();
    shots.saveShown(scope, QStringLiteral("device_window_chart"));
    scope.hide();
    window.CloseInstallation(false);
}
