#include "family/exchange/zr_message_manager.h"

#include "family/zr_panel.h"

#include "family/codecs/real_time_page_codecs.h"

#include "platform/language_mngr.h"
#include "platform/link/zirvander_requests.h"

#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

// The real-time reads of the poll cycle and the pages, the keypad and enable/disable
// commands, and the reading of the panel's log.

namespace zrc {

using halvec::ZirvanderMessage;

namespace {

constexpr TmmErrorCodeSet kCommandRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT};
constexpr uint8_t kActionEnable = 1;
constexpr uint8_t kActionDisable = 2;
constexpr uint8_t kTargetLoopDevice = 1;
constexpr uint8_t kTargetZone = 2;

constexpr int kRtPanelReplySize = 2;

} // namespace

bool TZRMessageManager::SendKeypadCommand(uint8_t CmdToSend, const QByteArray &pwd, EmmErrorCode &errorCode,
                                          bool CloseOnTermination)
{
    errorCode = mmeNONE;
    if (CmdToSend > static_cast<uint8_t>(halvec::EzrRtKeyboardCommand_Type::rtkcEVACUAZIONE)) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("Keypad command [") + QString::number(CmdToSend) +
                              QStringLiteral("] not available on this panel.");
        return false;
    }
    const halvec::PcToZrMsgKeypadCmd request(static_cast<halvec::EzrRtKeyboardCommand_Type>(CmdToSend), pwd);
    const bool ok = RunPanelAttempts(request, errorCode, false, kCommandRetry, {});
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

bool TZRMessageManager::SendEnaDisabLoopDeviceCommand(bool enable, const QByteArray &pwd, uint8_t IndiceLoopLogico,
                                                      uint8_t AddressDispositivo, uint8_t canale,
                                                      EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    const TZRPanel &panel = *ZrPanel();
    const TZRLogicLoop *loop = IndiceLoopLogico >= 1 ? panel.GetZrLogicLoop(IndiceLoopLogico - 1) : nullptr;
    if (loop == nullptr) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("Logic loop [") + QString::number(IndiceLoopLogico) +
                              QStringLiteral("] not available on this panel.");
        return false;
    }
    if (AddressDispositivo < 1 || AddressDispositivo > loop->MAX_DEVICES_NUM()) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("Device address [") + QString::number(AddressDispositivo) +
                              QStringLiteral("] not available on this panel loop.");
        return false;
    }
    QByteArray target;
    target.append(static_cast<char>(IndiceLoopLogico));
    target.append(static_cast<char>(AddressDispositivo));
    target.append(static_cast<char>(canale));
    const halvec::PcToZrRtAction request(enable ? kActionEnable : kActionDisable, pwd, kTargetLoopDevice, target);
    const bool ok = RunPanelAttempts(request, errorCode, false, kCommandRetry, {});
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

bool TZRMessageManager::SendEnaDisabZoneCommand(bool enable, const QByteArray &pwd, uint16_t zoneIdx,
                                                EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    if (zoneIdx > ZrPanel()->ZONES_NUM()) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo =
            QStringLiteral("Zone [") + QString::number(zoneIdx) + QStringLiteral("] not available on this panel.");
        return false;
    }
    QByteArray target;
    target.append(static_cast<char>(Param1Of(zoneIdx)));
    target.append(static_cast<char>(Param2Of(zoneIdx)));
    target.append('\0');
    const halvec::PcToZrRtAction request(enable ? kActionEnable : kActionDisable, pwd, kTargetZone, target);
    const bool ok = RunPanelAttempts(request, errorCode, false, kCommandRetry, {});
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

bool TZRMessageManager::CommandShownInStep()
{
    // A copy of an earlier acknowledgement may have stood in for this one, and this one's own
    // answer (the panel's refusal, say) still be on its way: only a check after it shows that
    // nothing is owed. It is a checkpoint as any other: what was taken on trust before counts.
    EmmErrorCode code = mmeNONE;
    const QString detail = AdditionalErrorInfo;
    const bool shown = PrepareChannel(code) && ShowInStep(code, CheckpointQuietMs());
    AdditionalErrorInfo = detail;
    if (!shown) {
        NoteOutOfStep();
        return false;
    }
    // A fault noted since the last checkpoint still has the next one take again what was taken.
    if (FOutOfStepNotes == FCheckpointNotes) {
        FTrustedSinceCheckpoint = 0;
        WritesShownInStep();
        NewCheckpointInterval();
    }
    return true;
}

