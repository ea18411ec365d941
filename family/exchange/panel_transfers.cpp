#include "family/exchange/panel_transfers.h"

#include "family/codecs/clock_test_page_codecs.h"
#include "family/codecs/communicator_page_codecs.h"
#include "family/codecs/options_page_codec.h"
#include "family/codecs/panel_output_page_codec.h"
#include "family/codecs/zone_page_codec.h"
#include "family/devices/zr_loop_device.h"
#include "family/devices/zr_loop_device_factory.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_panel_parts.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/link/communication_channel.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <memory>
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

// What a transfer took on trust and has not settled yet, across the sequences it runs (read all
// runs its own items, then the communicators'): an item read on trust is kept for the lateness
// limit after the checkpoint that passed after it, whichever sequence that checkpoint falls in.
struct STransferTrust
{
    // An item read on trust: the item, its number in the whole transfer, and when a checkpoint
    // after it passed (0: none yet).
    struct STrusted
    {
        const SPanelTransferStep *step;
        int number;
        long long shownMs;
    };
    std::vector<STrusted> onTrust;
    // What puts back each item read on trust that is not yet settled, by number: kept while the
    // item is, and dropped once it is read again confirmed or its lateness limit has passed.
    std::map<int, TPutBack> putBack;
    unsigned notes = 0;

    explicit STransferTrust(const TZRMessageManager &mm) : notes(mm.OutOfStepNotes()) {}

    // An item whose read failed without ending the transfer: what it read on trust is put back
    // at once, as its pages may have been other requests' answers.
    void PutBackNow(int number)
    {
        const auto at = putBack.find(number);
        if (at == putBack.end())
            return;
        if (at->second)
            at->second();
        putBack.erase(at);
    }
};

// Runs the items, numbering them after the `before` items already run and counting `later`
// more to come, into outcome. The line is shown in step at the engine's checkpoints and once
// more before the sequence reports; the reads taken on trust since the last checkpoint (or
// within the lateness limit before it, in this sequence or an earlier one sharing trust) are
// run again, confirmed, when one shows that they may have been other requests' answers. When
// the sequence stops on a failure, the reads that would have been run again and were not are
// put back as the model held them.
void RunSteps(TZRMessageManager &mm, const std::vector<SPanelTransferStep> &steps, int before, int later,
              const SPanelTransferOptions &options, SPanelTransferOutcome &outcome, STransferTrust &trust)
{
    const halvec::TProgressEvent &progress = options.progress;
    const int count = int(steps.size());
    const int total = before + count + later;
    std::vector<STransferTrust::STrusted> &onTrust = trust.onTrust;
    std::map<int, TPutBack> &putBack = trust.putBack;
    // Runs one item; a read that fails without ending the transfer puts back what it took.
    const auto run = [&](const SPanelTransferStep &step, int number) {
        const size_t tolerated = outcome.tolerated.size();
        RunStep(mm, step, options, outcome);
        const bool failed = outcome.tolerated.size() != tolerated;
        if (failed)
            trust.PutBackNow(number);
        return outcome.ok && !failed;
    };
    const auto checkpoint = [&](const SPanelTransferStep &last) {
        EmmErrorCode code = mmeNONE;
        const bool faulted = mm.OutOfStepNotes() != trust.notes;
        const TZRMessageManager::ECheckpoint result = mm.Checkpoint(code);
        if (result == TZRMessageManager::ECheckpoint::Failed) {
            outcome.ok = false;
            outcome.failure = FailureOf(mm, code, last.normal);
        } else if (result == TZRMessageManager::ECheckpoint::TakeAgain || faulted) {
            const std::vector<STransferTrust::STrusted> again = std::move(onTrust);
            onTrust.clear();
            for (size_t k = 0; k < again.size() && outcome.ok; ++k) {
                const SPanelTransferStep &step = *again[k].step;
                if (progress)
                    progress(again[k].number, total, step.bold, step.normal);
                if (run(step, again[k].number))
                    putBack.erase(again[k].number);
            }
        } else {
            const long long now = mm.Clock().NowMs();
            std::erase_if(onTrust, [&](const STransferTrust::STrusted &t) {
                if (t.shownMs == 0 || now - t.shownMs <= mm.LatenessLimitMs())
                    return false;
                putBack.erase(t.number);
                return true;
            });
            for (STransferTrust::STrusted &t : onTrust)
                if (t.shownMs == 0)
                    t.shownMs = now;
        }
        trust.notes = mm.OutOfStepNotes();
    };
    for (int i = 0; i < count && outcome.ok; ++i) {
        const SPanelTransferStep &step = steps[size_t(i)];
        const int number = before + i + 1;
        if (progress)
            progress(number, total, step.bold, step.normal);
        const bool trusted = step.takeAgain && !mm.AnswersInDoubt();
        if (trusted && step.keep && putBack.count(number) == 0)
            putBack[number] = step.keep();
        const unsigned notesBefore = mm.OutOfStepNotes();
        run(step, number);
        if (!outcome.ok && trusted && outcome.failure.code == mmeWRONG_DATA_RECEIVED &&
            mm.OutOfStepNotes() != notesBefore) {
            // A page that fits nothing, on a line trusted so far, is most likely another
            // request's answer (one copy shifts every answer after it): the line is brought in
            // step, what was taken on trust is taken again, and the read runs once more,
            // confirmed, before the sequence gives up on it.
            outcome.ok = true;
            outcome.failure = {};
            checkpoint(step);
            if (outcome.ok) {
                if (progress)
                    progress(number, total, step.bold, step.normal);
                if (run(step, number))
                    putBack.erase(number);
            }
        } else if (trusted) {
            onTrust.push_back({&step, number, 0});
        }
        if (outcome.ok && (mm.CheckpointDue() || (!onTrust.empty() && mm.OutOfStepNotes() != trust.notes)))
            checkpoint(step);
    }
    if (outcome.ok && count > 0 && mm.TakenOnTrust())
        checkpoint(steps.back());
    if (outcome.ok)
        return;
    // Last read first, so that each part ends as it was before the first of its reads.
    for (auto it = putBack.rbegin(); it != putBack.rend(); ++it)
        if (it->second)
            it->second();
    putBack.clear();
    onTrust.clear();
}

