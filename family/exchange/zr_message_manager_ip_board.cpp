/*
 * Drives the IP interface board behind a panel over a TCP channel: it reads and writes the board's
 * numbered settings sections, sends reset and factory-reset commands, waits out the board's
 * restart and uploads firmware. Each public operation first checks that a TCP channel and an IP
 * communicator exist. It then opens a TBoardPortSession, which moves the channel onto the board's
 * own port and back onto the pass-through port when the session ends. A section access takes two
 * exchanges: a programming-data request that yields the section's memory address and length, then
 * a memory read or write at that address, each run through RunRawAttempts with its own sets of
 * codes. Settings are read into a copy that reaches the communicator only when every section
 * decoded, and they are written from the communicator, followed by a board reset.
 */
#include "family/exchange/zr_message_manager.h"

#include "family/exchange/ip_board_sections.h"
#include "family/zr_ip_communicator.h"

#include "platform/link/communication_channel.h"
#include "platform/link/palvo_generic_messages.h"

#include <algorithm>

namespace zrc {

using halvec::EpalvoProtocolCmd_Type;
using halvec::PalvoCmd;
using halvec::PalvoMessage;

namespace {

// Set as AdditionalErrorInfo when the linked channel is not TCP.
const QString kNotOverEthernet = QStringLiteral("Ip interface board shall be accessed only through ethernet connection");
// Appended to the error text of a settings write that failed after a key or board-code section had
// been handed to the write; see secretsSent below.
const QString kSecretsMayHaveChanged =
    QStringLiteral("\r\nThe IP board may already hold the new encryption key or board code while the link still uses "
                   "the old ones: if the board no longer answers, enter the new ones in the connection settings.");

// Codes after which a request may have reached the board although no answer came back.
constexpr TmmErrorCodeSet kMayHaveBeenCarriedOut = {mmeRX_ERROR, mmeTIMED_OUT, mmeNO_DATA_RECEIVED,
                                                    mmeWRONG_PALVO_ZR_MESSAGE_FORMAT};

// Puts the channel on the board's own port for the life of an operation, and back on the
// pass-through port however the operation ends, so the panel stays reachable.
//
// The channel's board port and board code are those the board holds now: the board answers
// only on that port and only to frames that carry that code. The IP communicator's are those
// it is to hold; the channel takes them only once the board has them, after a write that
// succeeded and ended with the board restarting. A reset, a factory reset or a firmware upload
// gives the board none of them: a port or code typed on the IP page and never sent stays
// waiting for its Send, and the link stays where the board listens.
class TBoardPortSession
{
public:
    // Holds references only, so the channel and communicator must outlive the session; nothing
    // moves until Open.
    TBoardPortSession(halvec::TCommunicationChannel &channel, TZR640IP &ip) : FChannel(channel), FIp(ip) {}
    // Restores the pass-through port on every early return, including an Open whose Init failed,
    // since FOpen is set before Init is tried; after an explicit Finish there is nothing left to
    // do.
    ~TBoardPortSession()
    {
        if (FOpen)
            Finish(ETakeOver::Nothing);
    }
    // Copying is barred so that only one object restores the channel for each Open.
    TBoardPortSession(const TBoardPortSession &) = delete;
    TBoardPortSession &operator=(const TBoardPortSession &) = delete;

    // Closes the channel and reopens it on the board port, keeping the board code and key already
    // in InitCanaleTcp. On failure it fills errorCode and detail with the channel's error text and
    // target and returns false; the destructor still switches back.
    bool Open(EmmErrorCode &errorCode, QString &detail)
    {
        FOpen = true;
        FChannel.Close();
        FChannel.InitCanaleTcp.Port = FChannel.InitCanaleTcp.BoardPort;
        if (FChannel.Init())
            return true;
        errorCode = mmeCHANNEL_INITIALIZATION_FAILURE;
        detail = FChannel.GetErrorSring() + QStringLiteral(" (") + FChannel.TargetText() + QLatin1Char(')');
        return false;
    }

