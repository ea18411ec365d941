#pragma once

// The exchange engine of one panel: every request to the panel or its IP board, its answer,
// the judging of the answer, the opening and closing of the channel and the attempt loop that
// every operation runs. The operations themselves build on these.

#include "family/exchange/exchange_clock.h"
#include "family/exchange/link_options.h"
#include "family/exchange/message_manager_panel.h"
#include "family/exchange/mm_error_code.h"
#include "family/exchange/programming_pages.h"
#include "family/exchange/rt_poll_cycle.h"

#include "platform/byte_utils.h"
#include "platform/link/lpc_bootloader.h"
#include "platform/link/palvo_message.h"
#include "platform/link/zirvander_message.h"
#include "platform/model/named.h"
#include "platform/user_prompt.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace halvec {
class TCommunicationChannel;
class TlanguageMngr;
} // namespace halvec

namespace zrc {

class TZRMessageManager : public halvec::TNamedOwned, public IZRRealTimeReads
{
public:
    static constexpr uint8_t kDefaultNumAttempts = 3;
    // Attempt counts a file may set; with more, a dead TCP panel holds its caller for many
    // minutes (every attempt waits for the connection and then for the answer).
    static constexpr int kMinNumAttempts = 1;
    static constexpr int kMaxNumAttempts = 10;
    static constexpr int kDefaultPauseTimeBetweenAttempts_ms = 20;

    // Judges one attempt: exchanged tells whether the exchange itself succeeded; reply is
    // null when no reply object was made. Returns the attempt's result and may set its own
    // code (and AdditionalErrorInfo) on a reply it does not accept.
    using TPanelAttemptCheck =
        std::function<bool(bool exchanged, halvec::ZirvanderMessage *reply, EmmErrorCode &errorCode)>;
    using TRawAttemptCheck =
        std::function<bool(bool exchanged, halvec::PalvoMessage *reply, EmmErrorCode &errorCode)>;

    // The channel is the panel's and is never freed here.
    TZRMessageManager(const QString &name, IZRMessageManagerPanel *panel, halvec::TCommunicationChannel *channelLinked);
    ~TZRMessageManager() override;

    const char *ClassName() const override { return "TZRMessageManager"; }

    halvec::TCommunicationChannel *CommChannel() const { return FCommChnl; }
    IZRMessageManagerPanel *Panel() const { return FPanel; }

    uint8_t NumAttempts() const { return FNumAttempts; }
    void SetNumAttempts(uint8_t value) { FNumAttempts = value; }
    int PauseTimeBetweenAttempts_ms() const { return FPauseTimeBetweenAttempts_ms; }
    void SetPauseTimeBetweenAttempts_ms(int value) { FPauseTimeBetweenAttempts_ms = value; }
    // The installer code kept for transfers. Never written to the installation file, never
    // put in a detail text.
    const QByteArray &InstPwdForComms() const { return FInstPwdForComms; }
    void SetInstPwdForComms(const QByteArray &value) { FInstPwdForComms = value; }
    halvec::EZrErrorMessageCode_Type LastErrorCode() const { return FLastErrorCode; }
    const QString &LastAdditionalErrorInfo() const { return AdditionalErrorInfo; }

    // Waits go through this clock (the wall clock unless set; null puts the wall clock back).
    void SetClock(IExchangeClock *clock);
    IExchangeClock &Clock() const { return *FClock; }
    // Texts of the error report and of the panel's error codes are translated through it;
    // English without one.
    void SetLanguageManager(const halvec::TlanguageMngr *langMngr) { FLangMngr = langMngr; }

    // One request and its answer on an open channel, no retry. The reply object, when one was
    // made, is the caller's, also after a failure.
    bool TransactPanelMessage(const halvec::ZirvanderMessage &request,
                              std::unique_ptr<halvec::ZirvanderMessage> &reply, EmmErrorCode &errorCode);
    bool TransactRawMessage(const halvec::PalvoMessage &request, std::unique_ptr<halvec::PalvoMessage> &reply,
                            EmmErrorCode &errorCode);

