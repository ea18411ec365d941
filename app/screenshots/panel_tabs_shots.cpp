// An installation of eight panels: the panel tabs wrap onto rows in the frame's left column.

#include "app/installation_frame.h"
#include "app/main_window.h"
#include "app/screenshots/screenshot_registry.h"
#include "app/screenshots/shot_support.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

using namespace halvec;
using namespace zrc;

ZRC_SCREENSHOTS(panel_tabs)
{
    const TZRPanelConfigurationElement *zr687 = LastConfigurationRow(Epanel_Variant::pvZR687H);
    if (!zr687)
        return;
    TfrmMain window(*shots.core);
    if (!window.NewInstallation(*zr687))
        return;
    TZRInstallation *installation = shots.core->CurrentInstallation();
    installation->CustomerData().setName(QStringLiteral("R&D Lab"));
    // In a Qt tab label "&" marks a mnemonic, so the tab text doubles it to show one ampersand,
    // while the customer name keeps a single one.
    window.Installations()->setTabText(0, QStringLiteral("R&&D Lab"));
    TFrameInstallation *frame = window.Frame(0);
    // Roles 1 to 7, cast to EpanelNet_Type, add seven panels, eight with the master. Each copies
    // the master's variant and firmware version.
    for (int role = 1; role <= 7; ++role) {
        TZRPanelConfigurationElement client(zr687->PanelVariant(), zr687->FirmwareVersion().AsString());
        client.SetPanelNetworkRole(static_cast<EpanelNet_Type>(role));
        frame->AddPanel(client);
    }
    // Tab 5, the sixth panel, is made current so the wrapped rows show a selection away from the
    // first tab.
    frame->tabPanel()->setCurrentIndex(5);
    frame->SelectNode(frame->NodeByAbsoluteIndex(0));
    shots.save(window, QStringLiteral("60-main-window-eight-panels-tabs-wrap"));
    window.CloseInstallation(false);
}
