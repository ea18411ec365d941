#include "family/exchange/zr_message_manager.h"

#include "family/exchange/reply_timeout_scope.h"
#include "family/zr_panel.h"

#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"

// The loop devices with their labels, the zones, the panel outputs and the options page, and
// the commands that belong to a programming sequence.

namespace zrc {

using halvec::Epanel_Type;
using halvec::ZirvanderMessage;

namespace {

constexpr TmmErrorCodeSet kPageRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT};
constexpr TmmErrorCodeSet kOptionsNoRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT, mmeWRONG_PANEL_NET_TYPE,
                                             mmeWRONG_INSTALLER_PASSWORD};

// Where the options page keeps the delays: the two words and the five alarm-delay bytes.
struct SDelayLayout
{
    int systemPrealarm;
    int investigation;
    int alarmDelays[5];
};
constexpr SDelayLayout kZr640Delays{10, 12, {51, 52, 53, 54, 55}};
constexpr SDelayLayout kBlockDelays{12, 14, {70, 82, 94, 106, 118}};
constexpr int kAlarmDelayUnit_s = 10;

} // namespace

bool TZRMessageManager::ReadGeneralOptionsDelays(EmmErrorCode &errorCode, int &maxAlarmDelay_s,
                                                 int &investigationTime, int &systemPrealarmTime)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    const Epanel_Type type = ZrPanel()->PanelType();
    if (type == Epanel_Type::ptNONE) {
        errorCode = mmeWRONG_PANEL_TYPE;
        return false;
    }
    if (type == Epanel_Type::ptRESERVED)
        return false;
    const SDelayLayout &layout = type == Epanel_Type::ptZR640 ? kZr640Delays : kBlockDelays;
    QByteArray page;
    const bool ok = ReadOptionsPage(errorCode, true, {}, kOptionsNoRetry,
                                    QStringLiteral("Reading General Options Delays"), page);
    if (ok) {
        // The page keeps each alarm delay in tens of seconds.
        maxAlarmDelay_s = 0;
        for (const int at : layout.alarmDelays)
            maxAlarmDelay_s = std::max<int>(maxAlarmDelay_s, kAlarmDelayUnit_s * halvec::ByteAt(page, at));
        investigationTime = halvec::GetBE16(page, layout.investigation);
        systemPrealarmTime = halvec::GetBE16(page, layout.systemPrealarm);
    }
    CloseChannel();
    return ok;
}

bool TZRMessageManager::ReadMaxZonePrealarmDelay(EmmErrorCode &errorCode, int &maxZonePrealarmTime,
                                                 bool CloseOnTermination)
{
    errorCode = mmeNONE;
    maxZonePrealarmTime = 0;
    if (!NeedZrPanel(errorCode))
        return false;
    const int zones = ZrPanel()->ZONES_NUM();
    bool ok = true;
    for (int n = 1; n <= zones && ok; ++n) {
        ok = ReadPageAttempts(EzrProgrammingPage_Type::ppZONE, Param1Of(uint16_t(n)), Param2Of(uint16_t(n)), kPageSize,
                              true, errorCode, false, kPageRetry, {},
                              QStringLiteral("Reading Zone [") + QString::number(n) + QLatin1Char(']'),
                              [&](const QByteArray &page, EmmErrorCode &) {
                                  maxZonePrealarmTime = std::max<int>(maxZonePrealarmTime, halvec::GetBE16(page, 2));
                                  return true;
                              });
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

bool TZRMessageManager::SendStartPeripheralProgramming(halvec::EzrPeripheral_Type peripheral,
                                                       EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    const auto expected = static_cast<uint8_t>(peripheral);
    bool ok = false;
    {
        // The panel answers only once the peripheral is programmed.
        const TReplyTimeoutScope longAnswer(FCommChnl, kPeripheralProgrammingTimeout_ms);
        ok = RunPanelAttempts(
            halvec::PcToZrMsgStartPeripheralProgramming(peripheral), errorCode, false, {}, {},
            [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code) {
                if (!exchanged || reply == nullptr) {
                    AdditionalErrorInfo = QStringLiteral("Sending Start Peripheral programming command for Peripheral ") +
                                          QString::number(expected);
                    return false;
                }
                const auto *answer = dynamic_cast<const halvec::ZrToPcMsgStartPeripheralProgramming *>(reply);
                if (answer == nullptr || answer->Peripheral() != expected) {
                    code = mmeWRONG_DATA_RECEIVED;
                    const int received = answer ? (answer->Peripheral() & 0x7F) : 0;
                    AdditionalErrorInfo = QStringLiteral("Received Peripheral index (") + QString::number(received) +
                                          QStringLiteral(") differs from expected (") + QString::number(expected) +
                                          QLatin1Char(')');
                    return false;
                }
                const uint8_t result = answer->ProgrammingResult();
                if (result == 0)
                    return true;
                code = mmePERIPHERAL_PROGRAMMING_ERROR;
                const QString section = QString::number(answer->ErroneousSection());
                switch (result) {
                case 1: AdditionalErrorInfo = QStringLiteral(" Peripheral is not responding"); break;
                case 2:
                    AdditionalErrorInfo =
                        QStringLiteral(" Section #") + section + QStringLiteral(" length is not matching the expected");
                    break;
                case 3: AdditionalErrorInfo = QStringLiteral(" No data to perform the peripheral programming"); break;
                case 4: AdditionalErrorInfo = QStringLiteral(" EEPROM Write Failed (") + section + QLatin1Char(')'); break;
                default:
                    AdditionalErrorInfo =
                        QStringLiteral(" Unknown result code (") + QString::number(result) + QLatin1Char(')');
                    break;
                }
                return false;
            });
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

bool TZRMessageManager::SendResetToFactoryDefault(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    const bool ok = RunPanelAttempts(halvec::PcToZrMsgFactoryReset(), errorCode, false);
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

} // namespace zrc