    // Prepares the channel, runs the transaction, closes the channel when asked or when the
    // transaction failed.
    bool ExchangePanelMessage(const halvec::ZirvanderMessage &request,
                              std::unique_ptr<halvec::ZirvanderMessage> &reply, EmmErrorCode &errorCode,
                              bool CloseOnTermination);
    bool ExchangeRawMessage(const halvec::PalvoMessage &request, std::unique_ptr<halvec::PalvoMessage> &reply,
                            EmmErrorCode &errorCode, bool CloseOnTermination);

    bool ShouldRetry(uint8_t attempt, EmmErrorCode code, TmmErrorCodeSet RetrySet, TmmErrorCodeSet NoRetrySet) const;

    // The attempt loop: up to NumAttempts exchanges of the same request, PauseTimeBetweenAttempts_ms
    // apart, while ShouldRetry says so and a repeat cannot carry a command out twice. The result
    // and errorCode are those of the last attempt.
    bool RunPanelAttempts(const halvec::ZirvanderMessage &request, EmmErrorCode &errorCode, bool CloseOnTermination,
                          TmmErrorCodeSet RetrySet = {}, TmmErrorCodeSet NoRetrySet = {},
                          const TPanelAttemptCheck &check = {});
    bool RunRawAttempts(const halvec::PalvoMessage &request, EmmErrorCode &errorCode, bool CloseOnTermination,
                        TmmErrorCodeSet RetrySet = {}, TmmErrorCodeSet NoRetrySet = {},
                        const TRawAttemptCheck &check = {});

    // Writes one programming page as a single page (AsSinglePage) or as a page of the open
    // block batch, with its check byte set as the page kind wants.
    bool WriteProgrammingPage(EzrProgrammingPage_Type kind, uint8_t Param1, uint8_t Param2, const QByteArray &page,
                              EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage);
    // The writing-end message that closes a batch of block writes. Never closes the channel.
    bool SendEndWriting(EmmErrorCode &errorCode);

    // The IP interface board, reached over TCP on its own port. The operations that switch to
    // that port switch back to the pass-through port whatever happens, so the panel stays
    // reachable. Section reads and writes run on the port already chosen.
    bool ReadIPBoardSectionData(EmmErrorCode &errorCode, uint16_t SectionNumber, uint8_t NumBytesToRead,
                                QByteArray &DataReceived);
    bool WriteIPBoardSectionData(EmmErrorCode &errorCode, uint16_t SectionNumber, const QByteArray &DataToWrite);
    // Reads the board's configuration into the panel's IP communicator; the communicator
    // changes only when every section was read.
    bool ReadProgrammazioneSchedaIP(EmmErrorCode &errorCode, const halvec::TProgressEvent &OnProgress = {});
    // Writes the communicator's settings to the board and resets it; on success the channel
    // takes over the board's new code and key. Settings that cannot be written as they stand
    // are refused before anything is sent.
    bool WriteProgrammazioneSchedaIP(EmmErrorCode &errorCode, const halvec::TProgressEvent &OnProgress = {});
    // Makes sure the board lets the panel be programmed through it.
    bool VerificaProgrammabilitaSchedaIP(EmmErrorCode &errorCode);
    bool SendResetToIpBoard(EmmErrorCode &errorCode);
    bool SendFactoryResetToIpBoard(EmmErrorCode &errorCode);
    bool SendFirmwareToIpBoard(EmmErrorCode &errorCode, const QByteArray &FirmwareData,
                               const halvec::TProgressEvent &OnProgress = {});
    // Waits ms for the board to come back after a reset, one second at a time, reporting each
    // second; returns false, having waited no further, as soon as cancelled says so. Meant
    // for the thread that runs the reset, never the user interface's.
    bool WaitForIpBoardRestart(int ms, const halvec::TProgressEvent &OnProgress = {},
                               const std::function<bool()> &cancelled = {});
    static constexpr int kIpBoardRestartWait_ms = 30000;
    static constexpr int kIpBoardWriteResetWait_ms = 5000;