// Keeps a part of the model as its page encodes it and puts it back through the page's own
// decoder, which is how a read would have set it. The link worker is the model's only writer
// during a transfer; the lock keeps a window that reads it from seeing half a page.
std::function<TPutBack()> KeepPage(TZRPanel &panel, std::function<QByteArray(const TZRPanel &)> encode,
                                   std::function<bool(TZRPanel &, const QByteArray &)> decode)
{
    return [&panel, encode = std::move(encode), decode = std::move(decode)]() -> TPutBack {
        QByteArray held;
        try {
            const std::lock_guard<std::mutex> lock(panel.ModelMutex());
            held = encode(panel);
        } catch (const std::exception &) {
            // A model the page cannot hold is not put back; the read leaves what it took.
            return {};
        }
        return [&panel, decode, held]() {
            const std::lock_guard<std::mutex> lock(panel.ModelMutex());
            decode(panel, held);
        };
    };
}

// The options page also carries the accounts' codes: one the program did not know goes back
// to its factory default, still unknown, rather than taking the code the page encoded for it.
std::function<TPutBack()> KeepOptions(TZRPanel &panel)
{
    const bool zr640 = panel.PanelType() == halvec::Epanel_Type::ptZR640;
    const std::function<TPutBack()> page = KeepPage(
        panel,
        [zr640](const TZRPanel &p) { return zr640 ? EncodeOptionsPage(p, nullptr) : EncodePanelOptionsBlock(p, nullptr); },
        [zr640](TZRPanel &p, const QByteArray &b) { return zr640 ? DecodeOptionsPage(p, b) : DecodePanelOptionsBlock(p, b); });
    return [&panel, page]() -> TPutBack {
        TPutBack pageBack = page();
        if (!pageBack)
            return {};
        std::vector<TZRPanelUser *> unknown;
        {
            const std::lock_guard<std::mutex> lock(panel.ModelMutex());
            for (int i = 0; i < panel.NUM_USERS(); ++i)
                if (auto *account = dynamic_cast<TZRPanelUser *>(panel.GetRawUser(i)); account && !account->AccessCodeKnown())
                    unknown.push_back(account);
        }
        return [&panel, pageBack, unknown]() {
            pageBack();
            const std::lock_guard<std::mutex> lock(panel.ModelMutex());
            for (TZRPanelUser *account : unknown)
                account->ResetAccessCodeToFactory();
        };
    };
}

std::function<TPutBack()> KeepDaylightSaving(TZRPanel &panel)
{
    return KeepPage(
        panel, [](const TZRPanel &p) { return EncodeDaylightSavingPages(p, 0) + EncodeDaylightSavingPages(p, 1); },
        [](TZRPanel &p, const QByteArray &both) {
            const qsizetype half = both.size() / 2;
            return DecodeDaylightSavingPages(p, 0, both.left(half)) && DecodeDaylightSavingPages(p, 1, both.mid(half));
        });
}

