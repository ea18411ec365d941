/*
 * Runs the two whole-configuration transfers of the selected panel, read all and send all, and
 * turns the transfer library's progress into the frame's bar and status text. Each button handler
 * takes the busy guard on the main thread and shows the bar. It then hands the link work to
 * RunOnLinkWorker, where the panel is checked with CheckPanelForTransfer, the user confirms, and
 * ReadAllFromPanel or SendAllToPanel runs. The worker reaches the widgets through queued calls:
 * the Post helpers, RunOnMainThread and the progress callbacks. The local text helpers translate
 * the library's English item texts before they are shown. The stage integer is written as read all
 * advances, so an exception report can say how far it got.
 */
#include "app/installation_frame.h"

#include "ui/app_text.h"
#include "ui/exception_report.h"
#include "ui/installation_services.h"
#include "ui/transfer_worker.h"

#include "family/exchange/panel_transfers.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/language_mngr.h"
#include "platform/link/communication_channel.h"
#include "platform/link/polling_thread.h"
#include "platform/program_error.h"
#include "platform/user_prompt.h"

#include <QEventLoop>
#include <QProgressBar>
#include <QRegularExpression>
#include <QThread>

#include <chrono>
#include <exception>
#include <iterator>
#include <thread>

// Read all and send all of the selected panel, and the link worker every transfer of the
// workspace runs on: the link work happens on a worker thread while the window keeps
// painting and answering; the busy flag keeps every other transfer out meanwhile, and the
// questions reach the user through the prompt interface, which carries them to the main
// thread.

