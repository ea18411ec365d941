/*
 * Connects the installation workspace to an installation and to the program's busy state. A role's
 * panel is found by downcasting the installation's raw panel. New panels go through the family
 * installation itself or, for any other installation, through a process-wide panel maker. Until
 * SetPanelMaker stores a maker, those other adds return null. The busy flag lives in the core
 * object while one exists and in a file-level fallback otherwise, so a value set before the core
 * appears is not carried into it.
 */
#include "ui/installation_services.h"

#include "family/application_core.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"

namespace zrc {

namespace {

TPanelMaker &PanelMaker()
{
    static TPanelMaker maker;
    return maker;
}

bool gBusy = false;

} // namespace

TZRPanel *InstallationPanel(const halvec::TInstallation &installation, halvec::EpanelNet_Type role)
{
    return dynamic_cast<TZRPanel *>(installation.GetRawPanel(role));
}

void SetPanelMaker(TPanelMaker maker)
{
    PanelMaker() = std::move(maker);
}

TZRPanel *InstallationAddPanel(halvec::TInstallation &installation, const QString &panelName,
                               const TZRPanelConfigurationElement &configuration)
{
    // An installation of the family builds its clients through the factory and refuses the
    // panel types its master cannot drive.
    if (auto *family = dynamic_cast<TZRInstallation *>(&installation))
        return family->AddPanel(panelName, configuration);
    // An empty std::function means no maker was set, and calling it would throw
    // std::bad_function_call.
    if (!PanelMaker())
        return nullptr;
    std::unique_ptr<TZRPanel> panel = PanelMaker()(panelName, installation, configuration);
    if (!panel)
        return nullptr;
    panel->SetPanelNetType(configuration.PanelNetworkRole());
    // The typed pointer is kept before ownership passes to the base-class holder, since it is what
    // the caller gets back.
    TZRPanel *added = panel.get();
    std::unique_ptr<halvec::THalvecPanel> raw(panel.release());
    // If the add is refused while raw still holds the panel, raw destroys it when it leaves scope.
    if (!installation.AddRawPanel(raw))
        return nullptr;
    return added;
}

bool WorkspaceBusy()
{
    if (const TZRCCore *core = TZRCCore::Instance())
        return core->FlagBusy();
    return gBusy;
}

void SetWorkspaceBusy(bool busy)
{
    if (TZRCCore *core = TZRCCore::Instance())
        core->SetFlagBusy(busy);
    else
        gBusy = busy;
}

} // namespace zrc