std::function<TPutBack()> KeepLanguages(TZRPanel &panel)
{
    return [&panel]() -> TPutBack {
        const std::lock_guard<std::mutex> lock(panel.ModelMutex());
        return [&panel, names = panel.Languages(), active = panel.ActiveLanguage()]() {
            const std::lock_guard<std::mutex> lock(panel.ModelMutex());
            panel.Languages() = names;
            panel.SetActiveLanguage(active);
        };
    };
}

std::function<TPutBack()> KeepClock(TZRPanel &panel)
{
    return [&panel]() -> TPutBack {
        const std::lock_guard<std::mutex> lock(panel.ModelMutex());
        return [&panel, held = panel.PanelTime]() {
            const std::lock_guard<std::mutex> lock(panel.ModelMutex());
            panel.PanelTime = held;
        };
    };
}

} // namespace

std::function<TPutBack()> KeepOutput(TZRPanel &panel, int slot)
{
    const bool zr640 = panel.PanelType() == halvec::Epanel_Type::ptZR640;
    return KeepPage(
        panel,
        [slot, zr640](const TZRPanel &p) {
            const TZRPanelOut *output = p.Output(slot);
            return output ? (zr640 ? EncodePanelOutputPageAlt(*output) : EncodePanelOutputPage(*output)) : QByteArray();
        },
        [slot, zr640](TZRPanel &p, const QByteArray &page) {
            TZRPanelOut *output = p.Output(slot);
            return output && !page.isEmpty() &&
                   (zr640 ? DecodePanelOutputPageAlt(*output, page) : DecodePanelOutputPage(*output, page));
        });
}

// A device's read may empty its address or put a new device there: the device the model held
// is kept whole, as a file keeps it, and made again from that.
std::function<TPutBack()> KeepDevice(TZRPanel &panel, int loopIndex, int address)
{
    return [&panel, loopIndex, address]() -> TPutBack {
        const std::lock_guard<std::mutex> lock(panel.ModelMutex());
        TZRLogicLoop *loop = panel.LogicLoop(loopIndex);
        if (loop == nullptr)
            return {};
        auto held = std::make_shared<pugi::xml_document>();
        int run = -1;
        int position = 0;
        if (const TZRLoopDevice *device = loop->Device(address - 1)) {
            run = loop->PhisicalLoopOfDevice(device);
            if (run < 0)
                return {};
            const std::vector<halvec::TLoopDevice *> &listed = *loop->GetRawPhisicalLoopDevices(run);
            position = int(std::find(listed.begin(), listed.end(), device) - listed.begin());
            device->ToXmlNode(held->append_child("device"));
        }
        return [&panel, loopIndex, address, held, run, position]() {
            const std::lock_guard<std::mutex> lock(panel.ModelMutex());
            TZRLogicLoop *loop = panel.LogicLoop(loopIndex);
            if (loop == nullptr)
                return;
            if (run < 0) {
                loop->RemoveDevice(address - 1);
                return;
            }
            const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
            try {
                std::unique_ptr<TZRLoopDevice> device =
                    CreateLoopDeviceFromXml(held->child("device"), panel.PanelType(),
                                            main ? main->Version() : halvec::TVersionNumber(QStringLiteral("0.0")));
                // Back at its place in its physical loop's list too, as the model listed it.
                halvec::TLogicLoop::STakenDevice back;
                back.device = std::move(device);
                back.slot = address - 1;
                back.phisicalLoop = run;
                back.position = position;
                if (back.device)
                    loop->PutBack(std::move(back));
                else
                    loop->RemoveDevice(address - 1);
            } catch (const std::exception &) {
                // The model made this device once; should it no longer, the address is emptied
                // rather than left with a device the panel may not hold.
                loop->RemoveDevice(address - 1);
            }
        };
    };
}

std::function<TPutBack()> KeepOptionsPages(TZRPanel &panel)
{
    return KeepAll({KeepOptions(panel), KeepPage(panel, EncodeDdmThresholdsPage, DecodeDdmThresholdsPage),
                    KeepLanguages(panel)});
}

std::function<TPutBack()> KeepAll(std::vector<std::function<TPutBack()>> keeps)
{
    return [keeps = std::move(keeps)]() -> TPutBack {
        std::vector<TPutBack> all;
        for (const std::function<TPutBack()> &keep : keeps)
            if (TPutBack back = keep ? keep() : TPutBack())
                all.push_back(std::move(back));
        return [all = std::move(all)]() {
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                (*it)();
        };
    };
}

