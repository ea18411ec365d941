#include "family/exchange/panel_transfers.h"

#include "family/exchange/zr_message_manager.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/communication_channel.h"

#include <mutex>

namespace zrc {

namespace {

const QString kReadingAll = QStringLiteral("Reading All Configuration from Panel...");
const QString kWritingAll = QStringLiteral("Writing All Configuration To Panel: ");

SPanelTransferOutcome::SFailure FailureOf(const TZRMessageManager &mm, EmmErrorCode code, const QString &step)
{
    return {code, mm.LastAdditionalErrorInfo(), step};
}

SPanelTransferOutcome Failed(const TZRMessageManager &mm, EmmErrorCode code, const QString &step)
{
    SPanelTransferOutcome outcome;
    outcome.ok = false;
    outcome.failure = FailureOf(mm, code, step);
    return outcome;
}

// Runs one item into outcome.
void RunStep(TZRMessageManager &mm, const SPanelTransferStep &step, const SPanelTransferOptions &options,
             SPanelTransferOutcome &outcome)
{
    EmmErrorCode code = mmeNONE;
    ++outcome.stepsRun;
    if (step.run(code))
        return;
    // Each transfer runs its items on a link that the panel check or the first item had
    // open: failing to open it again means the panel or its adapter went away.
    if (code == mmeCHANNEL_OPEN_FAILURE || code == mmeCHANNEL_INITIALIZATION_FAILURE)
        code = mmeLINK_LOST;
    if (!step.endsOnFailure) {
        outcome.tolerated.push_back(FailureOf(mm, code, step.normal));
        if (options.tolerated)
            options.tolerated(outcome.tolerated.back());
        return;
    }
    outcome.ok = false;
    outcome.failure = FailureOf(mm, code, step.normal);
}

// Runs the items from `first` on, numbering them after the items before and counting `later`
// more to come, into outcome. The line is shown in step at the engine's checkpoints and once
// more before the sequence reports; the reads taken on trust since the last checkpoint are
// run again, confirmed, when one shows that they may have been other requests' answers.
void RunSteps(TZRMessageManager &mm, const std::vector<SPanelTransferStep> &steps, int before, int later,
              const SPanelTransferOptions &options, SPanelTransferOutcome &outcome)
{
    const halvec::TProgressEvent &progress = options.progress;
    const int count = int(steps.size());
    // The items read on trust, with when a checkpoint after them passed (0: none yet). One is
    // kept for the lateness limit after its checkpoint: an answer a copy displaced may come
    // that late and show that the line was out of step after all.
    struct STrusted
    {
        int step;
        long long shownMs;
    };
    std::vector<STrusted> onTrust;
    unsigned notes = mm.OutOfStepNotes();
    const auto checkpoint = [&](const SPanelTransferStep &last) {
        EmmErrorCode code = mmeNONE;
        const bool faulted = mm.OutOfStepNotes() != notes;
        const TZRMessageManager::ECheckpoint result = mm.Checkpoint(code);
        if (result == TZRMessageManager::ECheckpoint::Failed) {
            outcome.ok = false;
            outcome.failure = FailureOf(mm, code, last.normal);
        } else if (result == TZRMessageManager::ECheckpoint::TakeAgain || faulted) {
            const std::vector<STrusted> again = std::move(onTrust);
            onTrust.clear();
            for (size_t k = 0; k < again.size() && outcome.ok; ++k) {
                const SPanelTransferStep &step = steps[size_t(again[k].step)];
                if (progress)
                    progress(before + again[k].step + 1, before + count + later, step.bold, step.normal);
                RunStep(mm, step, options, outcome);
            }
        } else {
            const long long now = mm.Clock().NowMs();
            std::erase_if(onTrust, [&](const STrusted &t) { return t.shownMs > 0 && now - t.shownMs > mm.LatenessLimitMs(); });
            for (STrusted &t : onTrust)
                if (t.shownMs == 0)
                    t.shownMs = now;
        }
        notes = mm.OutOfStepNotes();
    };
    for (int i = 0; i < count && outcome.ok; ++i) {
        const SPanelTransferStep &step = steps[size_t(i)];
        if (progress)
            progress(before + i + 1, before + count + later, step.bold, step.normal);
        const bool trusted = !mm.AnswersInDoubt();
        RunStep(mm, step, options, outcome);
        if (step.takeAgain && trusted)
            onTrust.push_back({i, 0});
        if (outcome.ok && (mm.CheckpointDue() || (!onTrust.empty() && mm.OutOfStepNotes() != notes)))
            checkpoint(step);
    }
    if (outcome.ok && count > 0 && mm.TakenOnTrust())
        checkpoint(steps.back());
}

bool Enabled(const halvec::TPanelCommunicator *communicator)
{
    return communicator != nullptr && communicator->Presence == halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
}

QString LoopBold(const TZRPanel &panel, int loop, bool writing)
{
    if (writing)
        return kWritingAll + (panel.LOGICAL_LOOPS_NUM() == 1
                                  ? QStringLiteral("Writing Loops ")
                                  : QStringLiteral("Writing Logic Loop ") + QString::number(loop + 1));
    return kReadingAll + (panel.LOGICAL_LOOPS_NUM() == 1 ? QStringLiteral("Reading Loops ")
                                                         : QStringLiteral("Reading Loop ") + QString::number(loop + 1));
}

QString DeviceText(const TZRPanel &panel, int loop, int address, bool writing)
{
    if (panel.LOGICAL_LOOPS_NUM() == 1)
        return (writing ? QStringLiteral("Device #") : QStringLiteral("Loop Device #")) + QString::number(address);
    return QStringLiteral("Logic Loop ") + QString::number(loop + 1) + QStringLiteral(" Device #") +
           QString::number(address);
}

} // namespace

std::vector<SPanelTransferStep> CommunicatorReadSteps(TZRPanel &panel)
{
    TZRMessageManager &mm = *panel.MessageMngr();
    const bool pstn = Enabled(panel.CommunicatorPSTN());
    const bool ip = Enabled(panel.CommunicatorIP());
    std::vector<SPanelTransferStep> steps;
    auto add = [&](const QString &normal, std::function<bool(EmmErrorCode &)> run) {
        steps.push_back({kReadingAll, normal, std::move(run), true, true});
    };
    if (pstn) {
        add(QStringLiteral("PSTN Address Book Labels"),
            [&mm](EmmErrorCode &c) { return mm.ReadPSTNAddressBookLabels(c, false); });
        add(QStringLiteral("PSTN Message Labels"), [&mm](EmmErrorCode &c) { return mm.ReadPSTNMessagesLabels(c, true); });
        add(QStringLiteral("PSTN Internal settings"), [&mm](EmmErrorCode &c) { return mm.ReadPSTNBridgedData(c, true); });
        add(QStringLiteral("SIA Codes for Panel Events"), [&mm](EmmErrorCode &c) { return mm.ReadPSTNSiaCodes(c, true); });
        add(QStringLiteral("C-ID Codes for Panel Events"), [&mm](EmmErrorCode &c) { return mm.ReadPSTNCidCodes(c, true); });
        add(QStringLiteral("PSTN Target Numbers for Panel Events"),
            [&mm](EmmErrorCode &c) { return mm.ReadPSTNPanelEventsTargets(c, true); });
        add(QStringLiteral("PSTN Voice Messages for Panel Events"),
            [&mm](EmmErrorCode &c) { return mm.ReadPSTNPanelEventsMessages(c, true); });
    }
    if (ip)
        add(QStringLiteral("IP Target Receivers for Panel Events"),
            [&mm](EmmErrorCode &c) { return mm.ReadIPEventsData(c, true); });
    if (pstn || ip)
        add(QStringLiteral("Periodic Tests settings"),
            [&mm](EmmErrorCode &c) { return mm.ReadCommunicatorsPeriodicTestData(c, true); });
    return steps;
}

std::vector<SPanelTransferStep> CommunicatorWriteSteps(TZRPanel &panel, bool &pstnInternalWritten)
{
    TZRMessageManager &mm = *panel.MessageMngr();
    const bool pstn = Enabled(panel.CommunicatorPSTN());
    const bool ip = Enabled(panel.CommunicatorIP());
    pstnInternalWritten = false;
    std::vector<SPanelTransferStep> steps;
    auto add = [&](const QString &normal, std::function<bool(EmmErrorCode &)> run) {
        steps.push_back({kWritingAll, normal, std::move(run), true});
    };
    if (pstn) {
        add(QStringLiteral("PSTN Address Book Labels"),
            [&mm](EmmErrorCode &c) { return mm.WritePSTNAddressBookLabels(c, false, false, false); });
        add(QStringLiteral("PSTN Message Labels"),
            [&mm](EmmErrorCode &c) { return mm.WritePSTNMessagesLabels(c, false, false, false); });
        add(QStringLiteral("PSTN Internal settings"), [&mm, &pstnInternalWritten](EmmErrorCode &c) {
            pstnInternalWritten = mm.WritePSTNBridgedData(c, false, false, false);
            return pstnInternalWritten;
        });
        add(QStringLiteral("SIA Codes for Panel Events"),
            [&mm](EmmErrorCode &c) { return mm.WritePSTNSiaCodes(c, false, false, false); });
        add(QStringLiteral("C-ID Codes for Panel Events"),
            [&mm](EmmErrorCode &c) { return mm.WritePSTNCidCodes(c, false, false, false); });
        add(QStringLiteral("PSTN Target Numbers for Panel Events"),
            [&mm](EmmErrorCode &c) { return mm.WritePSTNPanelEventsTargets(c, false, false, false); });
        add(QStringLiteral("PSTN Voice Messages for Panel Events"),
            [&mm](EmmErrorCode &c) { return mm.WritePSTNPanelEventsMessages(c, false, false, false); });
    }
    if (ip)
        add(QStringLiteral("IP Target Receivers for Panel Events"),
            [&mm](EmmErrorCode &c) { return mm.WriteIPEventsData(c, false, false, false); });
    if (pstn || ip)
        add(QStringLiteral("Periodic Tests settings"),
            [&mm](EmmErrorCode &c) { return mm.WriteCommunicatorsPeriodicTestData(c, false, false, false); });
    return steps;
}

std::vector<SPanelTransferStep> ReadAllSteps(TZRPanel &panel)
{
    TZRMessageManager &mm = *panel.MessageMngr();
    std::vector<SPanelTransferStep> steps;
    auto add = [&](const QString &bold, const QString &normal, std::function<bool(EmmErrorCode &)> run,
                   bool endsOnFailure = true) { steps.push_back({bold, normal, std::move(run), endsOnFailure, true}); };

    add(kReadingAll, QStringLiteral("General Option Page"),
        [&mm](EmmErrorCode &c) { return mm.ReadOpzioniCentrale(c, true, false); });
    add(kReadingAll, QStringLiteral("DDM Thresholds Page"), [&mm](EmmErrorCode &c) { return mm.ReadSetSoglieDDM(c, true); });
    add(kReadingAll, QStringLiteral("Languages on Panel"),
        [&mm](EmmErrorCode &c) { return mm.ReadPanelLanguagesNames(c, true); }, false);
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        const TZRLogicLoop *loop = panel.LogicLoop(l);
        const int devices = loop ? loop->MAX_DEVICES_NUM() : 0;
        for (int a = 1; a <= devices; ++a)
            add(LoopBold(panel, l, false), DeviceText(panel, l, a, false), [&mm, l, a, devices](EmmErrorCode &c) {
                return mm.ReadDispositivoLoop(uint8_t(l), uint8_t(a), 255, c, a == devices);
            });
        add(LoopBold(panel, l, false), QStringLiteral("Logic Loop ") + QString::number(l + 1) + QStringLiteral(" Dirty level"),
            [&mm, l](EmmErrorCode &c) {
                return mm.ReadRtLogicalLoopStatus(l, EzrRtLoopStsParam_Type::rtlscDIRTY_LEVEL, c, false);
            },
            false);
    }
    const int zones = panel.ZONES_NUM();
    for (int z = 1; z <= zones; ++z)
        add(kReadingAll + QStringLiteral("Reading Zones"), QStringLiteral("Zone #") + QString::number(z),
            [&mm, z, zones](EmmErrorCode &c) { return mm.ReadZona(uint16_t(z), c, z == zones); });
    for (int o = 1; o < panel.OUTPUTS_NUM(); ++o)
        add(kReadingAll + QStringLiteral("Reading Panel Outputs"), QStringLiteral("Output #") + QString::number(o),
            [&mm, o](EmmErrorCode &c) { return mm.ReadUscita(uint8_t(o), c, false); });
    add(kReadingAll, QStringLiteral("Current Date and Time"), [&mm](EmmErrorCode &c) { return mm.ReadDataOraCentrale(c, true); });
    add(kReadingAll, QStringLiteral("Daylight Saving Time Table"),
        [&mm](EmmErrorCode &c) { return mm.ReadTabellaOraLegale(c, true); });
    return steps;
}

