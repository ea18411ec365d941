/*
 * Uploads firmware to LPC2103-based peripherals through a panel's bridge. Each bridge request has
 * its own TZRMessageManager method: start, data and stop bridge mode, the phase-2 start, the stop
 * bridge and the raw bridge data. Each method sends one request, checks the typed reply and ends
 * with EndOperation. SendFirmwareToLPC2103 chains these requests: it makes sure no bridge is open,
 * opens one, reads the bootloader status, starts it, writes eight segments per block and copies
 * each block to flash, then stops the bootloader and closes the bridge. The anonymous-namespace
 * guards restore the link time-out and the attempt count and close the channel on every exit, and
 * the hex variant only converts its text before taking the same path.
 */
#include "family/exchange/zr_message_manager.h"

#include "family/exchange/retry_safety.h"

#include "platform/link/communication_channel.h"
#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"
#include "platform/program_error.h"

#include <optional>

namespace zrc {

using halvec::EzrPeripheral_Type;
using halvec::TPhilipsLpcARM7;
using halvec::ZirvanderMessage;

namespace {

// Separates the extra lines that the upload's failure paths append to AdditionalErrorInfo.
const QString kCrLf = QStringLiteral("\r\n");

// Formats only the low byte as two upper-case hex digits, padded with a leading zero: 10 gives
// "0A" and 0x1AB gives "AB".
QString Hex2(int value)
{
    return QString::number(value & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// Decides which time-out field TRaisedTimeout changes: USB links use the serial settings just as
// serial ones do, and any other type uses the TCP settings.
bool SerialLike(halvec::EcommChanType type)
{
    return type == halvec::cctSERIAL || type == halvec::cctUSB;
}

// Raises the receive time-out of the channel's link for a long step and puts it back after,
// whatever happens; the channel is closed and initialised around each change, as the new
// time-out takes effect only on a fresh link.
class TRaisedTimeout
{
public:
    // Closes the link before saving and replacing the value, so the saved time-out is the one in
    // force before this step and Init builds the link with the new one.
    TRaisedTimeout(halvec::TCommunicationChannel &channel, int serialMs, int tcpMs) : FChannel(channel)
    {
        if (FChannel.isOpen())
            FChannel.Close();
        // Kept as a member so the destructor restores the same field the constructor changed.
        FSerial = SerialLike(FChannel.ChannelType());
        int &timeout = Timeout();
        FSaved = timeout;
        timeout = FSerial ? serialMs : tcpMs;
        FChannel.Init();
    }
    // Restores the saved value, then calls Init again so later steps get a link built with the old
    // time-out rather than the raised one.
    ~TRaisedTimeout()
    {
        if (FChannel.isOpen())
            FChannel.Close();
        Timeout() = FSaved;
        FChannel.Init();
    }
    TRaisedTimeout(const TRaisedTimeout &) = delete;
    TRaisedTimeout &operator=(const TRaisedTimeout &) = delete;

private:
    // Returns a reference into the channel's own settings, so writing through it changes the
    // channel directly and no copy is kept.
    int &Timeout() { return FSerial ? FChannel.InitCanaleSeriale.MsgTo : FChannel.InitCanaleTcp.ReadTimeout; }

    halvec::TCommunicationChannel &FChannel;
    bool FSerial = false;
    int FSaved = 0;
};

// Puts the attempt count back when the upload ends, however it ends.
class TAttemptCountKeeper
{
public:
    // Records the count once, at construction; the upload sets 10 and then 15 attempts, and the
    // destructor writes back the value it had on entry.
    explicit TAttemptCountKeeper(TZRMessageManager &mm) : FMm(mm), FSaved(mm.NumAttempts()) {}
    ~TAttemptCountKeeper() { FMm.SetNumAttempts(FSaved); }
    TAttemptCountKeeper(const TAttemptCountKeeper &) = delete;
    TAttemptCountKeeper &operator=(const TAttemptCountKeeper &) = delete;

private:
    TZRMessageManager &FMm;
    uint8_t FSaved;
};

// Closes the channel when the upload ends.
class TChannelCloser
{
public:
    // A null channel is accepted, and the destructor then does nothing.
    explicit TChannelCloser(halvec::TCommunicationChannel *channel) : FChannel(channel) {}
    ~TChannelCloser()
    {
        if (FChannel != nullptr && FChannel->isOpen())
            FChannel->Close();
    }
    TChannelCloser(const TChannelCloser &) = delete;
    TChannelCloser &operator=(const TChannelCloser &) = delete;

private:
    halvec::TCommunicationChannel *FChannel;
};

// Passes the step and total through unchanged and skips the call when no progress handler is set,
// so callers need not check.
void Report(const halvec::TProgressEvent &onProgress, int step, int steps, const QString &first, const QString &second)
{
    if (onProgress)
        onProgress(step, steps, first, second);
}

} // namespace

// Kinds 0 to 9 index kNames by position. Repeater and MFI kinds are named by address: 17 to 24
// gives Repeater #1 to #8 (address 19 gives "Repeater #3"), and 97 to 100 gives MFI #1 to #4 (98
// gives "MFI #2"). Either of the two kinds accepts either range, and anything else returns an
// empty string.
QString TZRMessageManager::PeripheralDisplayName(EzrPeripheral_Type peripheral, uint8_t address)
{
    static const char *const kNames[] = {
        "Main Controller",   "Loop Controller",   "User Interface", "Expansion card #1", "Expansion card #2",
        "Expansion card #3", "PSTN Board",        "GSM Board",      "Ethernet Board",    "Auxiliary Controller",
    };
    const auto kind = static_cast<int>(peripheral);
    // kNames has ten entries, so this bound keeps the index inside the table.
    if (kind >= 0 && kind <= 9)
        return QString::fromLatin1(kNames[kind]);
    if (peripheral == EzrPeripheral_Type::ptREPEATER || peripheral == EzrPeripheral_Type::ptMFI) {
        if (address >= 17 && address <= 24)
            return QStringLiteral("Repeater #%1").arg(address - 16);
        if (address >= 97 && address <= 100)
            return QStringLiteral("MFI #%1").arg(address - 96);
    }
    return {};
}

// Keeps the channel open only when the step succeeded and the caller did not ask for a close; any
// failure closes it.
void TZRMessageManager::EndOperation(bool ok, bool CloseOnTermination)
{
    if (!CloseOnTermination && ok)
        return;
    CloseChannel();
}

bool TZRMessageManager::SendStartBridgeMode(uint8_t PanelIdx, EzrPeripheral_Type Peripheral, uint8_t Spare,
                                            int ImageLength, EmmErrorCode &errorCode, bool CloseOnTermination)
{
    // The optional lets the method run without a channel; the time-out is put back when the method
    // returns, which is after EndOperation has run.
    std::optional<TRaisedTimeout> raised;
    if (FCommChnl != nullptr)
        raised.emplace(*FCommChnl, kStartBridgeModeSerialTimeout_ms, kBridgeModeTcpTimeout_ms);
    const halvec::PcToZrStartBridgeMode request(PanelIdx, Peripheral, Spare, static_cast<uint32_t>(ImageLength));
    const bool ok = RunPanelAttempts(
        request, errorCode, CloseOnTermination, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT}, {},
        [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code) {
            // When no exchange took place, only context is appended and the code set during the
            // attempt is left as it is.
            if (!exchanged) {
                AdditionalErrorInfo += QStringLiteral("Issuing Command Start Bridge Mode");
                return false;
            }
            // A reply of another message type casts to null and is handled like a reply for the
            // wrong panel.
            const auto *answer = dynamic_cast<const halvec::ZrToPcStartBridgeMode *>(reply);
            if (answer == nullptr || answer->getPanelIdx() != PanelIdx) {
                code = mmeWRONG_DATA_RECEIVED;
                AdditionalErrorInfo = QStringLiteral("Issuing Command Start Bridge Mode Panel Id does not match");
                return false;
            }
            if (answer->getPeripheralIdx() != static_cast<uint8_t>(Peripheral)) {
                code = mmeWRONG_DATA_RECEIVED;
                AdditionalErrorInfo = QStringLiteral("Issuing Command Start Bridge Mode Peripheral Id does not match");
                return false;
            }
            // A non-zero result is the panel's negative acknowledgement, and its number is
            // appended to the text.
            if (answer->getEsito() != 0) {
                code = mmeNACK_RECEIVED;
                AdditionalErrorInfo = QStringLiteral("Issuing Command Start Bridge Mode Nack Received with error code :") +
                                      QString::number(answer->getEsito());
                return false;
            }
            return true;
        });
    EndOperation(ok, CloseOnTermination);
    return ok;
}

bool TZRMessageManager::SendBridgeModeData(uint8_t PanelIdx, EzrPeripheral_Type Peripheral, uint16_t BlockIdx,
                                           const QByteArray &Block, EmmErrorCode &errorCode, bool CloseOnTermination)
{
    // A longer block would lose its tail without a word.
    if (Block.size() > halvec::PcToZrBridgeModeData::kBlockSize) {
        // This check comes before any channel use, so on this path the channel is left untouched
        // and EndOperation is not called.
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("Bridge Mode data block %1 holds %2 bytes, more than %3")
                                  .arg(BlockIdx)
                                  .arg(Block.size())
                                  .arg(halvec::PcToZrBridgeModeData::kBlockSize);
        return false;
    }
    const halvec::PcToZrBridgeModeData request(PanelIdx, Peripheral, BlockIdx, Block);
    const bool ok = RunPanelAttempts(
        request, errorCode, CloseOnTermination, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT}, {},
        [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code) {
            if (!exchanged) {
                AdditionalErrorInfo += QStringLiteral("Issuing Command Bridge Mode data");
                return false;
            }
            const auto *answer = dynamic_cast<const halvec::ZrToPcBridgeModeData *>(reply);
            if (answer == nullptr || answer->getPeripheralIdx() != static_cast<uint8_t>(Peripheral)) {
                code = mmeWRONG_DATA_RECEIVED;
                AdditionalErrorInfo = QStringLiteral("Issuing Command Bridge Mode data Peripheral Id does not match");
                return false;
            }
            // The block index must be echoed back; a reply for any other block is rejected as
            // wrong data, with the index it carried added to the text.
            if (answer->getBlockIdx() != BlockIdx) {
                code = mmeWRONG_DATA_RECEIVED;
                AdditionalErrorInfo =
                    QStringLiteral("Issuing Command Bridge Mode Data reply Received with wrong block no :") +
                    QString::number(answer->getBlockIdx());
                return false;
            }
            return true;
        });
    EndOperation(ok, CloseOnTermination);
    return ok;
}

bool TZRMessageManager::SendStopBridgeMode(uint8_t PanelIdx, EzrPeripheral_Type Peripheral, EmmErrorCode &errorCode,
                                           bool CloseOnTermination)
{
    // Stopping uses one time-out value whatever the link type.
    std::optional<TRaisedTimeout> raised;
    if (FCommChnl != nullptr)
        raised.emplace(*FCommChnl, kStopBridgeModeTimeout_ms, kStopBridgeModeTimeout_ms);
    const halvec::PcToZrStopBridgeMode request(PanelIdx, Peripheral);
    // The panel's verdict on the image is final: asked again, a panel whose bridge is already
    // closed answers with an error that would hide it.
    const bool ok = RunPanelAttempts(
        request, errorCode, CloseOnTermination, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT}, {mmePERIPHERAL_PROGRAMMING_ERROR},
        [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code) {
            if (!exchanged) {
                AdditionalErrorInfo += QStringLiteral("Issuing Command Stop Bridge Mode");
                return false;
            }
            const auto *answer = dynamic_cast<const halvec::ZrToPcStopBridgeMode *>(reply);
            if (answer == nullptr || answer->getPanelIdx() != PanelIdx) {
                code = mmeWRONG_DATA_RECEIVED;
                AdditionalErrorInfo = QStringLiteral("Issuing Command Stop Bridge Mode Panel Id does not match");
                return false;
            }
            if (answer->getPeripheralIdx() != static_cast<uint8_t>(Peripheral)) {
                code = mmeWRONG_DATA_RECEIVED;
                AdditionalErrorInfo = QStringLiteral("Issuing Command Stop Bridge Mode Peripheral Id does not match");
                return false;
            }
            // A non-zero final result becomes a programming error, the code that this call's
            // second list names.
            if (answer->getEsitoFinale() != 0) {
                code = mmePERIPHERAL_PROGRAMMING_ERROR;
                AdditionalErrorInfo = QStringLiteral("Issuing Command Stop Bridge Mode for peripheral:") +
                                      QString::number(static_cast<int>(Peripheral)) +
                                      QStringLiteral(" check result received: ") +
                                      QString::number(answer->getEsitoFinale());
                return false;
            }
            return true;
        });
    EndOperation(ok, CloseOnTermination);
    return ok;
}