std::function<TPutBack()> KeepZone(TZRPanel &panel, int zone)
{
    return KeepPage(
        panel, [zone](const TZRPanel &p) { return EncodeZonePage(p, zone); },
        [zone](TZRPanel &p, const QByteArray &page) { return DecodeZonePage(p, zone, page); });
}

namespace {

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
    auto add = [&](const QString &normal, std::function<bool(EmmErrorCode &)> run,
                   QByteArray (*encode)(const TZRPanel &), bool (*decode)(TZRPanel &, const QByteArray &)) {
        steps.push_back({kReadingAll, normal, std::move(run), true, true, KeepPage(panel, encode, decode)});
    };
    if (pstn) {
        add(QStringLiteral("PSTN Address Book Labels"),
            [&mm](EmmErrorCode &c) { return mm.ReadPSTNAddressBookLabels(c, false); }, EncodePstnAddressBookLabels,
            DecodePstnAddressBookLabels);
        add(QStringLiteral("PSTN Message Labels"), [&mm](EmmErrorCode &c) { return mm.ReadPSTNMessagesLabels(c, true); },
            EncodePstnMessageLabels, DecodePstnMessageLabels);
        add(QStringLiteral("PSTN Internal settings"), [&mm](EmmErrorCode &c) { return mm.ReadPSTNBridgedData(c, true); },
            EncodePstnBoardBlock, DecodePstnBoardBlock);
        add(QStringLiteral("SIA Codes for Panel Events"), [&mm](EmmErrorCode &c) { return mm.ReadPSTNSiaCodes(c, true); },
            EncodeSiaCodesPage, DecodeSiaCodesPage);
        add(QStringLiteral("C-ID Codes for Panel Events"), [&mm](EmmErrorCode &c) { return mm.ReadPSTNCidCodes(c, true); },
            EncodeCidCodesPage, DecodeCidCodesPage);
        add(QStringLiteral("PSTN Target Numbers for Panel Events"),
            [&mm](EmmErrorCode &c) { return mm.ReadPSTNPanelEventsTargets(c, true); }, EncodePstnEventTargetsPage,
            DecodePstnEventTargetsPage);
        add(QStringLiteral("PSTN Voice Messages for Panel Events"),
            [&mm](EmmErrorCode &c) { return mm.ReadPSTNPanelEventsMessages(c, true); }, EncodePstnEventMessagesPage,
            DecodePstnEventMessagesPage);
    }
    if (ip)
        add(QStringLiteral("IP Target Receivers for Panel Events"),
            [&mm](EmmErrorCode &c) { return mm.ReadIPEventsData(c, true); }, EncodeIpEventsPage, DecodeIpEventsPage);
    if (pstn || ip)
        add(QStringLiteral("Periodic Tests settings"),
            [&mm](EmmErrorCode &c) { return mm.ReadCommunicatorsPeriodicTestData(c, true); }, EncodePeriodicTestPage,
            DecodePeriodicTestPage);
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
                   std::function<TPutBack()> keep, bool endsOnFailure = true) {
        steps.push_back({bold, normal, std::move(run), endsOnFailure, true, std::move(keep)});
    };

    add(kReadingAll, QStringLiteral("General Option Page"),
        [&mm](EmmErrorCode &c) { return mm.ReadOpzioniCentrale(c, true, false); }, KeepOptions(panel));
    add(kReadingAll, QStringLiteral("DDM Thresholds Page"), [&mm](EmmErrorCode &c) { return mm.ReadSetSoglieDDM(c, true); },
        KeepPage(panel, EncodeDdmThresholdsPage, DecodeDdmThresholdsPage));
    add(kReadingAll, QStringLiteral("Languages on Panel"),
        [&mm](EmmErrorCode &c) { return mm.ReadPanelLanguagesNames(c, true); }, KeepLanguages(panel), false);
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        const TZRLogicLoop *loop = panel.LogicLoop(l);
        const int devices = loop ? loop->MAX_DEVICES_NUM() : 0;
        for (int a = 1; a <= devices; ++a)
            add(
                LoopBold(panel, l, false), DeviceText(panel, l, a, false),
                [&mm, l, a, devices](EmmErrorCode &c) {
                    return mm.ReadDispositivoLoop(uint8_t(l), uint8_t(a), 255, c, a == devices);
                },
                KeepDevice(panel, l, a));
        // A state the panel reports, not its programming: nothing to put back.
        add(LoopBold(panel, l, false), QStringLiteral("Logic Loop ") + QString::number(l + 1) + QStringLiteral(" Dirty level"),
            [&mm, l](EmmErrorCode &c) {
                return mm.ReadRtLogicalLoopStatus(l, EzrRtLoopStsParam_Type::rtlscDIRTY_LEVEL, c, false);
            },
            {}, false);
    }
    const int zones = panel.ZONES_NUM();
    for (int z = 1; z <= zones; ++z)
        add(kReadingAll + QStringLiteral("Reading Zones"), QStringLiteral("Zone #") + QString::number(z),
            [&mm, z, zones](EmmErrorCode &c) { return mm.ReadZona(uint16_t(z), c, z == zones); }, KeepZone(panel, z));
    for (int o = 1; o < panel.OUTPUTS_NUM(); ++o)
        add(kReadingAll + QStringLiteral("Reading Panel Outputs"), QStringLiteral("Output #") + QString::number(o),
            [&mm, o](EmmErrorCode &c) { return mm.ReadUscita(uint8_t(o), c, false); }, KeepOutput(panel, o));
    add(kReadingAll, QStringLiteral("Current Date and Time"), [&mm](EmmErrorCode &c) { return mm.ReadDataOraCentrale(c, true); },
        KeepClock(panel));
    add(kReadingAll, QStringLiteral("Daylight Saving Time Table"),
        [&mm](EmmErrorCode &c) { return mm.ReadTabellaOraLegale(c, true); }, KeepDaylightSaving(panel));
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

