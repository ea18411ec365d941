/*
 * Reads and sends the panel's general options from the options page, and checks the EN54 total
 * alarm delay before any send. En54DelayViolation adds up three things: the largest programmable
 * alarm delay, the larger of the options' prealarm and the connected panel's largest zone
 * prealarm, and the investigation time. It returns report lines only when that sum goes over
 * kEn54MaxTotalDelay_s. The upload handler checks the panel, runs three reads on a worker and then
 * refills the form. The download handler checks and verifies the panel, stores the form and reads
 * the zones' prealarm. It refuses to write while the delays are too long, and otherwise writes the
 * options and DDM thresholds and always closes the write batch and the channel.
 */
#include "pages/panel/general_options_page.h"

#include "ui/app_text.h"
#include "ui/app_icons.h"
#include "ui/exception_report.h"
#include "ui/gui_shared.h"
#include "ui/transfer_worker.h"
#include "ui/workspace_host.h"
#include "ui/installation_services.h"
#include "pages/editors/sounder_event_editor.h"
#include "pages/editors/tone_player.h"
#include "pages/page_factory.h"
#include "pages/page_link.h"
#include "pages/panel/delays_thresholds_tab.h"
#include "pages/panel/users_tab.h"

#include "family/exchange/panel_transfers.h"
#include "family/application_core.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_communicator.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_out_channel.h"
#include "family/zr_panel_parts.h"
#include "family/zr_power_supply.h"
#include "family/zr_pstn_communicator.h"

#include "platform/language_mngr.h"
#include "platform/link/communication_channel.h"
#include "platform/link/polling_thread.h"
#include "platform/model/alarm_delay.h"
#include "platform/model/logic_loop.h"
#include "platform/model/phisical_loop.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"
#include "platform/version_number.h"