bool TZRMessageManager::SendStartBridgeToPeripheralPh2(uint8_t Panel, EzrPeripheral_Type peripheral,
                                                       EmmErrorCode &errorCode, bool CloseOnTermination)
{
    // Unlike the other requests, this one runs through RunAttempts with RequestSafeToRepeat, and
    // each attempt does its own ExchangePanelMessage; here wrong data is also in the first list.
    const halvec::PcToZrMsgStartBridgeUpgradePeripheralFirmwareP2 request(Panel, peripheral);
    // A panel on a serial line needs time between bridge requests.
    const bool serial = FCommChnl != nullptr && FCommChnl->ChannelType() == halvec::cctSERIAL;
    const bool ok = RunAttempts(
        RequestSafeToRepeat(request), errorCode, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT, mmeWRONG_DATA_RECEIVED}, {},
        [&] {
            // The 4 s pause comes before every attempt, the first one included.
            if (serial)
                FClock->Sleep(4000);
            std::unique_ptr<ZirvanderMessage> reply;
            if (!ExchangePanelMessage(request, reply, errorCode, CloseOnTermination)) {
                AdditionalErrorInfo += QStringLiteral("Sending Start Bridge Peripheral (P2)");
                return false;
            }
            const auto *answer = dynamic_cast<const halvec::ZrToPcMsgStartBridgeUpgradePeripheralFirmwareP2 *>(reply.get());
            if (answer == nullptr || answer->PanelIdx() != Panel ||
                answer->PeripheralIdx() != static_cast<uint8_t>(peripheral)) {
                errorCode = mmePERIPHERAL_PROGRAMMING_ERROR;
                // When the reply has another type, both hex fields print as 00.
                AdditionalErrorInfo = QStringLiteral("Can't Start Bridge Peripheral, Phase 2 Msg, Panel Idx: 0x") +
                                      Hex2(answer ? answer->PanelIdx() : 0) + QStringLiteral(", Periph: 0x") +
                                      Hex2(answer ? answer->PeripheralIdx() : 0);
                return false;
            }
            return true;
        });
    EndOperation(ok, CloseOnTermination);
    return ok;
}