    // Firmware upgrade through the panel. Bridge mode carries a controller's image to the panel
    // in 256-byte blocks; the start and the stop wait long for the panel (the time-outs are
    // raised for them and put back after). The peripheral bridge lets the program drive a
    // board's bootloader frame by frame.
    bool SendStartBridgeMode(uint8_t PanelIdx, halvec::EzrPeripheral_Type Peripheral, uint8_t Spare, int ImageLength,
                             EmmErrorCode &errorCode, bool CloseOnTermination);
    // Block must hold at most 256 bytes; a shorter one is filled with zero bytes.
    bool SendBridgeModeData(uint8_t PanelIdx, halvec::EzrPeripheral_Type Peripheral, uint16_t BlockIdx,
                            const QByteArray &Block, EmmErrorCode &errorCode, bool CloseOnTermination);
    bool SendStopBridgeMode(uint8_t PanelIdx, halvec::EzrPeripheral_Type Peripheral, EmmErrorCode &errorCode,
                            bool CloseOnTermination);
    bool SendStartBridgeToPeripheralPh2(uint8_t Panel, halvec::EzrPeripheral_Type peripheral, EmmErrorCode &errorCode,
                                        bool CloseOnTermination);
    bool SendStopBridgeToPeripheral(uint8_t peripheral, EmmErrorCode &errorCode, bool CloseOnTermination);
    // RxData: the bootloader's answer.
    bool SendBridgeDataToPeripheral(const QByteArray &TxData, EmmErrorCode &errorCode, QByteArray &RxData,
                                    bool CloseOnTermination);
    // Flashes a board's bootloader with Image (at most the 32 KB of its flash; a last partial
    // kilobyte is filled with 0xFF, the value of erased flash). Whatever fails, the bootloader
    // is told to stop, the peripheral bridge is closed and the attempt count and time-out are
    // put back; the error is the failing step's. Refused before anything is sent while the
    // bootloader's guard patterns are not confirmed.
    bool SendFirmwareToLPC2103(uint8_t PeripheralAddress, halvec::EzrPeripheral_Type Peripheral, EmmErrorCode &errorCode,
                               const QByteArray &Image, bool BootStart, const halvec::TProgressEvent &OnProgress = {});
    // The same from an Intel HEX text, turned into the flash image (the peripheral's value
    // chooses the image's checksums) and checked whole before anything is sent.
    bool SendHexFirmwareToLPC2103(uint8_t PeripheralAddress, halvec::EzrPeripheral_Type Peripheral,
                                  EmmErrorCode &errorCode, const QByteArray &HexText, bool BootStart,
                                  const halvec::TProgressEvent &OnProgress = {});
    // The guard patterns the bootloader frames carry; the program's own unless replaced.
    const halvec::SLpcGuardPatterns &LpcGuardPatterns() const { return FLpcGuards; }
    void SetLpcGuardPatterns(const halvec::SLpcGuardPatterns &patterns) { FLpcGuards = patterns; }
    // The board's name in the upload's progress texts; empty for an address that names none.
    static QString PeripheralDisplayName(halvec::EzrPeripheral_Type peripheral, uint8_t address);

    static constexpr int kStartBridgeModeSerialTimeout_ms = 90000;
    static constexpr int kBridgeModeTcpTimeout_ms = 70000;
    static constexpr int kStopBridgeModeTimeout_ms = 70000;
    static constexpr int kZr652UploadMsgTo_ms = 1000;

    // The text of the error report: the code's text, CR LF, the detail.
    QString ErrorReportText(EmmErrorCode errorCode) const;
    // Shows the error report through the core's message interface: a modal box of dlgType with
    // the single button OK, centred on the screen. ThePanel is not used.
    void ShowErrorMessageDialog(EmmErrorCode errorCode, const void *ThePanel, halvec::TMsgDlgType dlgType) const;