bool TZRMessageManager::ReadRtPanelStatus(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    // The poll cycle's reads are not shown in step one by one: the check's quiet would leave the
    // channel's last error at a time-out, which the window shows as a lost connection, and it
    // would halve the poll rate. A read of the window (which closes the port) is checked.
    FUncheckedRead = !CloseOnTermination;
    const auto pollRead = qScopeGuard([this] { FUncheckedRead = false; });
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    const halvec::PcToZrMsgRtPanel request(FPanel->PanelAddress());
    std::unique_ptr<ZirvanderMessage> reply;
    bool ok = ExchangePanelMessage(request, reply, errorCode, false);
    if (ok) {
        QByteArray status;
        if (!reply->getPageData(status, kRtPanelReplySize, false, false)) {
            errorCode = mmeWRONG_DATA_RECEIVED;
            AdditionalErrorInfo = QStringLiteral("Reading RT Panel Status ") + reply->lastError();
            ok = false;
        } else {
            const auto value = static_cast<uint16_t>(halvec::ByteAt(status, 0) | (halvec::ByteAt(status, 1) << 8));
            ok = DecodeUnderModelLock(errorCode, [&] { return DecodeRtPanelStatus(panel, value); });
        }
    }
    EndOperation(ok, CloseOnTermination);
    return ok;
}

bool TZRMessageManager::ReadRtZoneStatus(uint8_t zoneGroup, EmmErrorCode &errorCode, bool CloseOnTermination)
{
    // The poll cycle's reads are not shown in step one by one: the check's quiet would leave the
    // channel's last error at a time-out, which the window shows as a lost connection, and it
    // would halve the poll rate. A read of the window (which closes the port) is checked.
    FUncheckedRead = !CloseOnTermination;
    const auto pollRead = qScopeGuard([this] { FUncheckedRead = false; });
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    if (zoneGroup * kPageSize >= std::max<int>(1, panel.ZONES_NUM())) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("Zone group [") + QString::number(zoneGroup) +
                              QStringLiteral("] not available on this panel.");
        return false;
    }
    const halvec::PcToZrMsgRtZone request(FPanel->PanelAddress(), zoneGroup);
    std::unique_ptr<ZirvanderMessage> reply;
    bool ok = ExchangePanelMessage(request, reply, errorCode, false);
    // The answer sets the zones' enabled state, which their programming holds: after a fault
    // (when it may be another group's, late), or when it is alike another group's answer (a
    // copy of it may stand in), it is taken only when two reads in a row agree.
    if (ok && (FAnswersInDoubt || FAnswerAlike)) {
        ok = ConfirmPageRead(request, reply, errorCode, false);
        if (std::exchange(FConfirmFailed, false) && errorCode == mmeWRONG_DATA_RECEIVED)
            AdditionalErrorInfo =
                Tr(halvec::EnglishText("A fault on the line made the panel's answers unreliable, and two reads of the status of zone group %1 in a row never agreed: it was not taken. Check the cable and read again."))
                    .arg(zoneGroup + 1);
    }
    if (ok) {
        QByteArray page;
        if (!reply->getPageData(page, kPageSize, false, false)) {
            errorCode = mmeWRONG_DATA_RECEIVED;
            AdditionalErrorInfo = QStringLiteral("Reading RT Panel Status ") + reply->lastError();
            ok = false;
        } else {
            ok = DecodeUnderModelLock(errorCode, [&] { return DecodeRtZoneStatus(panel, zoneGroup, page); });
        }
    } else {
        PauseBeforeNextPoll(errorCode);
    }
    EndOperation(ok, CloseOnTermination);
    return ok;
}

