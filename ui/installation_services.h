#pragma once

// What the installation workspace asks of the installation it shows and of the program's
// state: the panel of a network role, a new panel made from a configuration, and the busy
// flag that keeps two user actions from running at once.

#include "platform/model/installation.h"
#include "platform/model/model_types.h"

#include <QString>

#include <functional>
#include <memory>

namespace zrc {

class TZRPanel;
class TZRPanelConfigurationElement;

// The panel of that role in the installation; null when none (or not of the family).
TZRPanel *InstallationPanel(const halvec::TInstallation &installation, halvec::EpanelNet_Type role);

// Makes the panel of a configuration, owned by the installation, with the configuration's
// network role; null when none can be made.
using TPanelMaker = std::function<std::unique_ptr<TZRPanel>(const QString &panelName, halvec::TInstallation &owner,
                                                            const TZRPanelConfigurationElement &configuration)>;
void SetPanelMaker(TPanelMaker maker);

// Adds the panel of the configuration to the installation: null (nothing added) when it
// cannot be made, the list is full or the role is taken. An installation of the family makes
// it through the factory; any other through the panel maker.
TZRPanel *InstallationAddPanel(halvec::TInstallation &installation, const QString &panelName,
                               const TZRPanelConfigurationElement &configuration);

// The core object's busy flag while the core exists.
bool WorkspaceBusy();
void SetWorkspaceBusy(bool busy);

// Sets the busy flag for its lifetime and clears it at the end, also after an exception.
class TBusyGuard
{
public:
    TBusyGuard() { SetWorkspaceBusy(true); }
    ~TBusyGuard() { SetWorkspaceBusy(false); }
    TBusyGuard(const TBusyGuard &) = delete;
    TBusyGuard &operator=(const TBusyGuard &) = delete;
};

} // namespace zrc