std::vector<SPanelTransferStep> SendAllSteps(TZRPanel &panel, bool &pstnInternalWritten)
{
    TZRMessageManager &mm = *panel.MessageMngr();
    std::vector<SPanelTransferStep> steps;
    auto add = [&](const QString &bold, const QString &normal, std::function<bool(EmmErrorCode &)> run,
                   bool endsOnFailure = true) { steps.push_back({bold, normal, std::move(run), endsOnFailure}); };

    // One batch of block writes: nothing closes it before the single writing end at the end.
    add(kWritingAll, QStringLiteral("General options"),
        [&mm](EmmErrorCode &c) { return mm.WriteOpzioniCentrale(c, false, false, false); });
    add(kWritingAll, QStringLiteral("DDM thresholds sets"),
        [&mm](EmmErrorCode &c) { return mm.WriteSetSoglieDDM(c, false, false, false); });
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        const TZRLogicLoop *loop = panel.LogicLoop(l);
        const int devices = loop ? loop->MAX_DEVICES_NUM() : 0;
        for (int a = 1; a <= devices; ++a)
            add(LoopBold(panel, l, true), DeviceText(panel, l, a, true), [&mm, l, a](EmmErrorCode &c) {
                return mm.WriteDispositivoLoop(uint8_t(l), uint8_t(a), 255, c, false, false, false);
            });
    }
    for (int z = 1; z <= panel.ZONES_NUM(); ++z)
        add(kWritingAll + QStringLiteral("Writing Zones"), QStringLiteral("Zone #") + QString::number(z),
            [&mm, z](EmmErrorCode &c) { return mm.WriteZona(uint16_t(z), c, false, false, false); });
    for (int o = 1; o < panel.OUTPUTS_NUM(); ++o)
        add(kWritingAll + QStringLiteral("Writing Outputs"), QStringLiteral("Output #") + QString::number(o),
            [&mm, o](EmmErrorCode &c) { return mm.WriteUscita(uint16_t(o), c, false, false, false); });
    add(kWritingAll, QStringLiteral("Writing Daylight Saving Time Table"),
        [&mm](EmmErrorCode &c) { return mm.WriteTabellaOraLegale(c, false, false, false); });
    for (SPanelTransferStep &step : CommunicatorWriteSteps(panel, pstnInternalWritten))
        steps.push_back(std::move(step));
    const bool pstn = Enabled(panel.CommunicatorPSTN());
    if (pstn || Enabled(panel.CommunicatorIP()))
        add(kWritingAll, QStringLiteral("PSTN Network Events"), [](EmmErrorCode &c) {
            c = mmeNONE;
            return true;
        });
    add(kWritingAll, QStringLiteral("End of writing"), [&mm](EmmErrorCode &c) {
        c = mmeNONE;
        return mm.SendEndWriting(c);
    });
    // Only a send that wrote the PSTN board's block tells the panel to program the board; the
    // item is not listed at all without the board.
    if (pstn)
        add(kWritingAll, QStringLiteral("Transferring PSTN Internal Data.."),
            [&mm, &pstnInternalWritten](EmmErrorCode &c) {
                c = mmeNONE;
                return !pstnInternalWritten ||
                       mm.SendStartPeripheralProgramming(halvec::EzrPeripheral_Type::ptPSTN, c, true);
            },
            false);
    return steps;
}

