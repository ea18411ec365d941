#pragma once

// What the configuration pages share around their exchanges with the panel: which installation
// frame carries their progress bar, whether the real-time poller holds the link, and how a
// failed check of the connected panel is told to the user.

#include "family/exchange/mm_error_code.h"

class QString;

namespace zrc {

class THalvecFrame;
class TWorkspaceHost;
class TZRMessageManager;
class TZRPanel;

// The installation frame a page shows its progress on: the frame it is shown in, else the one
// it was made for (nullptr when neither is there any more).
TWorkspaceHost *PageInstallation(const THalvecFrame *page, TWorkspaceHost *madeFor);

// Whether the real-time poller of the panel is running (the pages transfer nothing meanwhile).
bool PanelPollerRunning(const TZRPanel *panel);

// The error box of a failed check of the connected panel: a cancelled keypad is only an
// information, anything else an error.
void ShowPanelCheckError(const TZRMessageManager *mm, const TZRPanel *panel, EmmErrorCode code);

// Checks the panel on the link and its version (from the worker); on failure the error box is
// shown and false returned, with code telling why.
bool VerifyConnectedPanel(TZRMessageManager *mm, const TZRPanel *panel, EmmErrorCode &code);

// The information box of a page's copy, paste or transfer (a failed copy, nothing selected).
void InformationBox(const QString &text);

} // namespace zrc