    // Nothing: the link keeps the board port, code and key it has (a read, a reset, a factory
    // reset, a firmware upload, or an operation that failed). BoardSettings: the board
    // restarted with the communicator's board port, code and key (a write).
    enum class ETakeOver { Nothing, BoardSettings };

    // Clears FOpen first so the destructor does not switch a second time. With BoardSettings, the
    // link's board port, code and key are copied from the communicator before the channel reopens
    // on the pass-through port.
    void Finish(ETakeOver takeOver)
    {
        FOpen = false;
        FChannel.Close();
        halvec::STcpClientInit &tcp = FChannel.InitCanaleTcp;
        // One pass-through port: the communicator's, which a read has just taken from the board.
        tcp.Port = FIp.PassThroughPort;
        if (takeOver == ETakeOver::BoardSettings) {
            tcp.BoardPort = FIp.IpBoardPort;
            tcp.BoardCode = FIp.IpBoardCode;
            tcp.EncryptionKey = FIp.EncryptionKeyText();
        }
        FChannel.Init();
    }

private:
    halvec::TCommunicationChannel &FChannel;
    TZR640IP &FIp;
    // True between Open and Finish; tells the destructor whether the channel still sits on the
    // board port.
    bool FOpen = false;
};

// Calls the progress callback only when one is set, so every caller may pass an empty
// TProgressEvent.
void Report(const halvec::TProgressEvent &onProgress, int step, int steps, const QString &first, const QString &second)
{
    if (onProgress)
        onProgress(step, steps, first, second);
}

// Decimal text of a section number, used in progress and error texts.
QString Section(uint16_t number)
{
    return QString::number(number);
}

} // namespace

// Clears AdditionalErrorInfo, then checks in turn that a channel is linked, that it is TCP and
// that the panel has an IP communicator; the first failing check sets errorCode and returns false.
// Each operation below calls it before dereferencing FCommChnl and FPanel->IpCommunicator().
bool TZRMessageManager::IpBoardReachable(EmmErrorCode &errorCode)
{
    AdditionalErrorInfo.clear();
    if (FCommChnl == nullptr) {
        errorCode = mmeNO_COMM_CHANNEL_LINKED;
        return false;
    }
    if (FCommChnl->ChannelType() != halvec::cctTCP) {
        errorCode = mmeWRONG_CHANNEL_TYPE;
        AdditionalErrorInfo = kNotOverEthernet;
        return false;
    }
    if (FPanel == nullptr || FPanel->IpCommunicator() == nullptr) {
        errorCode = mmeWRONG_TCP_PARAMETERS;
        AdditionalErrorInfo = QStringLiteral("The panel has no IP communicator");
        return false;
    }
    return true;
}

// Asks the board where a section lives. On success, address and length are the section's memory
// address and byte count, and replyText is the reply in hex. In strict mode NACK and unexpected
// replies go into the set passed as not to be retried; in loose mode they join checksum errors and
// timeouts among the retried codes.
bool TZRMessageManager::RequestIpBoardSection(EmmErrorCode &errorCode, uint16_t SectionNumber, bool strictReply,
                                              uint16_t &address, uint8_t &length, QString &replyText)
{
    const halvec::TPalvoProgDataRqst request(SectionNumber);
    const QString number = Section(SectionNumber);
    const TmmErrorCodeSet retry = strictReply ? TmmErrorCodeSet{mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT}
                                              : TmmErrorCodeSet{mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT,
                                                                mmeWRONG_DATA_RECEIVED, mmeNACK_RECEIVED};
    const TmmErrorCodeSet noRetry =
        strictReply ? TmmErrorCodeSet{mmeNACK_RECEIVED, mmeWRONG_DATA_RECEIVED} : TmmErrorCodeSet{};
    return RunRawAttempts(request, errorCode, false, retry, noRetry,
                          [&](bool exchanged, PalvoMessage *reply, EmmErrorCode &code) {
                              // A failed exchange sets no code here; the section is only named in
                              // the error text, which is appended to what is already there.
                              if (!exchanged || reply == nullptr) {
                                  AdditionalErrorInfo += QStringLiteral("Programming Data Request Failed for Section ") + number;
                                  return false;
                              }
                              const uint16_t command = reply->fieldPvCmd();
                              if (command == PalvoCmd(EpalvoProtocolCmd_Type::PROG_DATA_REPLY)) {
                                  const uint16_t received = halvec::GetReplySectionNumber(*reply);
                                  // A reply for another section is refused with mmeSECTION_ERROR,
                                  // with both numbers in the text.
                                  if (received != SectionNumber) {
                                      code = mmeSECTION_ERROR;
                                      AdditionalErrorInfo = QStringLiteral("Received Section ") + Section(received) +
                                                            QStringLiteral(" in Received Message for asked Section ") + number;
                                      return false;
                                  }
                                  // A byte count of 0 means the board does not know the section; a
                                  // read of the whole section would otherwise ask for 0 bytes.
                                  if (halvec::GetReplyNumberOfBytes(*reply) == 0) {
                                      code = mmeSECTION_ERROR;
                                      AdditionalErrorInfo = QStringLiteral("Invalid Section Number (") + number + QLatin1Char(')');
                                      return false;
                                  }
                                  address = halvec::GetReplyEepromAddress(*reply);
                                  length = halvec::GetReplyNumberOfBytes(*reply);
                                  replyText = reply->toHexString();
                                  return true;
                              }
                              if (command == PalvoCmd(EpalvoProtocolCmd_Type::NACK)) {
                                  code = mmeNACK_RECEIVED;
                                  AdditionalErrorInfo = QStringLiteral("As Received Message for asked Section ") + number;
                                  return false;
                              }
                              // In loose mode the command number is left out of the error text.
                              code = mmeWRONG_DATA_RECEIVED;
                              if (strictReply)
                                  AdditionalErrorInfo = QStringLiteral("RispostaLetturaProg is [") +
                                                        QString::number(command) + QLatin1Char(']');
                              return false;
                          });
}

// NumBytesToRead 0 reads the whole section as the board reports it; any other value reads that
// many bytes from the section's start. Example: a 6-byte section read with 0 asks for 6 bytes and
// accepts only a reply whose data is 8 bytes, with the 2-byte address first. DataReceived changes
// only on success.
bool TZRMessageManager::ReadIPBoardSectionData(EmmErrorCode &errorCode, uint16_t SectionNumber, uint8_t NumBytesToRead,
                                               QByteArray &DataReceived)
{
    uint16_t address = 0;
    uint8_t length = 0;
    QString replyText;
    if (!RequestIpBoardSection(errorCode, SectionNumber, false, address, length, replyText))
        return false;
    const uint8_t count = NumBytesToRead != 0 ? NumBytesToRead : length;
    const halvec::TPalvoEepromReadRqst request(address, count);
    const QString number = Section(SectionNumber);
    // A reply that is not the bytes asked for (another command, another address, another
    // count) is never handed out as the section's content.
    return RunRawAttempts(request, errorCode, false, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT}, {},
                          [&](bool exchanged, PalvoMessage *reply, EmmErrorCode &code) {
                              if (!exchanged || reply == nullptr)
                                  return false;
                              const uint16_t command = reply->fieldPvCmd();
                              if (command == PalvoCmd(EpalvoProtocolCmd_Type::NACK)) {
                                  code = mmeNACK_RECEIVED;
                                  AdditionalErrorInfo = QStringLiteral("As Received Message for asked Section ") + number;
                                  return false;
                              }
                              const QByteArray &data = reply->fieldPvData();
                              if (command != PalvoCmd(EpalvoProtocolCmd_Type::EEPROM_READ_REPLY) || data.size() < 2 ||
                                  halvec::GetBE16(data, 0) != address || data.size() - 2 != count) {
                                  code = mmeWRONG_DATA_RECEIVED;
                                  AdditionalErrorInfo = QStringLiteral("Reading Section ") + number +
                                                        QStringLiteral(": the reply is not the memory asked for");
                                  return false;
                              }
                              DataReceived = halvec::GetReplyEepromData(*reply);
                              return true;
                          });
}