bool ReadShownInStep(TZRMessageManager &mm, EmmErrorCode &code, const std::function<bool(EmmErrorCode &)> &read,
                     const std::function<TPutBack()> &keep)
{
    // The doubt a fault raises lasts through the read again.
    const TZRMessageManager::TTransferScope scope(mm);
    // Answers taken on trust are the panel's only once the line is shown in step after them: a
    // read that ends in a failure before that puts back what it took.
    const bool trusted = !mm.AnswersInDoubt();
    const TPutBack putBack = keep && trusted ? keep() : TPutBack();
    const auto failed = [&putBack]() {
        if (putBack)
            putBack();
        return false;
    };
    const unsigned notes = mm.OutOfStepNotes();
    if (!read(code)) {
        // A page that fits nothing on a line trusted so far is most likely a shifted answer: the
        // line is brought in step and everything is read once more, confirmed.
        if (!trusted || code != mmeWRONG_DATA_RECEIVED || mm.OutOfStepNotes() == notes)
            return failed();
        EmmErrorCode checkCode = mmeNONE;
        if (mm.Checkpoint(checkCode) == TZRMessageManager::ECheckpoint::Failed) {
            code = checkCode;
            return failed();
        }
        return read(code) || failed();
    }
    halvec::TCommunicationChannel *channel = mm.CommChannel();
    const bool wasOpen = channel != nullptr && channel->isOpen();
    const TZRMessageManager::ECheckpoint checkpoint = mm.Checkpoint(code);
    if (channel != nullptr && !wasOpen)
        channel->Close();
    switch (checkpoint) {
    case TZRMessageManager::ECheckpoint::InStep:
        return true;
    case TZRMessageManager::ECheckpoint::TakeAgain:
        return read(code) || failed();
    case TZRMessageManager::ECheckpoint::Failed:
        break;
    }
    return failed();
}

SPanelTransferOutcome RunPanelTransferSteps(TZRMessageManager &mm, const std::vector<SPanelTransferStep> &steps,
                                            const SPanelTransferOptions &options)
{
    SPanelTransferOutcome outcome;
    STransferTrust trust(mm);
    RunSteps(mm, steps, 0, 0, options, outcome, trust);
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
    // What the panel's own items took on trust stays in doubt for the lateness limit into the
    // communicators' items: a checkpoint there may still show it out of step, and a failure there
    // puts it back.
    SPanelTransferOutcome outcome;
    STransferTrust trust(mm);
    const std::vector<SPanelTransferStep> own = ReadAllSteps(panel);
    RunSteps(mm, own, 0, int(CommunicatorReadSteps(panel).size()), options, outcome, trust);
    std::vector<SPanelTransferStep> communicators;
    if (outcome.ok) {
        communicators = CommunicatorReadSteps(panel);
        RunSteps(mm, communicators, int(own.size()), 0, options, outcome, trust);
    }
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
    STransferTrust trust(mm);
    RunSteps(mm, steps, 0, 0, options, outcome, trust);
    return closed(outcome);
}

} // namespace zrc