bool ReadShownInStep(TZRMessageManager &mm, EmmErrorCode &code, const std::function<bool(EmmErrorCode &)> &read)
{
    // The doubt a fault raises lasts through the read again.
    const TZRMessageManager::TTransferScope scope(mm);
    if (!read(code))
        return false;
    halvec::TCommunicationChannel *channel = mm.CommChannel();
    const bool wasOpen = channel != nullptr && channel->isOpen();
    const TZRMessageManager::ECheckpoint checkpoint = mm.Checkpoint(code);
    if (channel != nullptr && !wasOpen)
        channel->Close();
    switch (checkpoint) {
    case TZRMessageManager::ECheckpoint::InStep:
        return true;
    case TZRMessageManager::ECheckpoint::TakeAgain:
        return read(code);
    case TZRMessageManager::ECheckpoint::Failed:
        break;
    }
    return false;
}

SPanelTransferOutcome RunPanelTransferSteps(TZRMessageManager &mm, const std::vector<SPanelTransferStep> &steps,
                                            const SPanelTransferOptions &options)
{
    SPanelTransferOutcome outcome;
    RunSteps(mm, steps, 0, 0, options, outcome);
    return outcome;
}

SPanelTransferOutcome ReadAllFromPanel(TZRPanel &panel, const SPanelTransferOptions &options)
{
    TZRMessageManager &mm = *panel.MessageMngr();
    // A fault on the line puts every answer after it in doubt up to the end, across the
    // closings of the channel between items.
    const TZRMessageManager::TTransferScope scope(mm);
    if (options.checkPanel) {
        if (options.progress)
            options.progress(0, 1, QStringLiteral("Verifying Connected Panel..."), QString());
        EmmErrorCode code = mmeNONE;
        // The versions are read first for the model; only the check's verdict counts.
        mm.ReadVersioniTotale(code, false);
        if (!mm.CheckPanelAndVersion(code))
            return Failed(mm, code, QStringLiteral("Verifying Connected Panel"));
    }
    // Which communicators are present and enabled is known from the options page, the first
    // item read: their items are chosen once the panel's own items are read.
    SPanelTransferOutcome outcome;
    const std::vector<SPanelTransferStep> own = ReadAllSteps(panel);
    RunSteps(mm, own, 0, int(CommunicatorReadSteps(panel).size()), options, outcome);
    if (outcome.ok)
        RunSteps(mm, CommunicatorReadSteps(panel), int(own.size()), 0, options, outcome);
    if (halvec::TCommunicationChannel *channel = panel.ConsoleChannelInUse())
        channel->Close();
    return outcome;
}

