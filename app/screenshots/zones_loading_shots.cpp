// The loading tabs of a busy ZR652 loop and the zones page of a ZR687-H whose zones are in use.

#include "app/screenshots/screenshot_registry.h"

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "pages/loop/loop_loading_frame.h"
#include "pages/loop/zones_page.h"

#include "family/application_core.h"
#include "family/devices/zr_loop_device_factory.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_logic_loop.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"

#include "platform/model/zone.h"

#include <QListView>
#include <QTreeWidget>

namespace {

using namespace zrc;
using namespace halvec;

// Adds devices at addresses 1 up to count, never beyond the loop's maximum; nothing is added when
// the logic loop is missing. The kind cycles with a % 4 (a=1 gives 533H, a=4 gives 533PH) and the
// zone is 1 + (a - 1) % zones, so with 12 zones address 13 is back in zone 1.
void Fill(TZRPanel &panel, int logicLoop, int count, int zones)
{
    static const ELoopDevice_Type kinds[] = {ELoopDevice_Type::dt533PH, ELoopDevice_Type::dt533H,
                                             ELoopDevice_Type::dtCP558, ELoopDevice_Type::dtNUK520};
    TZRLogicLoop *loop = panel.LogicLoop(logicLoop);
    for (int a = 1; loop && a <= count && a <= loop->MAX_DEVICES_NUM(); ++a) {
        std::unique_ptr<TZRLoopDevice> device;
        try {
            device = CreateLoopDevice(QStringLiteral("Room %1").arg(100 + a), loop, a - 1, a, kinds[a % 4],
                                      panel.PanelType(), panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL)->Version());
        } catch (const std::exception &) {
            // An address the factory rejects with an exception is left empty and the loop moves
            // on.
            continue;
        }
        device->SetDevZone(static_cast<uint16_t>(1 + (a - 1) % zones));
        // Devices are spread over the physical loops by address modulo their count.
        loop->AddDevice(device, a % loop->PHISICAL_LOOPS_NUM());
    }
}

} // namespace

ZRC_SCREENSHOTS(zones_loading)
{
    const TZRPanelConfigurationElement *zr652 = ManagedConfigurations().SearchClosestElement(
        Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, QString());
    // Without a ZR652 H element only the loading pictures are skipped; the zones part still runs.
    if (zr652) {
        std::unique_ptr<TZRPanel> panel = TZRStuffFactory::CreatePanel(nullptr, 0, *zr652);
        // 180 devices spread over 12 zones on logic loop 0.
        Fill(*panel, 0, 180, 12);
        TPhisicalLoop *run = panel->LogicLoop(0)->GetRawPhisicalLoop(0);
        // The alarm percentage and wire length are set on the first physical loop before the tabs
        // are linked and filled.
        run->AlarmPercentage = 30;
        run->WireLength_m = 900;
        TFrameLoopLoading tabs;
        tabs.resize(720, 160);
        tabs.LinkLoop(panel.get(), 0, 0);
        tabs.DataToForm();
        // One picture per tab, numbered from 0.
        for (int t = 0; t < tabs.count(); ++t) {
            tabs.setCurrentIndex(t);
            shots.save(tabs, QStringLiteral("60-loop-loading-tab-%1").arg(t));
        }
    }

    const TZRPanelConfigurationElement *zr687 = ManagedConfigurations().SearchClosestElement(
        Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, QString());
    if (!zr687)
        return;
    TfrmMain window(*shots.core);
    if (!window.NewInstallation(*zr687))
        return;
    TZRInstallation *installation = shots.core->CurrentInstallation();
    window.Installations()->setTabText(0, QStringLiteral("Hotel Miramare"));
    TZRPanel *panel = installation->GetPanel(EpanelNet_Type::pntMASTER);
    const char *names[] = {"Reception", "Kitchen", "Lobby", "Car park", "Plant room", "Laundry", "Floor 1 east",
                           "Floor 1 west", "Floor 2 east", "Floor 2 west", "Stairs", "Roof"};
    for (int z = 0; z < 12; ++z) {
        panel->GetRawZone(z)->setName(QString::fromLatin1(names[z]));
        // All twelve zones are named and only zone index 5 is disabled.
        panel->GetRawZone(z)->setEnabled(z != 5);
    }
    Fill(*panel, 0, 120, 12);
    // Output 1's first zone entry is set to 2.
    panel->Output(1)->zones[0] = 2;
    TFrameInstallation *frame = window.Frame(0);
    const QList<QTreeWidgetItem *> nodes =
        frame->tvPanel()->findItems(QStringLiteral("Zones"), Qt::MatchExactly | Qt::MatchRecursive);
    if (nodes.isEmpty())
        return;
    window.resize(1280, 800);
    frame->SelectNode(nodes.front());
    auto *page = qobject_cast<TFrameZonePage *>(frame->frameShown());
    if (!page)
        return;
    page->lvZones()->setCurrentIndex(page->ZonesModel()->index(1));
    shots.save(window, QStringLiteral("61-zones-page-list"));

    // The grid of user mode, some zones and devices in alarm, fault or walk test.
    installation->SetWorkingMode(EWorkingMode::wmUSER_MODE);
    // Builds a status set from a list of flags.
    auto status = [](std::initializer_list<E_RTSts_Type> flags) {
        S_RTStsSet_Type set;
        for (E_RTSts_Type flag : flags)
            set.Include(flag);
        return set;
    };
    TZRZone *zone = panel->Zone(1);
    zone->RtStatus().SetStatus(status({E_RTSts_Type::rtsALARM}));
    panel->Zone(3)->RtStatus().SetStatus(status({E_RTSts_Type::rtsFAULT}));
    panel->Zone(7)->RtStatus().SetStatus(status({E_RTSts_Type::rtsWALK_TEST_EVENT, E_RTSts_Type::rtsPREALARM}));
    // Slots 0, 12, … 108 cover ten devices; slots that are multiples of 24 (0, 24, 48, 72, 96) are
    // put in alarm and the other five in fault.
    for (int slot = 0; slot < 120; slot += 12)
        if (TZRLoopDevice *device = panel->LogicLoop(0)->Device(slot))
            device->RtStatus().SetStatus(status({slot % 24 ? E_RTSts_Type::rtsFAULT : E_RTSts_Type::rtsALARM}));
    // Another node is selected and then Zones again, so the page is shown anew after the working
    // mode and the statuses have changed.
    frame->SelectNode(frame->NodeByAbsoluteIndex(0));
    frame->SelectNode(nodes.front());
    shots.save(window, QStringLiteral("62-zones-page-grid-user-mode"));
    window.CloseInstallation(false);
}