    // The reads of the real-time poll cycle. NOT BUILT YET: until the real-time and log page
    // codecs exist, each fails at once with mmeCommunication_Aborted and says so in
    // AdditionalErrorInfo, without touching the channel.
    bool ReadRtPanelStatus(EmmErrorCode &errorCode, bool CloseOnTermination) override;
    bool ReadRtZoneStatus(uint8_t zoneGroup, EmmErrorCode &errorCode, bool CloseOnTermination) override;
    bool ReadRtLogicalLoopStatus(int IndiceLoopLogico, EzrRtLoopStsParam_Type DatoRichiesto, EmmErrorCode &errorCode,
                                 bool CloseOnTermination) override;
    bool ReadLogData(uint8_t Comando, EmmErrorCode &errorCode, bool CloseOnTermination,
                     const halvec::TProgressEvent &OnProgress) override;

    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // Detail of the last failure, shown under the error text. Operations add their own words.
    QString AdditionalErrorInfo;
    // Running count of log entries while a log is read.
    int cnt = 0;

private:
    SLinkOptions CurrentLinkOptions(ETransactionKind kind) const;
    bool SendAndReceive(const QByteArray &frame, const SLinkOptions &options, QByteArray &answer,
                        EmmErrorCode &errorCode);
    bool PrepareChannel(EmmErrorCode &errorCode);
    // Clears the outcome, prepares the channel, runs the transaction and closes the channel
    // when asked or when the transaction failed.
    bool ExchangeOnChannel(EmmErrorCode &errorCode, bool CloseOnTermination, const std::function<bool()> &transact);
    // The attempt loop both message kinds share; tryOnce makes one exchange and judges it.
    bool RunAttempts(bool safeToRepeat, EmmErrorCode &errorCode, TmmErrorCodeSet RetrySet, TmmErrorCodeSet NoRetrySet,
                     const std::function<bool()> &tryOnce);
    // An answer that is no usable frame or reply: mmeWRONG_PALVO_ZR_MESSAGE_FORMAT with the
    // reason, without the frame's bytes, as the detail. Returns false.
    bool RefuseAnswer(const QString &reason, EmmErrorCode &errorCode);
    // Where a board section lies: PROG_DATA_RQST and the checks of its reply. strictReply: a
    // reply other than PROG_DATA_REPLY ends the attempts at once (as a write wants).
    bool RequestIpBoardSection(EmmErrorCode &errorCode, uint16_t SectionNumber, bool strictReply, uint16_t &address,
                               uint8_t &length, QString &replyText);
    bool WriteIPBoardSection(EmmErrorCode &errorCode, uint16_t SectionNumber, const QByteArray &DataToWrite,
                             bool once);
    bool SendIpBoardCommand(EmmErrorCode &errorCode, const QByteArray &command, const QString &failureText);
    // The channel must be TCP and the panel must have an IP communicator.
    bool IpBoardReachable(EmmErrorCode &errorCode);
    bool EnsureIpBoardProgrammable(EmmErrorCode &errorCode);
    // One bootloader frame through the peripheral bridge, its answer checked.
    bool BootLoaderExchange(const QByteArray &frame, EmmErrorCode &errorCode, QByteArray &answer);
    // Closes the channel after an operation that failed or was asked to close.
    void EndOperation(bool ok, bool CloseOnTermination);
    QString Tr(const char *english) const;

    IZRMessageManagerPanel *FPanel = nullptr;
    halvec::TCommunicationChannel *FCommChnl = nullptr;
    IExchangeClock *FClock = nullptr;
    const halvec::TlanguageMngr *FLangMngr = nullptr;
    QByteArray FInstPwdForComms;
    uint8_t FNumAttempts = kDefaultNumAttempts;
    int FPauseTimeBetweenAttempts_ms = kDefaultPauseTimeBetweenAttempts_ms;
    halvec::EZrErrorMessageCode_Type FLastErrorCode = halvec::EZrErrorMessageCode_Type::emcWRONG_FRAME_START;
    halvec::SLpcGuardPatterns FLpcGuards = halvec::kLpcGuardPatterns;
};

} // namespace zrc
