// The events page of a ZR687-H with both communicators on, the zone editor of one zone and of
// two zones that differ, and the PSTN and IP event frames on their own.

#include "app/screenshots/screenshot_registry.h"

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "pages/loop/zone_editor.h"
#include "pages/loop/zones_page.h"
#include "pages/editors/event_frames.h"
#include "pages/panel/events_page.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_panel_parts.h"
#include "family/zr_pstn_communicator.h"

#include <QListView>
#include <QScrollArea>
#include <QTreeWidget>

namespace {

using namespace zrc;
using namespace halvec;

// Both boards must exist; if either is missing, nothing on the panel is changed.
void FitBoards(TZRPanel &panel)
{
    TZR640Pstn *pstn = panel.CommunicatorPSTN();
    TZR640IP *ip = panel.CommunicatorIP();
    if (!pstn || !ip)
        return;
    pstn->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    pstn->AlarmEventsEnabled = true;
    // Address-book slots 0, 1, 8, 16 and 17. Slot 8 is the telemonitoring receiver, and slot 17
    // has a name and number but behaviour pbNONE.
    const struct
    {
        int slot;
        const char *name, *number;
        EAddBkEntryBehaviour_Type behaviour;
    } entries[] = {{0, "Owner", "0612345678", EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE},
                   {1, "Caretaker", "0698765432", EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE},
                   {8, "Alarm station", "0800111222", EAddBkEntryBehaviour_Type::pbTELEMONITORING},
                   {16, "Service", "0800333444", EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE},
                   {17, "Spare", "0800555666", EAddBkEntryBehaviour_Type::pbNONE}};
    for (const auto &e : entries) {
        pstn->Entry(e.slot)->setName(QString::fromLatin1(e.name));
        pstn->Entry(e.slot)->number = QString::fromLatin1(e.number);
        pstn->Entry(e.slot)->SetBehaviour(e.behaviour);
    }
    // Message 8 is the one the alarm-to-fault events and the zones below play.
    pstn->VoiceMessage(7)->setName(QStringLiteral("Fire in the building"));
    pstn->VoiceMessage(8)->setName(QStringLiteral("Fault on the panel"));
    ip->Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    // The first IP receiver gets an address, matching local and remote ports, and a SIA customer
    // code.
    TZR640IpAddBkEntry *receiver = ip->Receiver(0);
    receiver->number = QStringLiteral("10.0.0.9");
    receiver->SetBehaviour(EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE);
    receiver->localPort = 3061;
    receiver->remotePort = 3061;
    receiver->SiaCustomerCode = QStringLiteral("0042");
    // Events whose subtype lies between pePANEL_ALARM and pePANEL_FAULT inclusive, by enum order,
    // are routed; null events are skipped. PSTN events target slots 0 and 8 with message 8, and
    // any other communicator type targets only slot 0.
    for (int i = 0; i < panel.NUM_EVENTS(); ++i)
        if (TZRComm_Event *e = panel.Events(i); e && e->evtSubtype() >= EPanelEvent_Type::pePANEL_ALARM &&
                                                 e->evtSubtype() <= EPanelEvent_Type::pePANEL_FAULT) {
            if (e->CommType() == EPanelCommunicator_Type::pcPSTN) {
                e->Targets_Mask[0] = true;
                e->Targets_Mask[8] = true;
                e->Id_Vocale = 8;
            } else {
                e->Targets_Mask[0] = true;
            }
        }
}

} // namespace

ZRC_SCREENSHOTS(events)
{
    // The closest ZR687-H configuration element is looked up; with none, no shots are taken.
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
    // The boards are filled before any page is opened, so the events page shows them in use.
    FitBoards(*panel);
    TFrameInstallation *frame = window.Frame(0);
    window.resize(1280, 800);
    frame->tvPanel()->expandAll();
    // Selects the first node anywhere in the tree whose caption matches exactly and returns the
    // frame then shown. If no node matches, the selection is left unchanged and the previously
    // shown frame is returned, which the casts below reject.
    const auto open = [&](const char *caption) {
        const QList<QTreeWidgetItem *> nodes = frame->tvPanel()->findItems(QString::fromLatin1(caption),
                                                                           Qt::MatchExactly | Qt::MatchRecursive);
        if (!nodes.isEmpty())
            frame->SelectNode(nodes.front());
        return frame->frameShown();
    };
    if (qobject_cast<TFrameEventsPage *>(open("Events")))
        shots.save(window, QStringLiteral("events-page"));

    // Zones 0–2 are set up with deliberate differences: prealarm only on zone 0, walk test on
    // zones 0 and 1, a second PSTN target only on zone 1, and an IP fault trigger only on zone 0.
    // Editing two of them together therefore shows values that disagree.
    const char *names[] = {"Reception", "Kitchen", "Lobby"};
    for (int z = 0; z < 3; ++z) {
        TZRZone *zone = panel->Zone(z);
        zone->setName(QString::fromLatin1(names[z]));
        zone->setEnabled(true);
        zone->Prealarm = z == 0;
        zone->PrealarmDuration_s = 60;
        zone->WalkTest = z != 2;
        zone->Pstn_Events()->Trigger_Mask.General.Alarm = true;
        zone->Pstn_Events()->Targets_Mask[0] = true;
        zone->Pstn_Events()->Targets_Mask[1] = z == 1;
        zone->Pstn_Events()->Id_Vocale = 8;
        zone->IP_Events()->Trigger_Mask.General.Alarm = true;
        zone->IP_Events()->Trigger_Mask.General.Fault = z == 0;
    }
    auto *zones = qobject_cast<TFrameZonePage *>(open("Zones"));
    if (!zones)
        return;
    // The window is made taller for the zone editor, which carries the event frames.
    window.resize(1280, 1000);
    // Setting the current index and then calling lvZonesClick directly reproduces a click on zone
    // 0.
    zones->lvZones()->setCurrentIndex(zones->ZonesModel()->index(0));
    zones->lvZonesClick();
    shots.save(window, QStringLiteral("events-zone-editor-one-zone"));
    if (TFrameZona *editor = zones->ZoneEditor()) {
        // The PSTN and IP event frames are also saved on their own, as widgets, apart from the
        // window.
        shots.saveShown(*editor->PstnEvent(), QStringLiteral("events-pstn-event-frame"));
        shots.saveShown(*editor->IpEvent(), QStringLiteral("events-ip-event-frame"));
    }
    // Select adds zones 1 and 2 to the existing selection instead of replacing it; the click
    // handler is then called again to rebuild the editor.
    zones->lvZones()->selectionModel()->select(zones->ZonesModel()->index(1), QItemSelectionModel::Select);
    zones->lvZones()->selectionModel()->select(zones->ZonesModel()->index(2), QItemSelectionModel::Select);
    zones->lvZonesClick();
    shots.save(window, QStringLiteral("events-zone-editor-multiple-selection"));
    window.CloseInstallation(false);
}
