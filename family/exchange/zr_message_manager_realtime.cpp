#include "family/exchange/zr_message_manager.h"

#include "family/zr_panel.h"

#include "platform/link/zirvander_requests.h"

// The real-time reads of the poll cycle and the pages, the keypad and enable/disable
// commands, and the reading of the panel's log.

namespace zrc {

namespace {

constexpr TmmErrorCodeSet kCommandRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT};
constexpr uint8_t kActionEnable = 1;
constexpr uint8_t kActionDisable = 2;
constexpr uint8_t kTargetLoopDevice = 1;
constexpr uint8_t kTargetZone = 2;

bool NotBuiltYet(QString &detail, EmmErrorCode &errorCode)
{
    errorCode = mmeCommunication_Aborted;
    detail = QStringLiteral("Real-time reads are not available yet");
    return false;
}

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

// NOT BUILT YET: the real-time and log reads need the real-time and log page codecs. Until
// they exist each read fails at once, without touching the channel, so a poll cycle ends at
// its first read and says why.

bool TZRMessageManager::ReadRtPanelStatus(EmmErrorCode &errorCode, bool)
{
    return NotBuiltYet(AdditionalErrorInfo, errorCode);
}

bool TZRMessageManager::ReadRtZoneStatus(uint8_t, EmmErrorCode &errorCode, bool)
{
    return NotBuiltYet(AdditionalErrorInfo, errorCode);
}

bool TZRMessageManager::ReadRtLogicalLoopStatus(int, EzrRtLoopStsParam_Type, EmmErrorCode &errorCode, bool)
{
    return NotBuiltYet(AdditionalErrorInfo, errorCode);
}

bool TZRMessageManager::ReadLogData(uint8_t, EmmErrorCode &errorCode, bool, const halvec::TProgressEvent &)
{
    return NotBuiltYet(AdditionalErrorInfo, errorCode);
}

} // namespace zrc