// The data must be exactly the section's length, so a 1-byte section takes only a 1-byte array.
// With once set, the codes after which the board may already have done the write are passed as not
// to be retried.
bool TZRMessageManager::WriteIPBoardSection(EmmErrorCode &errorCode, uint16_t SectionNumber,
                                            const QByteArray &DataToWrite, bool once)
{
    uint16_t address = 0;
    uint8_t length = 0;
    QString replyText;
    if (!RequestIpBoardSection(errorCode, SectionNumber, true, address, length, replyText))
        return false;
    const QString number = Section(SectionNumber);
    // Lengths are compared before anything is written, so a mismatch leaves the board untouched.
    if (DataToWrite.size() != length) {
        errorCode = mmeSECTION_ERROR;
        AdditionalErrorInfo = QStringLiteral("Length of data to write differs from Section (") + number +
                              QStringLiteral(") data size (") + QString::number(length) + QStringLiteral(")") +
                              QStringLiteral("Msg: ") + replyText;
        return false;
    }
    const halvec::TPalvoEepromWrite request(address, DataToWrite);
    return RunRawAttempts(request, errorCode, false, {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT},
                          once ? kMayHaveBeenCarriedOut : TmmErrorCodeSet{},
                          [&](bool exchanged, PalvoMessage *reply, EmmErrorCode &code) {
                              if (!exchanged || reply == nullptr)
                                  return false;
                              // Any reply other than ACK counts as mmeNACK_RECEIVED, whether it is
                              // a NACK or another command.
                              if (reply->fieldPvCmd() != PalvoCmd(EpalvoProtocolCmd_Type::ACK)) {
                                  code = mmeNACK_RECEIVED;
                                  AdditionalErrorInfo = QStringLiteral("Programming Eeprom on Section ") + number;
                                  return false;
                              }
                              return true;
                          });
}