namespace zrc {

using namespace halvec;

namespace {

// True when called from the thread the object lives in. The Post and Run helpers use it to call
// straight through instead of queueing.
bool OnMainThread(const QObject *object)
{
    return QThread::currentThread() == object->thread();
}

// Blocks the calling thread, which in this file is the link worker, so the window keeps painting
// meanwhile. Zero or negative waits return at once.
void Wait(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// True only for Yes. No, which is also the default button, and any other answer stop the transfer.
// Called from the worker inside the transfer jobs.
bool Confirmed(const char *question)
{
    return TranslatedMessageDlg(mtConfirmation, CaricaStringa("Confirmation"), CaricaStringa(question), mbYes | mbNo,
                                mbNo, AppLanguage()) == mrYes;
}

// The translated title of read all. The library's bold item texts start with the English form of
// it, which ReadStageText cuts off.
QString ReadingAll()
{
    return CaricaStringa("Reading All Configuration from Panel") + QStringLiteral("...");
}

// The translated title of send all. WriteStageText cuts the English form of it, ending in ": ",
// off the library's bold texts.
QString WritingAll()
{
    return CaricaStringa("Writing All Configuration To Panel") + QStringLiteral(": ");
}

// The items of read all whose text is shown translated; the others stand as they are.
constexpr const char *kTranslatedReadTexts[] = {
    EnglishText("PSTN Address Book Labels"),
    EnglishText("PSTN Message Labels"),
    EnglishText("PSTN Internal settings"),
    EnglishText("PSTN Target Numbers for Panel Events"),
    EnglishText("PSTN Voice Messages for Panel Events"),
    EnglishText("Periodic Tests settings"),
};

// The items of send all whose text is shown translated as a whole.
constexpr const char *kTranslatedWriteTexts[] = {
    EnglishText("General options"),
    EnglishText("DDM thresholds sets"),
    EnglishText("Writing Daylight Saving Time Table"),
    EnglishText("PSTN Address Book Labels"),
    EnglishText("PSTN Message Labels"),
    EnglishText("PSTN Internal settings"),
    EnglishText("PSTN Target Numbers for Panel Events"),
    EnglishText("PSTN Voice Messages for Panel Events"),
    EnglishText("Periodic Tests settings"),
    EnglishText("Reading Active Language"),
    EnglishText("PSTN Network Events"),
    EnglishText("End of writing"),
};

// Compares exactly, case-sensitive, with each listed English text. A match is shown through
// CaricaStringa; anything else is returned unchanged. For example "Periodic Tests settings" is
// translated, while "Zone #3" is not.
QString TranslatedWhenListed(const QString &english, const char *const *list, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (english == QLatin1String(list[i]))
            return CaricaStringa(english);
    return english;
}

// The normal text of a send-all item: the numbered items are built from their translated words.
QString WriteItemText(const QString &english)
{
    // Both patterns are anchored, so only a whole text matches. "Logic Loop 2 Device #15" becomes
    // the translated "Logic Loop", then " 2 ", then the translated "Device", then " #15".
    static const QRegularExpression loopDevice(QStringLiteral("^Logic Loop (\\d+) Device #(\\d+)$"));
    static const QRegularExpression numbered(QStringLiteral("^(Device|Zone|Output) #(\\d+)$"));
    QRegularExpressionMatch match = loopDevice.match(english);
    if (match.hasMatch())
        return CaricaStringa("Logic Loop") + QLatin1Char(' ') + match.captured(1) + QLatin1Char(' ') +
               CaricaStringa("Device") + QStringLiteral(" #") + match.captured(2);
    match = numbered.match(english);
    if (match.hasMatch()) {
        const QString word = match.captured(1);
        // Each word gets its own CaricaStringa call with a literal key. "Zone #7" becomes the
        // translated "Zone" followed by " #7".
        const QString shown = word == QLatin1String("Device") ? CaricaStringa("Device")
                              : word == QLatin1String("Zone") ? CaricaStringa("Zone")
                                                              : CaricaStringa("Output");
        return shown + QStringLiteral(" #") + match.captured(2);
    }
    // The two trailing dots stay outside the translation key and are appended after it.
    if (english == QLatin1String("Transferring PSTN Internal Data.."))
        return CaricaStringa("Transferring PSTN Internal Data") + QStringLiteral("..");
    return TranslatedWhenListed(english, kTranslatedWriteTexts, std::size(kTranslatedWriteTexts));
}

// The stage of an item (the loops, one logic loop, the zones, the outputs): what its bold text
// adds to the sequence's own title, which the window shows translated.
QString StageOf(const QString &itemBold, QLatin1String sequence)
{
    // Empty when the bold text does not begin with the sequence's English title; otherwise the
    // rest. "Writing All Configuration To Panel: Writing Zones" gives "Writing Zones".
    return itemBold.startsWith(sequence) ? itemBold.mid(sequence.size()) : QString();
}

// The stages of read all stand untranslated.
QString ReadStageText(const QString &itemBold)
{
    // Only the English prefix is cut off; what remains is shown as the library wrote it.
    return StageOf(itemBold, QLatin1String("Reading All Configuration from Panel..."));
}

QString WriteStageText(const QString &itemBold)
{
    static const QRegularExpression logicLoop(QStringLiteral("^Writing Logic Loop (\\d+)$"));
    const QString stage = StageOf(itemBold, QLatin1String("Writing All Configuration To Panel: "));
    // No stage: WithStage then shows the title alone.
    if (stage.isEmpty())
        return stage;
    // The library's text ends with a space here, so the comparison keeps it and the translated
    // form adds one back.
    if (stage == QLatin1String("Writing Loops "))
        return CaricaStringa("Writing Loops") + QLatin1Char(' ');
    // "Writing Logic Loop 3" becomes the translated "Writing Logic Loop" plus " 3". Stages not
    // matched here or below are returned untranslated.
    const QRegularExpressionMatch match = logicLoop.match(stage);
    if (match.hasMatch())
        return CaricaStringa("Writing Logic Loop") + QLatin1Char(' ') + match.captured(1);
    if (stage == QLatin1String("Writing Zones"))
        return CaricaStringa("Writing Zones");
    if (stage == QLatin1String("Writing Outputs"))
        return CaricaStringa("Writing Outputs");
    return stage;
}

// The progress title: the sequence's title, and under it the stage the item belongs to.
QString WithStage(const QString &title, const QString &stage)
{
    // The stage goes on a second line under the title.
    return stage.isEmpty() ? title : title + QLatin1Char('\n') + stage;
}

// The stage of read all an item belongs to, for the report of an exception; 0 for none.
int ReadStageOf(const QString &item)
{
    struct SStage
    {
        const char *text;
        int stage;
    };
    // Exact item texts are tried first. The numbers are what the exception report prints in
    // brackets after LeggiTuttoDallaCentrale.
    static const SStage stages[] = {
        {"General Option Page", 3},
        {"DDM Thresholds Page", 4},
        {"Languages on Panel", 5},
        {"Current Date and Time", 12},
        {"Daylight Saving Time Table", 13},
        {"PSTN Address Book Labels", 14},
        {"PSTN Message Labels", 15},
        {"PSTN Internal settings", 16},
        {"SIA Codes for Panel Events", 17},
        {"C-ID Codes for Panel Events", 18},
        {"PSTN Target Numbers for Panel Events", 19},
        {"PSTN Voice Messages for Panel Events", 20},
        {"IP Target Receivers for Panel Events", 21},
        {"Periodic Tests settings", 22},
    };
    for (const SStage &s : stages)
        if (item == QLatin1String(s.text))
            return s.stage;
    // Tested before the "Device #" test, so a text ending in " Dirty level" gets 9 even if it also
    // names a device.
    if (item.endsWith(QLatin1String(" Dirty level")))
        return 9;
    // A substring test, so "Logic Loop 1 Device #4" gives 8 as well as "Device #4". Zones and
    // outputs must start the text.
    if (item.contains(QLatin1String("Device #")))
        return 8;
    if (item.startsWith(QLatin1String("Zone #")))
        return 10;
    if (item.startsWith(QLatin1String("Output #")))
        return 11;
    // 0 leaves the caller's stage as it was.
    return 0;
}

} // namespace

void TFrameInstallation::RunOnLinkWorker(const std::function<void()> &job)
{
    // The window keeps working: painting, the bar, the questions the worker asks; the busy
    // flag turns away any other transfer the user starts meanwhile.
    RunTransferOnWorker(job, QEventLoop::AllEvents);
}

// Runs a call on the thread the frame lives in and waits for it. On that thread it is called
// directly, since a blocking queued call to its own thread would never return.
void TFrameInstallation::RunOnMainThread(const std::function<void()> &call)
{
    if (OnMainThread(this)) {
        call();
        return;
    }
    // The exception is caught on the main thread and rethrown here, so the worker's caller sees it
    // as if the call had run in place. Capturing by reference holds because the blocking
    // connection returns only after the lambda has run.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        this,
        [&]() {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

// From the worker the reset is queued to the main thread. Queued calls from one thread run in the
// order they were posted, so a reset followed by an increment arrives in that order.
void TFrameInstallation::PostResetPb(int max)
{
    if (OnMainThread(this))
        ResetPb(max);
    else
        QMetaObject::invokeMethod(this, [this, max]() { ResetPb(max); }, Qt::QueuedConnection);
}

// The texts are captured by value: the queued call may run after the caller's strings are gone.
void TFrameInstallation::PostIncrementPb(int val, const QString &BoldInfo, const QString &NormalInfo)
{
    if (OnMainThread(this))
        IncrementPb(val, BoldInfo, NormalInfo);
    else
        QMetaObject::invokeMethod(
            this, [this, val, BoldInfo, NormalInfo]() { IncrementPb(val, BoldInfo, NormalInfo); },
            Qt::QueuedConnection);
}

// Nothing is shown without a selected panel. The detail is set on the message manager just before
// its dialog. With informationWhenCancelled, an aborted transfer is shown as information; every
// other code stays an error.
void TFrameInstallation::ShowTransferError(EmmErrorCode code, const QString &detail, bool informationWhenCancelled)
{
    if (!FselPanel)
        return;
    TZRMessageManager &mm = *FselPanel->MessageMngr();
    mm.AdditionalErrorInfo = detail;
    mm.ShowErrorMessageDialog(code, FselPanel,
                              informationWhenCancelled && code == mmeCommunication_Aborted ? mtInformation : mtError);
}

// True when the transfer may go on. A failed check is shown, and a wrong firmware or panel ID can
// then be taken over on the user's Yes. If it still fails, send all stops. Read all stops too when
// the transfer was aborted, refused by password or left without a channel. Otherwise it runs the
// check once more and fails only then, with stage set to 1.
bool TFrameInstallation::CheckPanelForTransfer(bool sending, int &stage)
{
    TZRPanel &panel = *FselPanel;
    TZRMessageManager &mm = *panel.MessageMngr();
    EmmErrorCode code = mmeNONE;
    PostIncrementPb(1, CaricaStringa("Verifying Connected Panel") + QStringLiteral("..."));
    // Read all refreshes the model's versions only once the check has passed: read before it,
    // the panel's firmware would be written over the model's, and a configuration made for
    // another firmware would then pass the check without its conversion.
    const auto refreshVersions = [&]() {
        // The versions' own error code is not looked at: refreshVersions always lets the transfer
        // continue.
        if (!sending) {
            EmmErrorCode versionsCode = mmeNONE;
            mm.ReadVersioniTotale(versionsCode, false);
        }
        return true;
    };
    // The check can pass with mmeWRONG_PANEL_ID. For a send that result is turned into a failure
    // just below, so the panel ID question is asked.
    bool passed = mm.CheckPanelAndVersion(code);
    // A send never goes on toward a panel of another identity, also when the installation
    // never had one: the user chooses to take the panel's identity first.
    if (sending && passed && code == mmeWRONG_PANEL_ID)
        passed = false;
    if (passed)
        return refreshVersions();
    ShowTransferError(code, mm.AdditionalErrorInfo, true);
    if (code == mmeWRONG_FIRMWARE_VERSION) {
        // The detected version comes from the detail text of the failed check. A text that does
        // not parse, a version the panel cannot convert to, or a No all leave passed false.
        TVersionNumber detected;
        if (detected.FromString(mm.AdditionalErrorInfo) && panel.CanConvertToFwVersion(detected) &&
            Confirmed(EnglishText("Do you want to update the configuration to the detected firmware version?"))) {
            // The conversion runs on the main thread; an exception from it is rethrown here on the
            // worker.
            RunOnMainThread([&]() { panel.ConvertToFwVersion(detected); });
            passed = true;
        }
    } else if (code == mmeWRONG_PANEL_ID) {
        if (Confirmed(EnglishText("Do you want to update the configuration to the detected Panel ID?"))) {
            EmmErrorCode idCode = mmeNONE;
            // Yes alone is not enough: the ID must also be read from the panel, and a failed read
            // is shown with its own code.
            passed = mm.ReadPanelId(idCode);
            if (!passed)
                ShowTransferError(idCode, mm.AdditionalErrorInfo, false);
        }
    }
    if (passed)
        return refreshVersions();
    // A send gets no second try.
    if (sending)
        return false;
    if (code == mmeCommunication_Aborted || code == mmeWRONG_INSTALLER_PASSWORD || code == mmeCHANNEL_TO_USE_NOT_SET)
        return false;
    // The second try restarts the bar at one step and shows the versions item under the read-all
    // title.
    PostResetPb(1);
    stage = 1;
    PostIncrementPb(1, ReadingAll(), QStringLiteral("Reading Versions"));
    if (mm.CheckPanelAndVersion(code))
        return refreshVersions();
    ShowTransferError(code, mm.AdditionalErrorInfo, true);
    return false;
}

// Runs read all on the link worker. stage follows its progress so an exception can be reported
// with where it happened. It is 0 during the check and 2 at the question, then the numbers
// ReadStageOf finds for each item, 23 for the network events and 24 at the end.
void TFrameInstallation::LeggiTuttoDallaCentrale(int &stage)
{
    TZRPanel &panel = *FselPanel;
    stage = 0;
    if (!CheckPanelForTransfer(false, stage))
        return;
    stage = 2;
    if (!Confirmed(EnglishText("Do you want to Upload all the configuration from the connected panel?")))
        return;
    SPanelTransferOptions options;
    // The panel was checked above, so the library is told not to check it again.
    options.checkPanel = false;
    const QString bold = ReadingAll();
    // Called on the worker for each item. stage is written there, while the bar and text are
    // changed in a queued call on the main thread with copies of the values.
    options.progress = [this, &stage, bold](int current, int count, const QString &itemBold, const QString &normal) {
        if (const int s = ReadStageOf(normal))
            stage = s;
        const QString shown =
            TranslatedWhenListed(normal, kTranslatedReadTexts, std::size(kTranslatedReadTexts));
        const QString title = WithStage(bold, ReadStageText(itemBold));
        QMetaObject::invokeMethod(
            this,
            [this, current, count, title, shown]() {
                // The range follows the library's count on each call. Setting the value to current
                // - 1 and then adding 1 leaves it at current. With current 3 of 10 the bar shows
                // 3; with current 0 it shows 0 and only the text changes.
                if (pbInstallation()->maximum() != count)
                    pbInstallation()->setRange(0, count);
                pbInstallation()->setValue(std::max(0, current - 1));
                IncrementPb(current > 0 ? 1 : 0, title, shown);
            },
            Qt::QueuedConnection);
    };
    // Items whose failure does not end read all (the language names, a dirty level) are told
    // when they fail, while the progress still shows where.
    options.tolerated = [this](const SPanelTransferOutcome::SFailure &failure) {
        ShowTransferError(failure.code, failure.detail, false);
    };
    // Failures the library tolerates have already been shown by the callback; only a failure that
    // ended the read is shown here.
    const SPanelTransferOutcome outcome = ReadAllFromPanel(panel, options);
    if (!outcome.ok) {
        ShowTransferError(outcome.failure.code, outcome.failure.detail, false);
        return;
    }
    // The network events step only changes the text. It runs only when a PSTN or IP communicator
    // is present and enabled.
    const bool communicators =
        (panel.CommunicatorPSTN() && panel.CommunicatorPSTN()->Presence == Epresence_Type::prtPRESENT_AND_ENABLED) ||
        (panel.CommunicatorIP() && panel.CommunicatorIP()->Presence == Epresence_Type::prtPRESENT_AND_ENABLED);
    if (communicators) {
        stage = 23;
        PostIncrementPb(0, QString(), CaricaStringa("PSTN Network Events"));
    }
    stage = 24;
    // The bar ends full, one of one, with Done. It stays on screen for FDoneWait_ms while the
    // worker sleeps.
    PostResetPb(1);
    PostIncrementPb(1, bold, CaricaStringa("Done"));
    Wait(FDoneWait_ms);
}

// Read all, started from the main thread. Real time, when running, is paused for the read and
// resumed afterwards even when the read failed. The busy guard covers all of it.
void TFrameInstallation::actReadAllExecute()
{
    if (WorkspaceBusy() || !FselPanel)
        return;
    TZRPanel *panel = FselPanel;
    // Done before the busy guard is taken: a busy workspace refuses page changes.
    ApriPagina(EswPage_Type::ptLOGO);
    std::exception_ptr failure;
    // paused records whether the pause succeeded, and so whether a resume is owed. resumed stays
    // true when nothing was paused.
    bool paused = false;
    bool resumed = true;
    {
        TBusyGuard busy;
        AggiornaPulsanti();
        ResetPb(1);
        ShowPb();
        TPollingThread *poller = panel->RtPollerThread();
        try {
            if (poller && poller->ThreadStatus() == tsRUNNING) {
                IncrementPb(0, CaricaStringa("Pausing Real Time.."));
                RunOnLinkWorker([&]() {
                    // A refused pause ends the operation before the read. The exception is kept in
                    // failure and reported after the guard is released.
                    if (!poller->SetCommand(tcPAUSE))
                        throw EProgramError(QStringLiteral("Unable to Pause real Time"));
                    paused = true;
                    Wait(FPauseWait_ms);
                });
            }
            int stage = 0;
            // Exceptions of the read itself are shown here with the stage reached, so the resume
            // below still runs. Anything not derived from std::exception goes to the outer catch.
            try {
                RunOnLinkWorker([&]() { LeggiTuttoDallaCentrale(stage); });
            } catch (const std::exception &error) {
                ShowMessage(ExceptionClassName(error) + QStringLiteral(" Exception Occurred: with message: ") +
                            ExceptionMessage(error) + QStringLiteral("\r\n") + QStringLiteral("Stack Trace:") +
                            QStringLiteral("\r\n") + QStringLiteral("TFrameInstallation.LeggiTuttoDallaCentrale [") +
                            QString::number(stage) + QStringLiteral("]"));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        AggiornaTestoLoopSuAlbero();
        // The resume runs on the main thread. A failed resume only shows the real-time state once
        // the guard has been released.
        if (paused) {
            IncrementPb(0, CaricaStringa("Resuming Real Time.."));
            resumed = ResumeRealTime(poller);
        }
        HidePb();
    }
    if (!resumed)
        ShowRealTimeState();
    // Called again after the guard has ended, so the buttons follow the cleared busy flag.
    AggiornaPulsanti();
    // The report of a failed pause is shown only after the busy flag is cleared.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            ShowExceptionReport(error, QStringLiteral("TFrameInstallation.actReadAllExecute"), false);
        }
    }
}

// Send all. It is refused while real time runs, since unlike read all it does not pause the
// poller. The check, the question and the progress run on the worker. The console channel is
// closed afterwards, whatever the outcome.
void TFrameInstallation::tbtnDownloadAllClick()
{
    if (WorkspaceBusy() || !FselPanel)
        return;
    TZRPanel *panel = FselPanel;
    const TPollingThread *poller = panel->RtPollerThread();
    if (poller && poller->ThreadStatus() == tsRUNNING) {
        TranslatedMessageDlg(mtInformation, CaricaStringa("Not allowed"),
                             CaricaStringa("This operation is not allowed when Real Time mode is active."), mbOK,
                             mbOK, AppLanguage());
        return;
    }
    // The shown page's last edits go into the model first, so that they are sent.
    ApriPagina(EswPage_Type::ptLOGO);
    {
        TBusyGuard busy;
        AggiornaPulsanti();
        ResetPb(1);
        ShowPb();
        try {
            RunOnLinkWorker([&]() {
                // stage is only needed by CheckPanelForTransfer's signature here; no report reads
                // it.
                int stage = 0;
                if (!CheckPanelForTransfer(true, stage))
                    return;
                if (!Confirmed(EnglishText("Do you want to send all the configuration to the panel?")))
                    return;
                SPanelTransferOptions options;
                options.checkPanel = false;
                const QString bold = WritingAll();
                options.progress = [this, bold](int current, int count, const QString &itemBold,
                                                const QString &normal) {
                    const QString shown = WriteItemText(normal);
                    const QString title = WithStage(bold, WriteStageText(itemBold));
                    QMetaObject::invokeMethod(
                        this,
                        [this, current, count, title, shown]() {
                            // An item with current 0 only changes the normal text; the bold title
                            // and the bar stay as they are.
                            if (current == 0) {
                                IncrementPb(0, QString(), shown);
                                return;
                            }
                            if (pbInstallation()->maximum() != count)
                                pbInstallation()->setRange(0, count);
                            // As in read all, current - 1 plus the increment of 1 leaves the bar
                            // at current.
                            pbInstallation()->setValue(current - 1);
                            IncrementPb(1, title, shown);
                        },
                        Qt::QueuedConnection);
                };
                // The panel's programming of the PSTN board: its failure is told, the send stands.
                options.tolerated = [this](const SPanelTransferOutcome::SFailure &failure) {
                    ShowTransferError(failure.code, failure.detail, false);
                };
                const SPanelTransferOutcome outcome = SendAllToPanel(*panel, options);
                if (!outcome.ok) {
                    // With stepsRun 1 the failure was the first step and nothing had been written,
                    // so the note about a mixed configuration is added only from 2 on.
                    QString detail = outcome.failure.detail;
                    // Items before the failed one were written: the panel holds a mix of its
                    // old programming and the new one.
                    if (outcome.stepsRun > 1)
                        detail += QStringLiteral("\r\n\r\n") +
                                  CaricaStringa("The panel may now hold part of the new configuration. Run send all again to send the whole configuration.");
                    ShowTransferError(outcome.failure.code, detail, false);
                    return;
                }
                PostResetPb(1);
                PostIncrementPb(1, bold, CaricaStringa("Done"));
                Wait(FDoneWait_ms);
            });
        } catch (const std::exception &error) {
            // Exceptions thrown on the worker are reported here, after its job has ended.
            ShowExceptionReport(error, QStringLiteral("TFrameInstallation.tbtnDownloadAllClick"), true);
        }
        // Closed on every path: a refused check, a No, a failure or an exception.
        if (TCommunicationChannel *channel = panel->ConsoleChannelInUse())
            channel->Close();
        AggiornaTestoLoopSuAlbero();
        HidePb();
    }
    AggiornaPulsanti();
}

} // namespace zrc