// Takes the peripheral as a raw byte, which is compared with the byte the reply echoes.
bool TZRMessageManager::SendStopBridgeToPeripheral(uint8_t peripheral, EmmErrorCode &errorCode, bool CloseOnTermination)
{
    const halvec::PcToZrMsgStopBridgeUpgradePeripheralFirmware request(peripheral);
    // As for the bridge-mode stop: the result the panel gives is its last word on the bridge.
    const bool ok = RunPanelAttempts(
        request, errorCode, CloseOnTermination, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT}, {mmePERIPHERAL_PROGRAMMING_ERROR},
        [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code) {
            if (!exchanged) {
                AdditionalErrorInfo += QStringLiteral("Sending Stop Bridge Peripheral");
                return false;
            }
            const auto *answer = dynamic_cast<const halvec::ZrToPcMsgStopBridgeUpgradePeripheralFirmware *>(reply);
            // The defaults let the error text be built even without a typed reply, which prints
            // peripheral 00 and code FF.
            const uint8_t echoed = answer ? answer->PeripheralIdx() : 0;
            const uint8_t result = answer ? answer->ProgrammingResult() : 0xFF;
            if (answer == nullptr || result != 0 || echoed != peripheral) {
                code = mmePERIPHERAL_PROGRAMMING_ERROR;
                AdditionalErrorInfo = QStringLiteral("Can't Stop Bridge Peripheral: 0x") + Hex2(echoed) +
                                      QStringLiteral("Error Code: 0x") + Hex2(result);
                return false;
            }
            return true;
        });
    EndOperation(ok, CloseOnTermination);
    return ok;
}