// A plain section write: the may-have-been-carried-out codes stay retryable.
bool TZRMessageManager::WriteIPBoardSectionData(EmmErrorCode &errorCode, uint16_t SectionNumber,
                                                const QByteArray &DataToWrite)
{
    return WriteIPBoardSection(errorCode, SectionNumber, DataToWrite, false);
}

// Reads the programming-access section whole. Unless its first byte already holds
// kIpProgrammingAccessOpen, it writes that single byte, which succeeds only if the board reports
// the section as 1 byte long. An empty read counts as closed and leads to the write. Failures
// append the step that failed to the text the read or write left.
bool TZRMessageManager::EnsureIpBoardProgrammable(EmmErrorCode &errorCode)
{
    const QString option = QStringLiteral(" IP Board Option (") + Section(kIpSectionProgrammingAccess) + QLatin1Char(')');
    QByteArray access;
    if (!ReadIPBoardSectionData(errorCode, kIpSectionProgrammingAccess, 0, access)) {
        AdditionalErrorInfo += QStringLiteral(" Reading") + option;
        return false;
    }
    if (!access.isEmpty() && halvec::ByteAt(access, 0) == kIpProgrammingAccessOpen)
        return true;
    if (!WriteIPBoardSectionData(errorCode, kIpSectionProgrammingAccess, QByteArray(1, char(kIpProgrammingAccessOpen)))) {
        AdditionalErrorInfo += QStringLiteral(" Writing") + option;
        return false;
    }
    return true;
}

// Opens the board port only to make the board programmable; the session's destructor returns the
// channel to the pass-through port on every path.
bool TZRMessageManager::VerificaProgrammabilitaSchedaIP(EmmErrorCode &errorCode)
{
    if (!IpBoardReachable(errorCode))
        return false;
    TBoardPortSession session(*FCommChnl, *FPanel->IpCommunicator());
    if (!session.Open(errorCode, AdditionalErrorInfo))
        return false;
    return EnsureIpBoardProgrammable(errorCode);
}