namespace zrc {

using namespace halvec;

// Returns an empty list when the panel has no options or the total is within the limit. Example:
// largest delay 120, options prealarm 30, zones' largest prealarm 60 and investigation 200 give
// 120 + 60 + 200 = 380.
QStringList En54DelayViolation(const TZRPanel &panel, int panelZonesMaxPrealarm_s)
{
    const TZRPanelOptions *options = panel.Options();
    if (!options)
        return {};
    // The strict comparison keeps the first index among equal values, and missing delays are
    // skipped. With no delay present, largest stays 0 and largestIdx stays -1.
    int largest = 0;
    int largestIdx = -1;
    for (int i = 0; i < TDelaysThresholdsTab::kAlarmDelays; ++i)
        if (const TAlarmDelay *delay = panel.GetDelay(i))
            if (largestIdx < 0 || delay->DelayValue > largest) {
                largest = delay->DelayValue;
                largestIdx = i;
            }
    // The delay is looked up again only to print its name; with none present the line shows just
    // the value.
    const TAlarmDelay *largestDelay = largestIdx >= 0 ? panel.GetDelay(largestIdx) : nullptr;
    // Only the larger prealarm counts towards the total, although both values are listed below.
    const int prealarm = std::max<int>(options->PrealarmDelay, panelZonesMaxPrealarm_s);
    const int total = largest + prealarm + options->InvestigationDelay;
    if (total <= kEn54MaxTotalDelay_s)
        return {};
    const QString s = QStringLiteral(" s");
    QStringList lines;
    // The delay's position is shown 1-based, followed by its name in brackets.
    lines << CaricaStringa("Programmable Alarm Delays") + QStringLiteral(": ") +
                 (largestDelay ? QString::number(largestIdx + 1) + QStringLiteral(" (") +
                                     largestDelay->name() + QStringLiteral(") ")
                               : QString()) +
                 QString::number(largest) + s;
    lines << CaricaStringa("Investigation Time") + QStringLiteral(": ") + QString::number(options->InvestigationDelay) + s;
    lines << CaricaStringa("Delay to Alarm duration") + QStringLiteral(": ") + QString::number(options->PrealarmDelay) + s;
    lines << CaricaStringa("Largest zone Delay to Alarm in the connected panel") + QStringLiteral(": ") +
                 QString::number(panelZonesMaxPrealarm_s) + s;
    lines << CaricaStringa("Total") + QStringLiteral(": ") + QString::number(total) + s;
    return lines;
}

void TFrameOpzioniGeneraliPage::tbtnL1UploadClick()
{
    // A second transfer is never started while the workspace is already busy.
    if (WorkspaceBusy())
        return;
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Frame();
    if (!panel || !frame)
        return;
    TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    try {
        // The form is stored before reading, so DataToForm at the end also shows what was typed
        // for anything the reads leave alone.
        FormToData();
        // Five steps: the panel check, the three reads and the final refill of the form.
        frame->ResetPb(5);
        frame->ShowPb();
        frame->IncrementPb(1, CaricaStringa("Verifying Connected Panel") + QStringLiteral("..."));
        EmmErrorCode code = mmeNONE;
        bool ok = false;
        // ok and code are read right after this call, so the lambda must have finished by the time
        // it returns.
        RunTransferOnWorker([&]() { ok = mm->CheckPanelAndVersion(code); });
        if (!ok) {
            ShowPanelCheckError(mm, panel, code);
        } else {
            struct SRead
            {
                const char *detail;
                std::function<bool(EmmErrorCode &)> run;
            };
            // The reads run in this order. The first one that fails stops the rest, and its error
            // code is left in c.
            const SRead reads[] = {
                {EnglishText("General options"), [mm](EmmErrorCode &c) { return mm->ReadOpzioniCentrale(c, true, false); }},
                {EnglishText("DDM thresholds sets"), [mm](EmmErrorCode &c) { return mm->ReadSetSoglieDDM(c, true); }},
                {EnglishText("Panel Languages"), [mm](EmmErrorCode &c) { return mm->ReadPanelLanguagesNames(c, true); }},
            };
            RunTransferOnWorker([&]() {
                ok = ReadShownInStep(*mm, code, [&](EmmErrorCode &c) {
                    bool first = true;
                    for (const SRead &read : reads) {
                        // Only the first read carries the "Reading From Panel" heading; the later
                        // ones update just the detail text.
                        frame->PostIncrementPb(1, first ? CaricaStringa("Reading From Panel") : QString(),
                                               CaricaStringa(QString::fromLatin1(read.detail)));
                        first = false;
                        if (!read.run(c))
                            return false;
                    }
                    return true;
                }, KeepOptionsPages(*panel));
            });
            if (!ok)
                mm->ShowErrorMessageDialog(code, panel, mtError);
        }
        // Reached after a failed check or read too, so the form is always refilled from the data.
        frame->IncrementPb(1, QString(), CaricaStringa("Reading Data"));
        DataToForm();
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameOpzioniGeneraliPage.tbtnL1UploadClick"), true);
        // After an exception the form is still refilled. A second exception is swallowed so that
        // HidePb below still runs.
        try {
            DataToForm();
        } catch (const std::exception &) {
        }
    }
    frame->HidePb();
}

void TFrameOpzioniGeneraliPage::tbtnL2DownloadClick()
{
    if (WorkspaceBusy())
        return;
    TZRPanel *panel = linkedPanel();
    TWorkspaceHost *frame = Frame();
    if (!panel || !frame)
        return;
    TBusyGuard busy;
    TZRMessageManager *mm = panel->MessageMngr();
    try {
        // Three steps: panel check, storing the form, writing.
        frame->ResetPb(3);
        frame->ShowPb();
        frame->IncrementPb(0, CaricaStringa("Verifying Connected Panel") + QStringLiteral("..."));
        EmmErrorCode code = mmeNONE;
        bool ok = false;
        uint8_t activeLanguage = 0;
        RunTransferOnWorker([&]() {
            ok = mm->CheckPanelAndVersion(code);
            if (ok) {
                ok = mm->VerifyCentrale(code, activeLanguage, true, QString(), false);
                // A wrong active language does not stop the send. code stays
                // mmeWRONG_ACTIVE_LANGUAGE, which tells the step below to adopt the panel's
                // language.
                if (!ok && code == mmeWRONG_ACTIVE_LANGUAGE)
                    ok = true;
            }
        });
        if (!ok) {
            ShowPanelCheckError(mm, panel, code);
            frame->HidePb();
            return;
        }
        if (code == mmeWRONG_ACTIVE_LANGUAGE)
            panel->SetActiveLanguage(activeLanguage & 1);
        frame->IncrementPb(1, CaricaStringa("Storing Data"));
        FormToData();
        frame->IncrementPb(1, CaricaStringa("Writing To Panel"), CaricaStringa("General options"));
        int zonesPrealarm = 0;
        // The connected panel's largest zone prealarm is needed before the write, for the EN54
        // check.
        RunTransferOnWorker([&]() { ok = mm->ReadMaxZonePrealarmDelay(code, zonesPrealarm, true); });
        if (!ok) {
            mm->ShowErrorMessageDialog(code, panel, mtError);
            frame->HidePb();
            return;
        }
        const QStringList over = En54DelayViolation(*panel, zonesPrealarm);
        // Any report line blocks the whole write; the user is told how to bring the delays back
        // under the limit.
        if (!over.isEmpty()) {
            const QString nl = QStringLiteral("\r\n");
            TranslatedMessageDlg(
                mtWarning, CaricaStringa("Warning") + QStringLiteral(" (EN54)"),
                CaricaStringa("Zones Delays to Alarm are not aligned with the connected panel") + QStringLiteral(".") +
                    nl + CaricaStringa("Impossible to perform the requested operation") + QStringLiteral(".") + nl +
                    nl + over.join(nl) + nl + nl + CaricaStringa("To solve the problem do one of the following:") +
                    nl + QStringLiteral("1. ") + CaricaStringa("Send all zones to connected panel") + nl +
                    QStringLiteral("2. ") +
                    CaricaStringa(
                        "Reduce panels delays in order to have a maximum total delay (investigation + max.delay to alarm + max.alarm) of 600s"),
                mbOK, mbOK, nullptr);
            frame->HidePb();
            return;
        }
        RunTransferOnWorker([&]() {
            // The DDM thresholds are written only after the general options were written
            // successfully.
            ok = mm->WriteOpzioniCentrale(code, false, false, false);
            if (ok)
                ok = mm->WriteSetSoglieDDM(code, false, false, false);
            EmmErrorCode endCode = mmeNONE;
            // The batch is closed whatever happened, so that the panel never keeps half of it open.
            const bool ended = mm->SendEndWriting(endCode);
            // A failed end of batch is reported only when the writes themselves succeeded, so an
            // earlier write error code is not overwritten.
            if (ok && !ended) {
                ok = false;
                code = endCode;
            }
            // The channel is closed on every path through the job.
            mm->CommChannel()->Close();
        });
        if (!ok)
            mm->ShowErrorMessageDialog(code, panel, mtError);
    } catch (const std::exception &error) {
        ShowExceptionReport(error, QStringLiteral("TFrameOpzioniGeneraliPage.tbtnL2DownloadClick"), true);
    }
    frame->HidePb();
}

} // namespace zrc
