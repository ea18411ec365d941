/*
 * Holds the helpers the configuration pages call around a transfer. They pick the frame that
 * carries the progress bar, test whether the panel's real-time poller runs, check the connected
 * panel and report a failed check, and show a translated information box.
 */
#include "pages/page_link.h"

#include "ui/app_text.h"
#include "ui/halvec_frame.h"
#include "ui/workspace_host.h"

#include "family/exchange/zr_message_manager.h"
#include "family/zr_panel.h"

#include "platform/link/polling_thread.h"
#include "platform/user_prompt.h"

namespace zrc {

TWorkspaceHost *PageInstallation(const THalvecFrame *page, TWorkspaceHost *madeFor)
{
    // The frame the page now sits in wins over the one it was made for; madeFor is used only when
    // the parent is not a TWorkspaceHost.
    if (auto *frame = dynamic_cast<TWorkspaceHost *>(page->ParentFrame()))
        return frame;
    return madeFor;
}

bool PanelPollerRunning(const TZRPanel *panel)
{
    // A null panel and a panel without a poller thread both count as not running.
    const halvec::TPollingThread *poller = panel ? panel->RtPollerThread() : nullptr;
    return poller && poller->ThreadStatus() == halvec::tsRUNNING;
}

void ShowPanelCheckError(const TZRMessageManager *mm, const TZRPanel *panel, EmmErrorCode code)
{
    mm->ShowErrorMessageDialog(code, panel, code == mmeCommunication_Aborted ? halvec::mtInformation : halvec::mtError);
}

bool VerifyConnectedPanel(TZRMessageManager *mm, const TZRPanel *panel, EmmErrorCode &code)
{
    if (mm->CheckPanelAndVersion(code))
        return true;
    ShowPanelCheckError(mm, panel, code);
    return false;
}

void InformationBox(const QString &text)
{
    // OK is both the only button and the default one, and the box uses the application's language.
    halvec::TranslatedMessageDlg(halvec::mtInformation, CaricaStringa("Information"), text, halvec::mbOK,
                                 halvec::mbOK, AppLanguage());
}

} // namespace zrc