// Progress starts at 0 of 34. Sections follow IpBoardReadOrder, and a slot that IpSectionOfSlot
// maps to no section for the firmware version in read is skipped. Any failure returns at once: the
// communicator is left unchanged and the session's destructor restores the port.
bool TZRMessageManager::ReadProgrammazioneSchedaIP(EmmErrorCode &errorCode, const halvec::TProgressEvent &OnProgress)
{
    if (!IpBoardReachable(errorCode))
        return false;
    TZR640IP &ip = *FPanel->IpCommunicator();
    TBoardPortSession session(*FCommChnl, ip);
    if (!session.Open(errorCode, AdditionalErrorInfo))
        return false;
    Report(OnProgress, 0, 34, QStringLiteral("Reading IP Board programming"), QString());
    if (!EnsureIpBoardProgrammable(errorCode))
        return false;

    // The sections land in a copy: a read that fails half way leaves the communicator as it was.
    SIpBoardSettings read = IpBoardSettingsOf(ip);
    for (const uint16_t slot : IpBoardReadOrder()) {
        const std::optional<uint16_t> section = IpSectionOfSlot(slot, read.FirmwareVersion);
        if (!section)
            continue;
        Report(OnProgress, 1, 0, QString(), QStringLiteral("Section ") + Section(*section));
        QByteArray bytes;
        // The first key section is read as 8 bytes whatever length the board reports; every other
        // section is read whole.
        bool ok = ReadIPBoardSectionData(errorCode, *section, *section == kIpSectionKeyFirst ? 8 : 0, bytes);
        // A section that arrived but does not decode is reported as wrong data, then gets the same
        // suffix as a failed read.
        if (ok && !DecodeIpBoardSection(*section, bytes, read)) {
            errorCode = mmeWRONG_DATA_RECEIVED;
            AdditionalErrorInfo = QStringLiteral("Section ") + Section(*section) + QStringLiteral(" holds no valid value");
            ok = false;
        }
        if (!ok) {
            AdditionalErrorInfo += QStringLiteral(" Reading IP Board Option (") + Section(*section) + QLatin1Char(')');
            return false;
        }
    }
    // Only now, with every section decoded, does the communicator take the values.
    ApplyIpBoardSettings(read, ip);
    // The link keeps its board port, code and key; only the pass-through port comes from the
    // communicator just updated.
    session.Finish(TBoardPortSession::ETakeOver::Nothing);
    return true;
}

