/*
 * Saves the panel details page of a new ZR687-H tab by tab. Customer data and a TCP console link
 * are set on the installation and its panel first. The page is then shown from tree node 0, loaded
 * with DataToForm, and each tab is made current before saveShown captures the shown window. If the
 * panel has an IP communicator, a new board port and code are set and the communication tab is
 * captured once more. Any lookup that fails returns before further pictures.
 */
#include "app/screenshots/screenshot_registry.h"
#include "app/screenshots/shot_support.h"

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "pages/panel/panel_details_page.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace halvec;
using namespace zrc;

// The panel details page of a new ZR687-H as an installer first meets it: the panel's
// identity and firmware, the link set to TCP/IP and the account.
ZRC_SCREENSHOTS(panel_details)
{
    const TZRPanelConfigurationElement *zr687 = LastConfigurationRow(Epanel_Variant::pvZR687H);
    if (!zr687)
        return;
    TfrmMain window(*shots.core);
    window.resize(1100, 720);
    if (!window.NewInstallation(*zr687))
        return;
    // Customer data and the channel are changed before the page is selected and loaded, so
    // DataToForm puts them on the form.
    TZRInstallation *installation = shots.core->CurrentInstallation();
    installation->CustomerData().setName(QStringLiteral("Hotel Miramare"));
    installation->CustomerData().Address = QStringLiteral("Viale Miramare 12");
    installation->CustomerData().City = QStringLiteral("Trieste");
    installation->CustomerData().Notes = QStringLiteral("Panel in the reception's back office.");
    window.Installations()->setTabText(0, QStringLiteral("Hotel Miramare"));
    TFrameInstallation *frame = window.Frame(0);
    TZRPanel *panel = frame->selPanel();
    TCommunicationChannel &channel = *panel->ConsoleChannelInUse();
    // The channel type is switched to TCP before its TCP settings are filled in.
    channel.SetChannelType(cctTCP);
    channel.InitCanaleTcp.Host = QStringLiteral("192.168.10.40");
    frame->SelectNode(frame->NodeByAbsoluteIndex(0));
    auto *page = qobject_cast<TFramePanelDetails *>(frame->frameShown());
    if (!page)
        return;
    page->DataToForm();
    // saveShown captures the widget as it stands without showing it, so the window is shown first.
    window.show();
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabPanel);
    shots.saveShown(window, QStringLiteral("40-panel-details-panel"));
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
    shots.saveShown(window, QStringLiteral("41-panel-details-communication"));
    page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCustomer);
    shots.saveShown(window, QStringLiteral("42-panel-details-account"));
    // The IP communicator page holds a new board port and code for the board: the tab says so.
    if (TZR640IP *ip = panel->CommunicatorIP()) {
        // These are set only after the first three pictures, so only the extra picture shows them.
        // The communication tab is made current again because the account tab was current.
        ip->IpBoardPort = 3070;
        ip->IpBoardCode = 4321;
        page->pcTabPages()->setCurrentIndex(TFramePanelDetails::tabCommunication);
        shots.saveShown(window, QStringLiteral("41-panel-details-communication-board-change-waiting"));
    }
    // The window is hidden before its installation is closed.
    window.hide();
    window.CloseInstallation(false);
}