bool TZRMessageManager::ReadRtLogicalLoopStatus(int IndiceLoopLogico, EzrRtLoopStsParam_Type DatoRichiesto,
                                                EmmErrorCode &errorCode, bool CloseOnTermination)
{
    // The poll cycle's reads are not shown in step one by one: the check's quiet would leave the
    // channel's last error at a time-out, which the window shows as a lost connection, and it
    // would halve the poll rate. A read of the window (which closes the port) is checked.
    FUncheckedRead = !CloseOnTermination;
    const auto pollRead = qScopeGuard([this] { FUncheckedRead = false; });
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    if (IndiceLoopLogico < 0 || IndiceLoopLogico >= panel.LOGICAL_LOOPS_NUM() ||
        panel.GetZrLogicLoop(IndiceLoopLogico) == nullptr) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("Logic loop [") + QString::number(IndiceLoopLogico) +
                              QStringLiteral("] not available on this panel.");
        return false;
    }
    const halvec::PcToZrMsgRtLoop request(RtLoopNumber(panel.PanelType(), IndiceLoopLogico), DatoRichiesto);
    std::unique_ptr<ZirvanderMessage> reply;
    bool ok = ExchangePanelMessage(request, reply, errorCode, false);
    // After a fault the answer may be another request's, late (the dirty levels read with the
    // programming among them), and so may one alike another's: it is taken only when two reads
    // in a row agree.
    if (ok && (FAnswersInDoubt || FAnswerAlike)) {
        ok = ConfirmPageRead(request, reply, errorCode, false);
        if (std::exchange(FConfirmFailed, false) && errorCode == mmeWRONG_DATA_RECEIVED)
            AdditionalErrorInfo =
                Tr(halvec::EnglishText("A fault on the line made the panel's answers unreliable, and two reads of the status of logic loop %1 in a row never agreed: it was not taken. Check the cable and read again."))
                    .arg(IndiceLoopLogico + 1);
    }
    if (ok) {
        const QByteArray data = reply->fieldZrData();
        ok = DecodeUnderModelLock(errorCode, [&] {
            return DecodeRtLogicLoopStatus(panel, DatoRichiesto, IndiceLoopLogico, data);
        });
    } else {
        AdditionalErrorInfo += QStringLiteral("Reading Rt Loop Status with cmd ") +
                               QString::number(static_cast<int>(DatoRichiesto));
        PauseBeforeNextPoll(errorCode);
    }
    EndOperation(ok, CloseOnTermination);
    return ok;
}

uint8_t TZRMessageManager::RtLoopNumber(halvec::Epanel_Type type, int IndiceLoopLogico)
{
    switch (type) {
    case halvec::Epanel_Type::ptZR640:
        return static_cast<uint8_t>(((IndiceLoopLogico + 1) * 2) % 3);
    case halvec::Epanel_Type::ptZR652:
    case halvec::Epanel_Type::ptZR674:
    case halvec::Epanel_Type::ptZR687:
        return static_cast<uint8_t>(IndiceLoopLogico + 1);
    default:
        return 1;
    }
}

void TZRMessageManager::PauseBeforeNextPoll(EmmErrorCode errorCode)
{
    // A real-time read is never repeated within one call (the next cycle reads afresh), but a
    // failure that would be worth another try still leaves the panel its pause.
    if (ShouldRetry(1, errorCode, kCommandRetry, {}))
        FClock->Sleep(FPauseTimeBetweenAttempts_ms);
}

bool TZRMessageManager::DecodeUnderModelLock(EmmErrorCode &errorCode, const std::function<bool()> &decode)
{
    bool decoded = false;
    try {
        const std::lock_guard<std::mutex> lock(ZrPanel()->ModelMutex());
        decoded = decode();
    } catch (const std::exception &) {
        // The reads run on the polling thread, where nothing may escape.
        decoded = false;
    }
    if (!decoded) {
        errorCode = mmeWRONG_DATA_RECEIVED;
        AdditionalErrorInfo += QStringLiteral("Page Import Failed");
    }
    return decoded;
}

} // namespace zrc