// Progress is reported before any check, at 0 of 33. Nothing is sent unless the channel is
// reachable, the board commands are confirmed and IpBoardSettingsProblem finds nothing wrong.
bool TZRMessageManager::WriteProgrammazioneSchedaIP(EmmErrorCode &errorCode, const halvec::TProgressEvent &OnProgress)
{
    Report(OnProgress, 0, 33, QStringLiteral("Writing IP Board programming"), QString());
    if (!IpBoardReachable(errorCode) || !IpBoardCommandsConfirmed(errorCode))
        return false;
    TZR640IP &ip = *FPanel->IpCommunicator();
    const SIpBoardSettings settings = IpBoardSettingsOf(ip);
    const QString problem = IpBoardSettingsProblem(settings);
    if (!problem.isEmpty()) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("IP board setting not valid: ") + problem;
        return false;
    }
    const halvec::STcpClientInit &tcp = FCommChnl->InitCanaleTcp;
    // Keys are compared regardless of letter case, so "ab12" against "AB12" is no change and does
    // not mark the key sections as secrets sent.
    const bool keyChanges = settings.EncryptionKey.toUpper() != tcp.EncryptionKey.toUpper();
    // The link's code is the one the board holds: a new code is sent with it.
    const bool codeChanges = settings.IpBoardCode != tcp.BoardCode;

    TBoardPortSession session(*FCommChnl, ip);
    if (!session.Open(errorCode, AdditionalErrorInfo))
        return false;
    if (!EnsureIpBoardProgrammable(errorCode))
        return false;

    std::vector<uint16_t> order = IpBoardWriteOrder();
    // The board-code section is added only when the code differs, and it goes after every section
    // of the write order.
    if (codeChanges)
        order.push_back(kIpSectionBoardCode);
    // The firmware version comes from the communicator's settings, not from the board.
    const halvec::TVersionNumber boardFirmware = settings.FirmwareVersion;
    bool ok = true;
    // Once a new key or code may have reached the board, a failure must say so: the board
    // takes them over at its next restart, and the link would then fail without a reason.
    bool secretsSent = false;
    for (const uint16_t slot : order) {
        const std::optional<uint16_t> section = IpSectionOfSlot(slot, boardFirmware);
        if (!section)
            continue;
        Report(OnProgress, 1, 0, QString(), QStringLiteral("Section ") + Section(*section));
        // Marked before the write is tried, because a write that fails may still have reached the
        // board.
        if ((keyChanges && (*section == kIpSectionKeyFirst || *section == kIpSectionKeySecond)) ||
            *section == kIpSectionBoardCode)
            secretsSent = true;
        if (!WriteIPBoardSectionData(errorCode, *section, EncodeIpBoardSection(*section, settings))) {
            AdditionalErrorInfo += QStringLiteral(" Writing IP Board Option (") + Section(*section) + QLatin1Char(')');
            ok = false;
            // Stops at the first failed section; later sections and the reset are not sent.
            break;
        }
    }
    if (ok) {
        Report(OnProgress, 1, 0, QStringLiteral("Resetting the IP board"), QString());
        // SendResetToIpBoard repeats the reachability and confirmation checks and opens its own
        // session on the same channel. When it returns, the channel is already back on the
        // pass-through port, and the Finish below reopens it with the new board settings.
        if (!SendResetToIpBoard(errorCode)) {
            AdditionalErrorInfo += QStringLiteral(" Sending Reset command to the IP Board");
            ok = false;
        } else {
            // Only the wait time is passed, so the wait ends before the link switches to the
            // board's new port, code and key.
            WaitForIpBoardRestart(kIpBoardWriteResetWait_ms);
        }
    }
    if (!ok && secretsSent)
        AdditionalErrorInfo += kSecretsMayHaveChanged;
    // The receiver failure and restoral times are set to kIpReceiverTime_s only after both the
    // write and the reset succeeded.
    if (ok) {
        ip.rxFailureTime_s = kIpReceiverTime_s;
        ip.rxRestoralTime_s = kIpReceiverTime_s;
    }
    // Only a full success lets the link take the communicator's board port, code and key.
    session.Finish(ok ? TBoardPortSession::ETakeOver::BoardSettings : TBoardPortSession::ETakeOver::Nothing);
    return ok;
}

// Gate for writes, commands and firmware: until FIpBoardCommands.confirmed is set, each of them
// fails with mmeSETTING_NOT_CONFIRMED before the board port is opened.
bool TZRMessageManager::IpBoardCommandsConfirmed(EmmErrorCode &errorCode)
{
    if (FIpBoardCommands.confirmed)
        return true;
    errorCode = mmeSETTING_NOT_CONFIRMED;
    AdditionalErrorInfo = QString::fromLatin1(kIpBoardCommandsUnconfirmedText);
    return false;
}

// Writes the command bytes into the command section with once set. failureText is appended to
// whatever error text the write left, and the link keeps its board settings afterwards.
bool TZRMessageManager::SendIpBoardCommand(EmmErrorCode &errorCode, const QByteArray &command,
                                           const QString &failureText)
{
    if (!IpBoardReachable(errorCode) || !IpBoardCommandsConfirmed(errorCode))
        return false;
    TBoardPortSession session(*FCommChnl, *FPanel->IpCommunicator());
    if (!session.Open(errorCode, AdditionalErrorInfo))
        return false;
    // A command the board may have carried out is not sent again: a lost acknowledgement
    // after a reset would otherwise reset the board a second time as it starts.
    if (!WriteIPBoardSection(errorCode, kIpSectionCommand, command, true)) {
        AdditionalErrorInfo += failureText;
        return false;
    }
    session.Finish(TBoardPortSession::ETakeOver::Nothing);
    return true;
}