SPanelTransferOutcome SendAllToPanel(TZRPanel &panel, const SPanelTransferOptions &options)
{
    TZRMessageManager &mm = *panel.MessageMngr();
    const TZRMessageManager::TTransferScope scope(mm);
    halvec::TCommunicationChannel *channel = panel.ConsoleChannelInUse();
    auto closed = [channel](SPanelTransferOutcome outcome) {
        if (channel)
            channel->Close();
        return outcome;
    };
    EmmErrorCode code = mmeNONE;
    if (options.checkPanel) {
        if (options.progress)
            options.progress(0, 1, QStringLiteral("Verifying Connected Panel..."), QString());
        // The check lets a panel whose identity differs pass while the model's identity was
        // never set (read all then takes the panel's); a send would write the unset identity
        // over the panel's own, so it stops here and the window offers to take the panel's.
        if (!mm.CheckPanelAndVersion(code) || code == mmeWRONG_PANEL_ID)
            return closed(Failed(mm, code, QStringLiteral("Verifying Connected Panel")));
    }
    if (options.progress)
        options.progress(0, 1, QString(), QStringLiteral("Reading Active Language"));
    uint8_t activeLanguage = 0;
    if (!mm.VerifyCentrale(code, activeLanguage, true, QString(), false)) {
        if (code == mmeWRONG_ACTIVE_LANGUAGE) {
            // This runs on the link worker while the window may be reading the model.
            const std::lock_guard<std::mutex> lock(panel.ModelMutex());
            panel.SetActiveLanguage(activeLanguage & 1);
        } else {
            return closed(Failed(mm, code, QStringLiteral("Reading Active Language")));
        }
    }
    bool pstnInternalWritten = false;
    const std::vector<SPanelTransferStep> steps = SendAllSteps(panel, pstnInternalWritten);
    SPanelTransferOutcome outcome;
    RunSteps(mm, steps, 0, 0, options, outcome);
    return closed(outcome);
}

} // namespace zrc