bool TZRMessageManager::SendBridgeDataToPeripheral(const QByteArray &TxData, EmmErrorCode &errorCode,
                                                   QByteArray &RxData, bool CloseOnTermination)
{
    // Cleared first, so a failed exchange leaves the caller with empty data.
    RxData.clear();
    const halvec::PcToZrMsgBridgeDataToPeripheral request(TxData);
    const bool ok = RunPanelAttempts(request, errorCode, CloseOnTermination, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT}, {},
                                     [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &) {
                                         if (!exchanged) {
                                             AdditionalErrorInfo += QStringLiteral("Sending Bridge Data to Peripheral");
                                             return false;
                                         }
                                         // Copies the reply's raw payload without checking the
                                         // reply type; judging it is left to the caller.
                                         RxData = reply->fieldZrData();
                                         return true;
                                     });
    EndOperation(ok, CloseOnTermination);
    return ok;
}

// Always asks for the channel to be closed after the frame. A transport failure keeps the code
// from the bridge call, and only a rejected answer is turned into a programming error.
bool TZRMessageManager::BootLoaderExchange(const QByteArray &frame, EmmErrorCode &errorCode, QByteArray &answer)
{
    if (!SendBridgeDataToPeripheral(frame, errorCode, answer, true))
        return false;
    if (TPhilipsLpcARM7::ValidateBootLoaderReceivedData(frame, answer))
        return true;
    // The panel carried the frame, but the bootloader refused it or answered garbled.
    errorCode = mmePERIPHERAL_PROGRAMMING_ERROR;
    return false;
}