// Sends the reset command bytes; it is used on its own and at the end of a settings write and of a
// firmware upload.
bool TZRMessageManager::SendResetToIpBoard(EmmErrorCode &errorCode)
{
    return SendIpBoardCommand(errorCode, IpBoardCommandBytes(FIpBoardCommands.reset),
                              QStringLiteral(" Sending Reset Command to Ip Board"));
}

// Sends the factory-reset command bytes; the link keeps its board port, code and key, as for any
// command.
bool TZRMessageManager::SendFactoryResetToIpBoard(EmmErrorCode &errorCode)
{
    return SendIpBoardCommand(errorCode, IpBoardCommandBytes(FIpBoardCommands.factoryReset),
                              QStringLiteral(" Sending Reset to Factory Defaults Command to the Ip Board"));
}

// Sleeps ms on FClock in steps of at most one second, reporting step k of ceil(ms/1000). Example:
// 2500 ms gives 3 steps that sleep 1000, 1000 and 500 ms; 0 or a negative value gives 0 steps and
// no sleep. cancelled is tested before each sleep and once after the last; the method returns
// false as soon as it reports true, and true otherwise.
bool TZRMessageManager::WaitForIpBoardRestart(int ms, const halvec::TProgressEvent &OnProgress,
                                              const std::function<bool()> &cancelled)
{
    const QString text = QStringLiteral("Waiting For the board to restart..");
    const int steps = std::max(0, (ms + 999) / 1000);
    Report(OnProgress, 0, steps, text, QString());
    int left = ms;
    for (int step = 1; step <= steps; ++step) {
        if (cancelled && cancelled())
            return false;
        FClock->Sleep(std::min(left, 1000));
        left -= 1000;
        Report(OnProgress, step, steps, QString(), text);
    }
    return !(cancelled && cancelled());
}

