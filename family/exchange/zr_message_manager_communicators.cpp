#include "family/exchange/zr_message_manager.h"

#include "family/zr_panel.h"

#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"

// The PSTN and IP communicator pages kept by the panel, the PSTN board's own programming
// written through the panel and read back through its bridge, and which communicators are
// fitted.

namespace zrc {

using halvec::Epanel_Type;
using halvec::Epresence_Type;
using halvec::EPanelCommunicator_Type;
using halvec::ZirvanderMessage;

namespace {

constexpr TmmErrorCodeSet kPageRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT};
constexpr TmmErrorCodeSet kOptionsNoRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT, mmeWRONG_PANEL_NET_TYPE,
                                             mmeWRONG_INSTALLER_PASSWORD};
constexpr int kZr640CommunicatorsByte = 50;
constexpr int kBlockCommunicatorsByte = 59;

const QString kNetworkEventsReading = QStringLiteral("Reading Panel Events Targets for IP Communicator");
const QString kNetworkEventsWriting = QStringLiteral("Writing Panel events Target numbers for PSTN Communicator");

} // namespace

Epresence_Type TZRMessageManager::ReadCommunicatorPresence(EmmErrorCode &errorCode,
                                                           EPanelCommunicator_Type communicator)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return Epresence_Type::prtNONE;
    const Epanel_Type type = ZrPanel()->PanelType();
    if (type == Epanel_Type::ptNONE) {
        errorCode = mmeWRONG_PANEL_TYPE;
        return Epresence_Type::prtNONE;
    }
    if (type == Epanel_Type::ptRESERVED)
        return Epresence_Type::prtNONE;
    QByteArray page;
    const bool ok =
        ReadOptionsPage(errorCode, true, {}, kOptionsNoRetry, QStringLiteral("Reading Communicator presence"), page);
    CloseChannel();
    if (!ok || communicator == EPanelCommunicator_Type::pcNONE)
        return Epresence_Type::prtNONE;
    const uint8_t bits =
        halvec::ByteAt(page, type == Epanel_Type::ptZR640 ? kZr640CommunicatorsByte : kBlockCommunicatorsByte);
    const int present = communicator == EPanelCommunicator_Type::pcPSTN ? 0 : 1;
    if (((bits >> present) & 1) == 0)
        return Epresence_Type::prtNOT_PRESENT;
    return ((bits >> (present + 4)) & 1) != 0 ? Epresence_Type::prtPRESENT_AND_ENABLED
                                               : Epresence_Type::prtPRESENT_NOT_ENABLED;
}

bool TZRMessageManager::ReadPSTNNetWorkEventsData(EmmErrorCode &errorCode, QByteArray &eventi_rete,
                                                  bool CloseOnTermination)
{
    errorCode = mmeNONE;
    const bool ok = ReadPageAttempts(EzrProgrammingPage_Type::ppPROGRAMMING_EVENTS_NETWORK_PANELS, 0, 0, kPageSize,
                                     true, errorCode, false, kPageRetry, {}, kNetworkEventsReading,
                                     [&eventi_rete](const QByteArray &page, EmmErrorCode &) {
                                         eventi_rete = page;
                                         return true;
                                     });
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

bool TZRMessageManager::ReadIpNetWorkEventsData(EmmErrorCode &errorCode, QByteArray &eventi_Ip,
                                                bool CloseOnTermination)
{
    return ReadPSTNNetWorkEventsData(errorCode, eventi_Ip, CloseOnTermination);
}

bool TZRMessageManager::WritePSTNNetworkEvents(EmmErrorCode &errorCode, const QByteArray &eventi_rete,
                                               bool CloseOnTermination, bool AsSinglePage, bool SendEndWriting)
{
    errorCode = mmeNONE;
    if (eventi_rete.size() != kPageSize) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = kNetworkEventsWriting;
        return false;
    }
    const bool ok = WritePageAttempts(EzrProgrammingPage_Type::ppPROGRAMMING_EVENTS_NETWORK_PANELS, 0, 0, eventi_rete,
                                      errorCode, AsSinglePage, kNetworkEventsWriting);
    return FinishWrite(ok, errorCode, CloseOnTermination, AsSinglePage, SendEndWriting,
                       kNetworkEventsWriting + QLatin1Char(' '));
}

bool TZRMessageManager::WriteIpNetworkEvents(EmmErrorCode &errorCode, const QByteArray &eventi_ip,
                                             bool CloseOnTermination, bool AsSinglePage, bool SendEndWriting)
{
    return WritePSTNNetworkEvents(errorCode, eventi_ip, CloseOnTermination, AsSinglePage, SendEndWriting);
}

bool TZRMessageManager::ReadPSTNSectionData(EmmErrorCode &errorCode, uint16_t SectionNumber, uint8_t NumBytesToRead,
                                            QByteArray &DataReceived)
{
    errorCode = mmeNONE;
    const QString section = QString::number(SectionNumber);
    const auto readSection = [&]() {
        uint8_t dataType = 0;
        uint16_t address = 0;
        uint8_t count = 0;
        bool located = false;
        const auto programmingData = halvec::PcToZrMsgPacketBridgeRead::CreateAsPstnCmdProgDataRequest(SectionNumber);
        std::unique_ptr<ZirvanderMessage> reply;
        if (!ExchangePanelMessage(programmingData, reply, errorCode, false)) {
            AdditionalErrorInfo =
                QStringLiteral("Read Request Failed for PSTN Programming Data Address for Section ") + section;
            return false;
        }
        const auto *answer = dynamic_cast<const halvec::ZrToPcMsgPacketBridgeRead *>(reply.get());
        located = answer != nullptr && answer->GetPstnCmdProgDataResponse(SectionNumber, dataType, address, count);
        if (!located) {
            errorCode = mmeWRONG_DATA_RECEIVED;
            AdditionalErrorInfo =
                QStringLiteral("Read wrong Bridged message received PSTN Programming Data Response for Section ") +
                section;
            return false;
        }
        const uint8_t asked = NumBytesToRead != 0 ? NumBytesToRead : count;
        const auto eepromRead = halvec::PcToZrMsgPacketBridgeRead::CreateAsPstnCmdEepromReadRequest(address, asked);
        return RunPanelAttempts(
            eepromRead, errorCode, false, kPageRetry, {}, [&](bool exchanged, ZirvanderMessage *r, EmmErrorCode &code) {
                if (!exchanged || r == nullptr)
                    return false;
                const auto *memory = dynamic_cast<const halvec::ZrToPcMsgPacketBridgeRead *>(r);
                QByteArray bytes;
                // A reply of another address or length is no answer to this read.
                if (memory == nullptr || !memory->GetPstnCmdEepromReadResponse(address, bytes) ||
                    bytes.size() != asked) {
                    code = mmeWRONG_DATA_RECEIVED;
                    AdditionalErrorInfo =
                        QStringLiteral("Read wrong Bridged message received PSTN EEPROM Read Response for Section ") +
                        section;
                    return false;
                }
                DataReceived = bytes;
                return true;
            });
    };
    return RunAttempts(true, errorCode, {}, {}, readSection);
}

} // namespace zrc