// The preconditions are checked in order: guard patterns confirmed, image size from 1 to
// kImageSize, then a linked channel. None of them touches the channel, and on the last one the
// detail text stays empty.
bool TZRMessageManager::SendFirmwareToLPC2103(uint8_t PeripheralAddress, EzrPeripheral_Type Peripheral,
                                              EmmErrorCode &errorCode, const QByteArray &Image, bool BootStart,
                                              const halvec::TProgressEvent &OnProgress)
{
    errorCode = mmeNONE;
    AdditionalErrorInfo.clear();
    const QString name = PeripheralDisplayName(Peripheral, PeripheralAddress);
    if (!FLpcGuards.confirmed) {
        errorCode = mmeSETTING_NOT_CONFIRMED;
        AdditionalErrorInfo = QString::fromLatin1(halvec::kLpcGuardPatternsUnconfirmedText);
        return false;
    }
    if (Image.isEmpty() || Image.size() > TPhilipsLpcARM7::kImageSize) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("The firmware image of %1 holds %2 bytes; the board's flash takes 1 to %3")
                                  .arg(name.isEmpty() ? QStringLiteral("the board") : name)
                                  .arg(Image.size())
                                  .arg(TPhilipsLpcARM7::kImageSize);
        return false;
    }
    if (FCommChnl == nullptr) {
        errorCode = mmeNO_COMM_CHANNEL_LINKED;
        return false;
    }
    // Whole kilobytes: the tail of the last one is erased flash.
    QByteArray image = Image;
    const int blockSize = TPhilipsLpcARM7::kBlockSize;
    // Rounds the size up to whole blocks and pads with 0xFF: with 1024-byte blocks, 2500 bytes
    // become (2500+1023)/1024 = 3 blocks, so 572 padding bytes are added.
    image.resize((image.size() + blockSize - 1) / blockSize * blockSize, char(0xFF));
    const int blocks = static_cast<int>(image.size() / blockSize);
    const auto peripheralByte = static_cast<uint8_t>(Peripheral);

    // Destroyed in the reverse order: time-out first, then the attempt count, then the close.
    TChannelCloser closer(FCommChnl);
    TAttemptCountKeeper attempts(*this);
    std::optional<TRaisedTimeout> msgTo;
    // The time-out is raised only for a ZR652 panel on a serial or USB link; the TCP argument is
    // the channel's current value, so only the serial field moves.
    if (FPanel != nullptr && FPanel->PanelModel() == halvec::Epanel_Type::ptZR652 &&
        SerialLike(FCommChnl->ChannelType()))
        msgTo.emplace(*FCommChnl, kZr652UploadMsgTo_ms, FCommChnl->InitCanaleTcp.ReadTimeout);

    // From the moment the bridge may be open, a failure leaves the bootloader stopped and the
    // bridge closed; the error reported stays the failing step's, not the clean-up's.
    const auto abandon = [&](const QString &append) {
        // A step that failed without setting a code is reported as a programming error. The detail
        // is captured before the clean-up, because the clean-up calls rewrite AdditionalErrorInfo.
        const EmmErrorCode failed = errorCode == mmeNONE ? mmePERIPHERAL_PROGRAMMING_ERROR : errorCode;
        const QString detail = AdditionalErrorInfo + append;
        EmmErrorCode ignored = mmeNONE;
        QByteArray answer;
        // Clean-up sends the bootloader Stop and then closes the bridge; both results are ignored,
        // and the channel is closed after each.
        SendBridgeDataToPeripheral(TPhilipsLpcARM7::BuildStop(), ignored, answer, true);
        SendStopBridgeToPeripheral(peripheralByte, ignored, true);
        errorCode = failed;
        AdditionalErrorInfo = detail;
        return false;
    };

    Report(OnProgress, 0, 4, QStringLiteral("Upgrading Firmware ") + name, QString());
    Report(OnProgress, 1, 4, QString(), QStringLiteral("Safety Closing Bridge Mode"));
    // Failures here return without abandon, because this run has not yet opened a bridge.
    if (!SendStopBridgeToPeripheral(peripheralByte, errorCode, true)) {
        // The panel's "wrong command" means no bridge was open: as it should be.
        if (errorCode != mmeERROR_MESSAGE_RECEIVED || FLastErrorCode != halvec::EZrErrorMessageCode_Type::emcWRONG_COMMAND)
            return false;
    }

    Report(OnProgress, 1, 4, QString(), QStringLiteral("Starting Bridge Mode"));
    // Ten attempts for opening the bridge and fifteen for the bootloader frames; the keeper
    // restores the caller's count on exit.
    SetNumAttempts(10);
    // A time-out while starting is not fatal: the upload reports a restore attempt and lets the
    // status read decide; any other failure abandons.
    if (!SendStartBridgeToPeripheralPh2(PeripheralAddress, Peripheral, errorCode, true)) {
        if (errorCode != mmeTIMED_OUT)
            return abandon(QString());
        Report(OnProgress, 1, 4, QStringLiteral("Trying to Restore Firmware ") + name, QString());
    }

    // Waits 2 s after the bridge start before talking to the bootloader.
    FClock->Sleep(2000);
    SetNumAttempts(15);
    Report(OnProgress, 1, 4, QString(), QStringLiteral("Getting Boot Loader Status "));
    QByteArray answer;
    if (!BootLoaderExchange(TPhilipsLpcARM7::BuildStatus(), errorCode, answer))
        return abandon(kCrLf + QStringLiteral("Boot Loader Status: no valid answer"));
    // For a loop controller a set top bit turns the status into 90; for any other peripheral the
    // top bit is dropped. A loop controller reporting 0x81 therefore fails with 90, while another
    // peripheral reporting 0x81 reads as 1 and goes on.
    uint8_t status = TPhilipsLpcARM7::GetStatus(answer);
    if (Peripheral == EzrPeripheral_Type::ptLOOP_CTRLR && (status & 0x80) != 0)
        status = 90;
    else
        status &= 0x7F;
    // Status 1 is the only one accepted.
    if (status != 1) {
        errorCode = mmePERIPHERAL_PROGRAMMING_ERROR;
        // Except for 90, a refused status first triggers an erase-all whose result is ignored; the
        // code is set beforehand, so abandon keeps the programming error.
        if (status != 90) {
            EmmErrorCode ignored = mmeNONE;
            QByteArray eraseAnswer;
            SendBridgeDataToPeripheral(TPhilipsLpcARM7::BuildEraseAll(FLpcGuards), ignored, eraseAnswer, true);
        }
        // Cleared so that the detail holds only the status line built next.
        AdditionalErrorInfo.clear();
        return abandon(kCrLf + QStringLiteral("Boot Loader Status: 0x") + Hex2(status));
    }

    // BootStart chooses which start frame is built from the guard patterns.
    const QByteArray start = BootStart ? TPhilipsLpcARM7::BuildStartBoot(FLpcGuards) : TPhilipsLpcARM7::BuildStart(FLpcGuards);
    Report(OnProgress, 1, 4, QString(),
           QStringLiteral("Sending ") + (BootStart ? QStringLiteral("Boot ") : QStringLiteral("Normal ")) +
               QStringLiteral("Start to BootLoader "));
    if (!BootLoaderExchange(start, errorCode, answer))
        return abandon(kCrLf + QStringLiteral("Start failed"));

    // Nine steps per block, eight segment writes plus one flash copy, and two more for finalizing
    // and leaving the bridge: 3 blocks make 29 steps.
    const int steps = 9 * blocks + 2;
    Report(OnProgress, 0, steps, QStringLiteral("Sending Firmware ") + name, QString());
    for (int b = 0; b < blocks; ++b) {
        // Block and segment numbers are sent as single bytes.
        const auto block = static_cast<uint8_t>(b);
        for (int s = 0; s < 8; ++s) {
            const auto seg = static_cast<uint8_t>(s);
            Report(OnProgress, 1, steps, QString(),
                   QStringLiteral("Block %1 | Segment %2").arg(b).arg(s));
            // Each block is written to RAM in eight segments taken from the padded image before it
            // is copied to flash.
            const QByteArray write =
                TPhilipsLpcARM7::BuildWriteRam(TPhilipsLpcARM7::BuildBlock(image, seg, block), seg, block);
            if (!BootLoaderExchange(write, errorCode, answer))
                return abandon(kCrLf + QStringLiteral("Block: 0x") + Hex2(b) + QStringLiteral(" | ") +
                               QStringLiteral("Segment: 0x") + Hex2(s));
        }
        Report(OnProgress, 1, steps, QString(), QStringLiteral("Block %1 : Saving To Flash").arg(b));
        // The flash copy is reported as segment 8 in the error text, one past the last real
        // segment.
        if (!BootLoaderExchange(TPhilipsLpcARM7::BuildCopyFlash(7, block), errorCode, answer))
            return abandon(kCrLf + QStringLiteral("Block: 0x") + Hex2(b) + QStringLiteral(" | ") +
                           QStringLiteral("Segment: 0x") + Hex2(8));
    }

    Report(OnProgress, 1, steps, QString(), QStringLiteral("Finalizing"));
    // The bootloader is stopped before the bridge is closed.
    if (!BootLoaderExchange(TPhilipsLpcARM7::BuildStop(), errorCode, answer))
        return abandon(kCrLf + QStringLiteral("Stop failed"));

    Report(OnProgress, 1, steps, QString(), QStringLiteral("Exiting Bridge mode"));
    // A failed final close does not call abandon, since the bootloader has already been stopped;
    // only a line is added. On return the time-out, the attempt count and then the channel are
    // restored in reverse order.
    if (!SendStopBridgeToPeripheral(peripheralByte, errorCode, true)) {
        AdditionalErrorInfo += kCrLf + QStringLiteral("Cannot exit from bridge mode");
        return false;
    }
    return true;
}

bool TZRMessageManager::SendHexFirmwareToLPC2103(uint8_t PeripheralAddress, EzrPeripheral_Type Peripheral,
                                                 EmmErrorCode &errorCode, const QByteArray &HexText, bool BootStart,
                                                 const halvec::TProgressEvent &OnProgress)
{
    QByteArray image;
    try {
        // The peripheral byte is passed to the conversion along with the text.
        image = TPhilipsLpcARM7::ImageFromHex(HexText, static_cast<uint8_t>(Peripheral));
    } catch (const halvec::EProgramError &e) {
        // A conversion error becomes an out-of-range code carrying the exception's message, before
        // any channel is used.
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = e.message();
        return false;
    }
    return SendFirmwareToLPC2103(PeripheralAddress, Peripheral, errorCode, image, BootStart, OnProgress);
}

} // namespace zrc