// Uploads an image into the board's firmware area one memory sub-page per write, then resets the
// board. The first sub-page number comes from the address the board gives for the firmware-area
// section, and the sub-page size from a 2-byte section. Each block goes out in a single exchange
// and must be acknowledged; any failure stops the upload, leaving the blocks already sent on the
// board.
bool TZRMessageManager::SendFirmwareToIpBoard(EmmErrorCode &errorCode, const QByteArray &FirmwareData,
                                              const halvec::TProgressEvent &OnProgress)
{
    if (!IpBoardReachable(errorCode) || !IpBoardCommandsConfirmed(errorCode))
        return false;
    if (FirmwareData.isEmpty()) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("The IP board firmware image is empty");
        return false;
    }
    TBoardPortSession session(*FCommChnl, *FPanel->IpCommunicator());
    if (!session.Open(errorCode, AdditionalErrorInfo))
        return false;
    Report(OnProgress, 0, 2, QStringLiteral("Sending Ip Board Firmware"), QString());

    const QString area = Section(kIpSectionFirmwareArea);
    std::unique_ptr<PalvoMessage> reply;
    // A single exchange, without the retry handling of RunRawAttempts.
    if (!ExchangeRawMessage(halvec::TPalvoProgDataRqst(kIpSectionFirmwareArea), reply, errorCode, false)) {
        AdditionalErrorInfo += QStringLiteral(" Reading OPT_SPI_ADDR_START from IP Board");
        return false;
    }
    if (reply->fieldPvCmd() == PalvoCmd(EpalvoProtocolCmd_Type::NACK)) {
        errorCode = mmeNACK_RECEIVED;
        AdditionalErrorInfo = QStringLiteral("As Received Message for asked Section ") + area +
                              QStringLiteral(" Reading OPT_SPI_ADDR_START from IP Board");
        return false;
    }
    const uint16_t received = halvec::GetReplySectionNumber(*reply);
    // Accepted only as a programming-data reply for the firmware-area section; anything else is a
    // section error naming the section number read from the reply.
    if (reply->fieldPvCmd() != PalvoCmd(EpalvoProtocolCmd_Type::PROG_DATA_REPLY) || received != kIpSectionFirmwareArea) {
        errorCode = mmeSECTION_ERROR;
        AdditionalErrorInfo = QStringLiteral("Received Section ") + Section(received) +
                              QStringLiteral(" in Received Message for asked Section ") + area;
        return false;
    }
    // This address is used as the number of the first sub-page written.
    const uint16_t start = halvec::GetReplyEepromAddress(*reply);
    Report(OnProgress, 1, 2, QString(), QStringLiteral("Reading FW Start Address"));

    QByteArray sizeBytes;
    if (!ReadIPBoardSectionData(errorCode, kIpSectionSubPageSize, 2, sizeBytes)) {
        AdditionalErrorInfo += QStringLiteral(" Reading OPT_MEM_SUBPAGE_SIZE from IP Board");
        return false;
    }
    const int subPage = halvec::GetBE16(sizeBytes, 0);
    // A size of 0 is refused because the block count below divides by it.
    if (subPage == 0) {
        errorCode = mmeSECTION_ERROR;
        AdditionalErrorInfo = QStringLiteral("The IP board reports a memory sub-page of 0 bytes");
        return false;
    }
    // Rounds up: a 1000-byte image with 256-byte sub-pages needs 4 blocks.
    const qsizetype blocks = (FirmwareData.size() + subPage - 1) / subPage;
    // Sub-page numbers are 16 bits: an image that would run past the last one is refused
    // before anything is written.
    if (start + blocks - 1 > 0xFFFF) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("The IP board firmware image (%1 bytes) does not fit the board's memory")
                                  .arg(FirmwareData.size());
        return false;
    }
    const int n = static_cast<int>(blocks);
    // Progress restarts with n + 1 steps, one per block and a last one for the reset.
    Report(OnProgress, 0, n + 1, QStringLiteral("Sending Ip Board Firmware"),
           QStringLiteral("Preparing to send IP Board Firmware"));
    for (int e = 0; e < n; ++e) {
        QByteArray block = FirmwareData.mid(qsizetype(e) * subPage, subPage);
        // The last block is padded with zero bytes to a full sub-page; in the 1000-byte example
        // the fourth block holds 232 image bytes and 24 zeros.
        block.resize(subPage, '\0');
        // The sub-page number takes the place that a section write gives to the section's address.
        const auto page = static_cast<uint16_t>(start + e);
        std::unique_ptr<PalvoMessage> ack;
        if (!ExchangeRawMessage(halvec::TPalvoEepromWrite(page, block), ack, errorCode, false))
            return false;
        if (ack->fieldPvCmd() != PalvoCmd(EpalvoProtocolCmd_Type::ACK)) {
            errorCode = mmeNACK_RECEIVED;
            AdditionalErrorInfo = QStringLiteral("Programming Eeprom on Section ") + QString::number(page);
            return false;
        }
        Report(OnProgress, e + 1, n + 1, QString(),
               QStringLiteral("Sending Block ") + QString::number(e + 1) + QLatin1Char('\\') + QString::number(n));
    }
    // As in a settings write, the reset opens its own session and returns the channel to the
    // pass-through port; the link's board port, code and key stay as they were.
    if (!SendResetToIpBoard(errorCode)) {
        AdditionalErrorInfo += QStringLiteral(" Sending reset to IP Board");
        return false;
    }
    Report(OnProgress, n + 1, n + 1, QString(), QStringLiteral("Resetting IP Board"));
    session.Finish(TBoardPortSession::ETakeOver::Nothing);
    return true;
}

} // namespace zrc
