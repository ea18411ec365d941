#pragma once

// The exchange engine of one panel: every request to the panel or its IP board, its answer,
// the judging of the answer, the opening and closing of the channel and the attempt loop that
// every operation runs. The operations themselves build on these.

#include "family/exchange/exchange_clock.h"
#include "family/exchange/ip_board_sections.h"
#include "family/exchange/link_options.h"
#include "family/exchange/message_manager_panel.h"
#include "family/exchange/mm_error_code.h"
#include "family/codecs/programming_pages.h"
#include "family/exchange/rt_poll_cycle.h"
#include "family/family_settings.h"

#include "platform/byte_utils.h"
#include "platform/link/lpc_bootloader.h"
#include "platform/link/palvo_message.h"
#include "platform/link/zirvander_message.h"
#include "platform/model/mcu_firmware.h"
#include "platform/model/model_types.h"
#include "platform/model/named.h"
#include "platform/version_number.h"
#include "platform/panel_enums.h"
#include "platform/user_prompt.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace halvec {
class TCommunicationChannel;
class TlanguageMngr;
} // namespace halvec

namespace zrc {

class TZRPanel;
class TZRLogicLoop;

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
    // and errorCode are those of the last attempt. While answers are in doubt (AnswersInDoubt),
    // a page read reaches the check only once two reads agree, and a page write is confirmed by
    // reading it back; a confirmation that fails asks for another attempt.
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

    // Panel check before an exchange (zr_message_manager_versions.cpp). Over TCP the IP board
    // is checked first; the versions are read, the installer code is asked on the keypad and
    // the panel verifies role, code, identity and language. True when the operation may go
    // on; a tolerated code (a differing active language, a differing identity of a panel whose
    // identity was never set) stays in errorCode.
    bool CheckPanelAndVersion(EmmErrorCode &errorCode);
    // The check before a firmware upgrade: as CheckPanelAndVersion, but a panel whose firmware
    // differs from the model's (the usual case before an upgrade) is still asked for the
    // installer code and verified for role and identity. True with mmeWRONG_FIRMWARE_VERSION
    // kept in errorCode (and the detected version in the detail) when only the version differs.
    bool CheckPanelForFirmwareUpgrade(EmmErrorCode &errorCode);

    // Versions and identity (zr_message_manager_versions.cpp).
    bool ReadVersioniFwScheda(EmmErrorCode &errorCode, bool CloseOnTermination, bool FailOnDifferentVersion);
    // The repeaters and MFI boards the panel has present; none present reads nothing and succeeds.
    bool ReadVersioniFwRepeaters(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool ReadVersioniFwMfis(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool ReadVersioniTotale(EmmErrorCode &errorCode, bool FailOnDifferentVersion);
    // The versions of the panel and of its present repeaters and MFI boards as a new list;
    // the model is not changed.
    bool SpecialReadVersioniTotale(EmmErrorCode &errorCode,
                                   std::vector<std::unique_ptr<halvec::TMcuFirmware>> &firmwaresList);
    bool ReadPanelId(EmmErrorCode &errorCode);
    bool VerifyCentrale(EmmErrorCode &errorCode, uint8_t &ActiveLangIdx, bool CloseOnTermination,
                        const QString &InInstallationPassword, bool verifypass);

    // Loop devices, zones, outputs and options (zr_message_manager_loop_zones.cpp).
    bool ReadGeneralOptionsDelays(EmmErrorCode &errorCode, int &maxAlarmDelay_s, int &investigationTime,
                                  int &systemPrealarmTime);
    bool ReadMaxZonePrealarmDelay(EmmErrorCode &errorCode, int &maxZonePrealarmTime, bool CloseOnTermination);
    // The panel programs the peripheral from the data written to it before.
    bool SendStartPeripheralProgramming(halvec::EzrPeripheral_Type peripheral, EmmErrorCode &errorCode,
                                        bool CloseOnTermination);
    // Sent once: a lost answer is never followed by a second reset.
    bool SendResetToFactoryDefault(EmmErrorCode &errorCode, bool CloseOnTermination);
    static constexpr int kPeripheralProgrammingTimeout_ms = 45000;
    // One device address (1-based) of a logic loop (0-based), or every address when 0: its
    // programming page and its labels. A read replaces the address's device with the one the
    // panel holds (or empties it); RelPhisicalLoopIdx 255 takes the physical loop the page names.
    bool ReadDispositivoLoop(uint8_t IndiceLoopLogico, uint8_t AddressDispositivo, uint8_t RelPhisicalLoopIdx,
                             EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WriteDispositivoLoop(uint8_t IndiceLoopLogico, uint8_t AddressDispositivo, uint8_t RelPhisicalLoopIdx,
                              EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                              bool SendEndWriting);
    // One zone (1-based), or every zone when 0.
    bool ReadZona(uint16_t IndiceZona, EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WriteZona(uint16_t IndiceZona, EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                   bool SendEndWriting);
    // One output slot, or slots 1 to OUTPUTS_NUM - 1 when 0; slot 0 is never moved.
    bool ReadUscita(uint8_t IndiceUscita, EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WriteUscita(uint16_t IndiceUscita, EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                     bool SendEndWriting);
    // The options page into the panel model; with FailOnMismatch only the panel's role and the
    // installer code kept for transfers are compared, and the model is left alone.
    bool ReadOpzioniCentrale(EmmErrorCode &errorCode, bool CloseOnTermination, bool FailOnMismatch);
    // Reads the panel's current page first: an access code the program does not know keeps the
    // panel's own bytes.
    bool WriteOpzioniCentrale(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                              bool SendEndWriting);

    // Clock (zr_message_manager_clock_pages.cpp).
    bool ReadDataOraCentrale(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WriteDataOraCentrale(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                              bool SendEndWriting);
    // The daylight-saving table, in two pages; a read that fails on the second page leaves
    // the first one's entries replaced.
    bool ReadTabellaOraLegale(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WriteTabellaOraLegale(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                               bool SendEndWriting);
    bool ReadSetSoglieDDM(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WriteSetSoglieDDM(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage, bool SendEndWriting);
    // A panel without a screen-saver message (the ZR640) refuses both with
    // mmeWRONG_PANEL_TYPE before anything is sent.
    bool ReadScreenSaver(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WriteScreenSaver(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage, bool SendEndWriting);

    // Languages (zr_message_manager_languages.cpp). The language files lie in the panel
    // language folder: <folder>/<idLingua>/<idLingua>_<suffix><extension>. An id or suffix that
    // would lead out of its folder, a missing file and an empty one are
    // mmeLANGUAGE_FILE_NOT_FOUND. Images that are not a whole number of pages send their last
    // page filled with 0xFF, the display and repeater images with 0; an upload stops at the
    // first piece that fails, in either mode.
    bool ReadPanelLanguagesNames(EmmErrorCode &errorCode, bool CloseOnTermination);
    // repeaters[n]: whether repeater n follows; more than the panel has is refused.
    bool SendUpdateLanguageDisplay(uint8_t languageSlot, bool panelFollows, const std::vector<bool> &repeaters,
                                   EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WriteStringheMainCtrl(uint8_t IndiceLingua, const QString &idLingua, const QString &PanelLanguageFileSuffix,
                               EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                               bool SendEndWriting);
    // TipoFile 0: the user-interface strings (.bin), 1: the help texts (.hlp).
    bool WriteStringheZr652(uint8_t TipoFile, uint8_t IndiceLingua, const QString &idLingua,
                            const QString &PanelLanguageFileSuffix, EmmErrorCode &errorCode, bool CloseOnTermination,
                            bool AsSinglePage, bool SendEndWriting);
    bool WriteStringheDisplayLCD(uint8_t IndiceLingua, const QString &idLingua, const QString &PanelLanguageFileSuffix,
                                 EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                 bool SendEndWriting);
    static constexpr int kUpdateLanguagePause_ms = 500;
    // The images as they are sent. The main controller's: the text of each .lcd line (from its
    // 7th character up to its first "|"), 0xFF up to size - 4, then the CRC-32 of the rest
    // (big-endian; the reflected CRC, or on a ZR640 the unreflected one). False when the text
    // does not fit.
    static bool MainControllerStringsImage(const QList<QByteArray> &lines, halvec::Epanel_Type panel,
                                           const halvec::TVersionNumber &mainFirmware, QByteArray &image);
    // The display file with the 32-bit sum of its bytes from 256 on, low byte first, at 16-19.
    static QByteArray DisplayStringsImage(QByteArray file);

    // Communicators (zr_message_manager_communicators.cpp).
    halvec::Epresence_Type ReadCommunicatorPresence(EmmErrorCode &errorCode,
                                                    halvec::EPanelCommunicator_Type communicator);
    // The network-panel events pages, copied to and from the caller's 64 bytes.
    bool ReadPSTNNetWorkEventsData(EmmErrorCode &errorCode, QByteArray &eventi_rete, bool CloseOnTermination);
    bool ReadIpNetWorkEventsData(EmmErrorCode &errorCode, QByteArray &eventi_Ip, bool CloseOnTermination);
    bool WritePSTNNetworkEvents(EmmErrorCode &errorCode, const QByteArray &eventi_rete, bool CloseOnTermination,
                                bool AsSinglePage, bool SendEndWriting);
    bool WriteIpNetworkEvents(EmmErrorCode &errorCode, const QByteArray &eventi_ip, bool CloseOnTermination,
                              bool AsSinglePage, bool SendEndWriting);
    // The PSTN and IP communicator pages the panel keeps. A reader replaces the model's data
    // only with a page that passed its check; a writer sends the page as a single page or as a
    // page of the open block batch (SendEndWriting closes the batch).
    bool ReadPSTNAddressBookLabels(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WritePSTNAddressBookLabels(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                    bool SendEndWriting);
    bool ReadPSTNMessagesLabels(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WritePSTNMessagesLabels(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                 bool SendEndWriting);
    bool ReadPSTNSiaCodes(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WritePSTNSiaCodes(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage, bool SendEndWriting);
    bool ReadPSTNCidCodes(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WritePSTNCidCodes(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage, bool SendEndWriting);
    bool ReadPSTNPanelEventsTargets(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WritePSTNPanelEventsTargets(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                     bool SendEndWriting);
    bool ReadPSTNPanelEventsMessages(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WritePSTNPanelEventsMessages(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                      bool SendEndWriting);
    bool ReadCommunicatorsPeriodicTestData(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WriteCommunicatorsPeriodicTestData(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                            bool SendEndWriting);
    bool ReadIPEventsData(EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WriteIPEventsData(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage, bool SendEndWriting);
    // The PSTN board's own programming block, written through the panel as eight peripheral
    // pages; the panel hands it to the board on SendStartPeripheralProgramming(ptPSTN).
    bool WritePSTNBridgedData(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                              bool SendEndWriting);
    // Reads the board's programming back section by section through the panel's bridge, with
    // the reply time-out raised for it (and put back after); the model changes only when every
    // section was read, and the bridge is closed again whenever it was opened.
    bool ReadPSTNBridgedData(EmmErrorCode &errorCode, bool CloseOnTermination);
    // One section of the PSTN board through the panel's bridge (the bridge must be open);
    // NumBytesToRead 0 takes the board's count. Leaves the channel open.
    bool ReadPSTNSectionData(EmmErrorCode &errorCode, uint16_t SectionNumber, uint8_t NumBytesToRead,
                             QByteArray &DataReceived);
    static constexpr int kBridgeReadTimeout_ms = 3500;

    // Real-time commands (zr_message_manager_realtime.cpp). Each is sent once: a lost answer
    // is never followed by a second command. pwd is the user's code.
    bool SendKeypadCommand(uint8_t CmdToSend, const QByteArray &pwd, EmmErrorCode &errorCode,
                           bool CloseOnTermination);
    // IndiceLoopLogico is sent as given: callers pass the logic loop's index + 1, the number
    // the real-time loop reads use.
    bool SendEnaDisabLoopDeviceCommand(bool enable, const QByteArray &pwd, uint8_t IndiceLoopLogico,
                                       uint8_t AddressDispositivo, uint8_t canale, EmmErrorCode &errorCode,
                                       bool CloseOnTermination);
    bool SendEnaDisabZoneCommand(bool enable, const QByteArray &pwd, uint16_t zoneIdx, EmmErrorCode &errorCode,
                                 bool CloseOnTermination);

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
    // A reset, a factory reset and a firmware upload leave the link on the board port, code and
    // key it has: they give the board nothing of the communicator's.
    bool SendResetToIpBoard(EmmErrorCode &errorCode);
    bool SendFactoryResetToIpBoard(EmmErrorCode &errorCode);
    // The commands the board's resets are written as; the program's own unless replaced. While
    // they are not confirmed, the resets, the programming write and the firmware upload are
    // refused with mmeSETTING_NOT_CONFIRMED before anything is sent.
    const SIpBoardCommands &IpBoardCommands() const { return FIpBoardCommands; }
    // False, with mmeSETTING_NOT_CONFIRMED and the reason naming the settings, while the
    // board's reset commands are not confirmed; a page asks it before any question.
    bool IpBoardCommandsConfirmed(EmmErrorCode &errorCode);
    void SetIpBoardCommands(const SIpBoardCommands &commands) { FIpBoardCommands = commands; }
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

    // The reads of the real-time poll cycle (zr_message_manager_realtime.cpp): one exchange
    // each, never repeated within the call; the decoded states go to the real-time containers
    // and, for the enabled states, to the model under its lock. A read for a zone group or a
    // logic loop the panel does not have is refused before anything is sent.
    bool ReadRtPanelStatus(EmmErrorCode &errorCode, bool CloseOnTermination) override;
    bool ReadRtZoneStatus(uint8_t zoneGroup, EmmErrorCode &errorCode, bool CloseOnTermination) override;
    bool ReadRtLogicalLoopStatus(int IndiceLoopLogico, EzrRtLoopStsParam_Type DatoRichiesto, EmmErrorCode &errorCode,
                                 bool CloseOnTermination) override;
    // The panel's log (zr_message_manager_log.cpp): Comando 0 every page up to the panel's end
    // marker, 1 the newest page, both into the panel's log; 2 the newest page into the
    // real-time log. A panel that keeps sending pages past its log's capacity ends the read
    // with mmeWRONG_DATA_RECEIVED; the entries read stay.
    bool ReadLogData(uint8_t Comando, EmmErrorCode &errorCode, bool CloseOnTermination,
                     const halvec::TProgressEvent &OnProgress) override;
    // The loop number a real-time loop read asks for on a panel model.
    static uint8_t RtLoopNumber(halvec::Epanel_Type type, int IndiceLoopLogico);
    // Entries the panel's log holds.
    static constexpr int kPanelLogCapacity = 4000;

    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    // Detail of the last failure, shown under the error text. Operations add their own words.
    QString AdditionalErrorInfo;
    // Running count of log entries while a log is read.
    int cnt = 0;

    // Serial and USB links: whether an answer of an earlier request may still be on its way
    // (a request timed out, its answer came garbled or not at all, a frame came that nothing
    // asked for, two reads of one page disagreed). The next exchange then first brings the
    // line back in step (BringAnswersInStep).
    bool AnswersMayBeOwed() const { return FOutOfStep; }
    // The lateness limit, in receive time-outs: any answer that comes at all reaches the
    // program within this many time-outs after its request left. What the line is trusted on
    // after a fault rests on it (zr_message_manager_confirm.cpp).
    static constexpr int kLatenessTimeouts = 6;
    long long LatenessLimitMs() const { return (long long)kLatenessTimeouts * FLastWindowMs; }

    // Serial and USB links: whether an answer taken since the last fault may be another
    // request's. A page answer carries no address and a write's acknowledgement no content, so
    // once an answer may still be on its way, no single answer can be trusted: every page read
    // is then taken only when two reads agree, and every page written is read back (see
    // zr_message_manager_confirm.cpp). A clean line never gets here and pays nothing.
    bool AnswersInDoubt() const { return FAnswersInDoubt; }
    // Block writes acknowledged while answers were in doubt and not yet read back; the writing
    // end that closes their batch reads them back.
    int WritesAwaitingConfirmation() const { return int(FUnconfirmedWrites.size()); }
    // While one lives (read all, send all), the doubt a fault raises lasts to its end, across
    // the closings of the channel between items. Without one, it ends when an operation closes
    // the channel at least kDoubtHoldTimeouts receive time-outs after the last fault.
    class TTransferScope
    {
    public:
        explicit TTransferScope(TZRMessageManager &mm);
        ~TTransferScope();
        TTransferScope(const TTransferScope &) = delete;
        TTransferScope &operator=(const TTransferScope &) = delete;

    private:
        TZRMessageManager &FMm;
    };
    static constexpr int kDoubtHoldTimeouts = 10;

    // Checkpoints. On a line that has shown no fault, an answer that comes twice (an adapter,
    // a board that passes frames through) lands on the next request in place of its answer,
    // and every answer after it may then land one request late: nothing in a page answer or an
    // acknowledgement tells. So the line is shown in step at checkpoints, by a check whose
    // answer no answer still owed can pass for (ShowInStep): every kCheckpointEvery requests taken
    // on trust, where the panel takes any request (never inside an open batch of block
    // writes), and before an operation reports. What was taken on trust since the last
    // checkpoint counts only once the next one passes; when the line showed a fault in
    // between, or the check fails, it is taken again, confirmed.
    static constexpr int kCheckpointEvery = 64;
    enum class ECheckpoint {
        InStep,    // the line was shown in step: what was taken since counts
        TakeAgain, // the line was not in step: the pages written since were read back (and
                   // written again where they differed); the caller takes its reads again
        Failed,    // errorCode says why: the port failed, or something taken cannot be taken again
    };
    // Whether a checkpoint is due now: something was taken on trust, no block batch is open,
    // and either kCheckpointEvery requests were taken on trust since the last one or the line
    // has shown a fault since.
    bool CheckpointDue() const;
    // Times the line was noted out of step so far: a caller that keeps what it took on trust
    // after a checkpoint passed compares it.
    unsigned OutOfStepNotes() const { return FOutOfStepNotes; }
    // Whether anything was taken on trust since the line was last shown in step.
    bool TakenOnTrust() const { return FTrustedSinceCheckpoint > 0 || !FTakenWrites.empty(); }
    ECheckpoint Checkpoint(EmmErrorCode &errorCode);
    // Reads of one page within one attempt while waiting for two in a row that agree.
    static constexpr int kMaxConfirmReads = 4;
    // Rounds of read-back and rewrite of a batch of block writes before it fails.
    static constexpr int kMaxConfirmRounds = 3;

private:
    SLinkOptions CurrentLinkOptions(ETransactionKind kind) const;
    bool SerialLink() const;
    // The links whose panel answers are kept in step (serial, USB and the IP board's pass-
    // through): on each, a frame that came unasked or a try without its own answer puts the
    // line out of step. Over TCP the board may pass a late answer on to a later connection.
    bool PanelLineKeptInStep() const;
    // The panel's answer time in force (the serial time-out through the clock) on every link:
    // a panel is as late behind the IP board as on a cable.
    int PanelWindowMs() const;
    // A page read that fits no device at its place (why says how): mmeWRONG_DATA_RECEIVED
    // saying the answers may be out of step, and the line taken as out of step. False.
    bool PageDoesNotFit(const QString &what, const QString &why, EmmErrorCode &errorCode);
    // Drops whatever comes until untilMs on the exchange clock, in receives of window ms at most.
    bool DrainUntil(long long untilMs, int window, EmmErrorCode &errorCode);
    // Notes that the line is out of step: an answer of a request already sent may still come,
    // or one came that belongs to no request. Raises the doubt too.
    void NoteOutOfStep();
    // A page answer carries no address, so a late answer cannot be told from the answer of a
    // later request of its kind. Before anything is sent while the line is out of step, the
    // line is listened to until the lateness limit has passed since the last request left,
    // everything that came dropped; then the panel's versions are asked, and their answer must
    // come alone. False, with the request not sent and the line still out of step, when that
    // answer does not come so.
    bool BringAnswersInStep(EmmErrorCode &errorCode);
    // The versions check on an open port: true when its answer is the one frame to come (the
    // line is in step). False with the code set. A checkpoint, sent while an answer of the last
    // request may still be on its way when the line is out of step (a panel or an adapter may
    // let the check's answer overtake it), also listens until quietMs after that request left.
    // The check asks what no answer still owed can pass for: the versions, unless version reads
    // may still be owed (the versions of several boards share the check's word), then the
    // panel's status, then the options page; when all three may be owed, it first listens until
    // the lateness limit has passed since the last version read, and fails on anything heard.
    bool ShowInStep(EmmErrorCode &errorCode, int quietMs = 0);
    // Whether an answer to a request of this command word may still come and pass for the
    // check's: one went out since the line was last shown in step, and after the last request of
    // another word that took an answer of its own word. The checks' own requests do not count:
    // between two checks something was taken on trust, on which a copy of a check's answer
    // would have shown.
    bool AnswerMayBeOwed(uint16_t word) const;
    // After a command's acknowledgement on a line kept in step that has shown no fault: the line
    // is shown in step (a checkpoint) before the acknowledgement counts. False, with the line
    // noted out of step, when it is not.
    bool CommandShownInStep();
    // How long after the last request a checkpoint listens: the slowest answer to a request of
    // the last request's kind in this interval and the last (of any kind, when none of its kind
    // came in the last interval, which a shift could not have touched), with a margin, within
    // the time-out the last request was given.
    int CheckpointQuietMs() const;
    // Whether bytes read while no answer was awaited hold a frame (over TCP, any byte): it came
    // when nothing was asked.
    bool FrameIn(const QByteArray &waiting) const;
    // Whether the last Send found a frame waiting (FrameIn).
    bool FrameFoundWaiting() const;
    // Before the port is closed inside an operation, and once it is opened again: what waits in
    // it is read (closing would throw it away unseen; after an open it came while nobody
    // listened), and a frame there puts the line out of step.
    void ReadWhatWaits();
    // After a request left on a link kept in step: a frame found waiting puts the line out of
    // step.
    void CheckDroppedAtSend();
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
    // Runs a real-time decoder under the model's lock; a refusal (or a decoder that throws)
    // is mmeWRONG_DATA_RECEIVED with "Page Import Failed" appended.
    bool DecodeUnderModelLock(EmmErrorCode &errorCode, const std::function<bool()> &decode);
    // The panel model's lock, held: whatever a read puts into the model (a page decoded, a
    // device placed or removed) goes in under it, since the window reads the model on the
    // main thread while a transfer runs on a worker. Held only around the change, never across
    // an exchange; an engine without a family panel gives an empty lock.
    std::unique_lock<std::mutex> LockModel() const;
    void PauseBeforeNextPoll(EmmErrorCode errorCode);
    // Closes the channel after an operation that failed or was asked to close.
    void EndOperation(bool ok, bool CloseOnTermination);
    QString Tr(const char *english) const;

    // The owner as the family's panel; null for an owner of another kind.
    TZRPanel *ZrPanel() const;
    // The operations that read or write the panel model need the family's panel: false with
    // mmeUNKNOWN_PANEL_TYPE without one.
    bool NeedZrPanel(EmmErrorCode &errorCode);
    void CloseChannel();
    // Asks for a page and hands it to take once it arrived whole: of `size` bytes and, when
    // checked, with its check byte right; otherwise the attempt fails with
    // mmeWRONG_PAGE_CHECKSUM and badPageText replaces the detail. take may refuse the page with
    // its own code. take runs under the panel model's lock (LockModel), so it decodes into the
    // model and must neither take the lock itself nor talk to the panel.
    using TPageTake = std::function<bool(const QByteArray &page, EmmErrorCode &code)>;
    bool ReadPageAttempts(EzrProgrammingPage_Type kind, uint8_t Param1, uint8_t Param2, int size, bool checked,
                          EmmErrorCode &errorCode, bool CloseOnTermination, TmmErrorCodeSet RetrySet,
                          TmmErrorCodeSet NoRetrySet, const QString &badPageText, const TPageTake &take);
    // Writes a page in the attempt loop (channel left open); a failed attempt appends failText.
    bool WritePageAttempts(EzrProgrammingPage_Type kind, uint8_t Param1, uint8_t Param2, const QByteArray &page,
                           EmmErrorCode &errorCode, bool AsSinglePage, const QString &failText);
    // The end of a write: a block write sends the writing end when asked (SendEndWriting or
    // CloseOnTermination) or when the write failed; a failing writing end fails the write and,
    // when no code was set, gives its code with prefix before its detail. The channel is then
    // closed when asked or on failure.
    bool FinishWrite(bool ok, EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                     bool SendEndWritingFlag, const QString &prefix);
    // The communicator pages: one checked 64-byte page decoded by decode, or encoded by
    // encode and written; the PSTN label blocks as three 256-byte pages.
    using TPageDecode = std::function<bool(TZRPanel &panel, const QByteArray &page)>;
    using TPageEncode = std::function<QByteArray(const TZRPanel &panel)>;
    bool ReadCommunicatorPage(EzrProgrammingPage_Type kind, const QString &readingText, const QString &readWrongText,
                              const TPageDecode &decode, EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WriteCommunicatorPage(EzrProgrammingPage_Type kind, const QString &writingText, const TPageEncode &encode,
                               EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                               bool SendEndWritingFlag);
    bool ReadPstnLabels(EzrProgrammingPage_Type kind, const QString &failText, const TPageDecode &decode,
                        EmmErrorCode &errorCode, bool CloseOnTermination);
    bool WritePstnLabels(EzrProgrammingPage_Type kind, const QString &text, const TPageEncode &encode,
                         EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage, bool SendEndWritingFlag);
    // Encodes with the model's codec; false with mmeWRONG_PANEL_TYPE and the codec's message
    // when the panel lacks what the page holds.
    bool EncodeForPanel(const TPageEncode &encode, QByteArray &page, EmmErrorCode &errorCode);
    // The writing end of one item of a block write when `end` says so (the item failed, or it
    // is the last one and the caller asked for the end): a failing end fails the item and,
    // when no code was set, gives its code with prefix before its detail. The channel stays.
    bool EndBlockItem(bool ok, EmmErrorCode &errorCode, bool AsSinglePage, bool end, const QString &prefix);
    // The page of one device address and, when the model has a device there, its labels.
    bool ReadOneLoopDevice(TZRLogicLoop &loop, int loopIdx, int address, uint8_t RelPhisicalLoopIdx,
                           EmmErrorCode &errorCode);
    bool WriteOneLoopDevice(TZRLogicLoop &loop, int loopIdx, int address, uint8_t RelPhisicalLoopIdx,
                            EmmErrorCode &errorCode, bool AsSinglePage, bool end);
    uint8_t LoopNumberOnWire(int loopIdx) const;
    // The logic loop and address checks every loop-device transfer starts with.
    TZRLogicLoop *CheckedLogicLoop(uint8_t IndiceLoopLogico, uint8_t AddressDispositivo, EmmErrorCode &errorCode);
    // The options page of the panel's model, checked; the channel as the caller asks.
    bool ReadOptionsPage(EmmErrorCode &errorCode, bool CloseOnTermination, TmmErrorCodeSet RetrySet,
                         TmmErrorCodeSet NoRetrySet, const QString &badPageText, QByteArray &page);
    int OptionsPageSize() const;
    // The keypad of the panel check: the typed code, or false when it was dismissed.
    bool AskInstallerCode(QString &code) const;
    // The output slots an output read or write covers (every one for index 0); false with the
    // code and detail set for a model of another family or a slot the panel does not have.
    bool CheckedOutputSlots(const TZRPanel &panel, uint16_t IndiceUscita, EmmErrorCode &errorCode, int &first,
                            int &last);
    // The zones a zone read or write covers (every one for index 0); false with the code and
    // detail set for a zone the panel does not have.
    bool CheckedZoneSlots(const TZRPanel &panel, uint16_t IndiceZona, EmmErrorCode &errorCode, int &first, int &last);
    // False with mmePARAMETER_OUT_OF_RANGE and the detail set when IndiceLingua is not below slotCount.
    bool CheckedLanguageSlot(uint8_t IndiceLingua, int slotCount, EmmErrorCode &errorCode);
    bool ReadBoardVersions(EmmErrorCode &errorCode, bool CloseOnTermination, bool repeaters);
    // The data of a reply to a version read; with identityOf, also the brand and model it
    // reports checked against that panel (strict: the stricter rules and texts of the list of
    // every board's firmware). False with the code and detail set on a reply it does not accept.
    bool AcceptVersionReply(bool exchanged, halvec::ZirvanderMessage *reply, EmmErrorCode &code, QByteArray &page,
                            const TZRPanel *identityOf = nullptr, bool strict = false);
    // The language file's bytes; false with mmeLANGUAGE_FILE_NOT_FOUND and label + path as the
    // detail when it cannot be had or is empty.
    bool LoadLanguageFile(const QString &idLingua, const QString &suffix, const QString &extension,
                          const QString &label, QByteArray &bytes, EmmErrorCode &errorCode);
    // Sends the image in pages of pieceSize bytes (the last one filled with fill), each page
    // built by build and addressed by Param1 and param2Of(piece).
    bool SendStringImage(EzrProgrammingPage_Type kind, uint8_t Param1, QByteArray image, int pieceSize, char fill,
                         const std::function<QByteArray(const QByteArray &, int)> &build,
                         const std::function<uint8_t(int)> &param2Of, const QString &singleText,
                         const QString &blockText, EmmErrorCode &errorCode, bool CloseOnTermination,
                         bool AsSinglePage, bool SendEndWritingFlag);

    IZRMessageManagerPanel *FPanel = nullptr;
    halvec::TCommunicationChannel *FCommChnl = nullptr;
    IExchangeClock *FClock = nullptr;
    const halvec::TlanguageMngr *FLangMngr = nullptr;
    QByteArray FInstPwdForComms;
    uint8_t FNumAttempts = kDefaultNumAttempts;
    int FPauseTimeBetweenAttempts_ms = kDefaultPauseTimeBetweenAttempts_ms;
    halvec::EZrErrorMessageCode_Type FLastErrorCode = halvec::EZrErrorMessageCode_Type::emcWRONG_FRAME_START;
    halvec::SLpcGuardPatterns FLpcGuards = ConfiguredLpcGuardPatterns();
    SIpBoardCommands FIpBoardCommands = ConfiguredIpBoardCommands();
    // An answer of a request already sent may still come (links kept in step).
    bool FOutOfStep = false;
    // Times the line was noted out of step: a try that must have run on a line in step
    // compares it before and after.
    unsigned FOutOfStepNotes = 0;
    // When the last request left, on the exchange clock.
    long long FLastSendMs = 0;

    // Confirmation of what is read and written while answers are in doubt
    // (zr_message_manager_confirm.cpp).
    struct SWrittenPage
    {
        QByteArray payload; // the write's page address and page, as sent
        long long shownMs = 0; // when a checkpoint after it passed
    };
    // A try on a serial link may have left an answer on its way.
    void RaiseDoubt();
    // An operation closed the channel: the doubt ends when no transfer scope is open and the
    // last fault is old enough.
    void EndDoubtOnClose();
    // Reads request again until two reads in a row, with no failed try between them, give the
    // same bytes, the reply held counting as the first; the reply is replaced by the agreeing
    // one. An answer accept refuses counts as a failed try. False, with the code of the last
    // try, when no two agreed.
    bool ReadUntilTwoAgree(const halvec::ZirvanderMessage &request, std::unique_ptr<halvec::ZirvanderMessage> &reply,
                           EmmErrorCode &errorCode, bool CloseOnTermination,
                           bool (*accept)(const halvec::ZirvanderMessage &) = nullptr);
    // The page read in reply, taken only once two reads in a row agree; the reply is replaced
    // by the agreeing one. False with the code set (mmeWRONG_DATA_RECEIVED when they never
    // agreed).
    bool ConfirmPageRead(const halvec::ZirvanderMessage &request, std::unique_ptr<halvec::ZirvanderMessage> &reply,
                         EmmErrorCode &errorCode, bool CloseOnTermination);
    // After an acknowledged write: a single page is read back at once, a block page is kept
    // for the writing end. False with the code set when the page differs or cannot be read back.
    bool ConfirmPageWrite(const halvec::ZirvanderMessage &request, EmmErrorCode &errorCode);
    // After an acknowledged writing end: reads back every block page kept, writes again in a
    // new batch those that differ, until all agree or the rounds run out.
    bool ConfirmBlockWrites(EmmErrorCode &errorCode);
    // The page at payload's address as the panel holds it, read while answers are in doubt.
    bool ReadBack(const QByteArray &payload, QByteArray &held, EmmErrorCode &errorCode);
    // How long after the last fault no late answer is expected any more.
    qint64 DoubtHoldMs() const;
    // Before a page that cannot be read back (the PSTN board's programming, the clock, the
    // string images): drops whatever comes until the rest of the hold since the last fault and
    // the lateness limit since the last request have passed, on the exchange clock, so that no
    // late answer can stand in for its acknowledgement. The doubt stays: what follows is
    // confirmed as before. False, with the code set, when the port fails meanwhile.
    bool SettleBeforeUnconfirmable(EmmErrorCode &errorCode);
    // A log answer taken while answers are in doubt, held against reads of the page under the
    // panel's cursor until two in a row agree; the reply is replaced by the agreeing one. False
    // with mmeWRONG_DATA_RECEIVED naming the log page when they never agree.
    bool ConfirmLogAnswer(std::unique_ptr<halvec::ZirvanderMessage> &reply, int pageNumber, EmmErrorCode &errorCode);
    // The error of a page that could not be confirmed, naming it.
    void PageNotConfirmed(const QByteArray &address, EmmErrorCode &errorCode, const char *english);
    bool FAnswersInDoubt = false;
    // While set, a page read decides what is written (a guard read, the read of a read-modify-
    // write): it is taken only once two reads in a row agree, on a clean line too.
    bool FReadDecidesWrite = false;
    bool FConfirmFailed = false;
    bool FStopAttempts = false;
    bool FConfirmingWrites = false;
    int FTransferScopes = 0;
    qint64 FLastDoubtMs = 0;
    // The receive time-out of the last exchange, as the clock gave it.
    int FLastWindowMs = 1000;
    std::vector<SWrittenPage> FUnconfirmedWrites;

    // What was taken on trust since the line was last shown in step (zr_message_manager_confirm.cpp).
    // The pages whose acknowledgement was taken on trust, in the order written.
    std::vector<SWrittenPage> FTakenWrites;
    // Those a checkpoint passed after, less than the lateness limit ago: an answer displaced by
    // a copy may still come and show that one of them was not acknowledged by its own answer.
    std::vector<SWrittenPage> FShownWrites;
    // A checkpoint passed: the writes taken on trust are kept as shown for the lateness limit.
    void WritesShownInStep();
    // Answers taken on trust, and the out-of-step notes, as of the last checkpoint.
    int FTrustedSinceCheckpoint = 0;
    // The slowest answer, in this checkpoint interval and the one before it: of every request,
    // and of each kind of request (its command word and first byte, a page's kind).
    long long FSlowestAnswerMs = 0;
    long long FSlowestBeforeMs = 0;
    std::map<uint32_t, long long> FSlowestOfKind;
    std::map<uint32_t, long long> FSlowestOfKindBefore;
    uint32_t FLastRequestKind = 0;
    // A checkpoint passed: the interval that ends becomes the one before.
    void NewCheckpointInterval();
    // The receive time-out the last request was given.
    int FLastReceiveMs = 1000;
    // Panel requests sent so far (the checks' own not counted), the number and send time of the
    // last one of each command word, and how many had been sent when nothing sent before could
    // be owed any more (a check passed, or the lateness limit was waited out).
    struct SSentOfWord
    {
        unsigned long long number = 0;
        long long ms = 0;
    };
    unsigned long long FRequestsSent = 0;
    std::map<uint16_t, SSentOfWord> FLastSentOfWord;
    unsigned long long FOwedAfter = 0;
    // The number of the last request of each command word that took an answer of its own word.
    std::map<uint16_t, unsigned long long> FLastOwnAnswer;
    unsigned FCheckpointNotes = 0;
    // A block page went out and no writing end since: the panel is in a batch.
    bool FBlockBatchOpen = false;
    // The pages written on trust since the last checkpoint, read back, and written again where
    // they differ. False with the code set when one cannot be read back or still differs.
    bool TakeWritesAgain(EmmErrorCode &errorCode);
    // After a write, a writing end or a command: the checkpoint a single page or a batch
    // ends with, when something was written on trust. False with the code set when it failed.
    bool CheckpointAfterWrites(EmmErrorCode &errorCode);
    // Before the port is closed inside a transfer after answers taken on trust: an answer still
    // on its way would be lost with the port (over TCP, with the connection), and with it what
    // shows that the answers were out of step. The line is shown in step first; when it is
    // not, it is noted out of step, and the next checkpoint takes again what was taken.
    void ShowInStepBeforeClose();

    // Outside read all, send all and a page's own read (whose checkpoints close them), the
    // window's operations run one or a few requests each, and a copy on a clean line shifts
    // their answers as it shifts a transfer's. So every answer taken on trust there is shown in
    // step before it is handed on (ExchangePanelMessage): when the versions check fails, the
    // line is out of step and the doubt path takes the answer (two reads that agree, a
    // read-back, or a command not known to be carried out). Not inside an open batch of block
    // writes (its writing end is checked), nor after the steps of a bridge or an upgrade, the
    // hand-over of a board's programming, a factory reset, a change of rate or a log page,
    // nor on the IP board's own port.
    bool AnswerOwesCheck(const halvec::ZirvanderMessage &request) const;
    // Shows the line in step after an answer that owes it; notes it out of step when it is not.
    // An answer with the same bytes as the answer of another request taken since the port was
    // opened may be a copy of it standing in for this request's own answer, which may still
    // come however quickly the panel answers the check. A page or real-time read is then read
    // again until two reads agree (FAnswerAlike; its own answer, when still on its way, makes
    // them differ); for any other request the check listens until the time-out it was given.
    void ShowAnswerInStep(const halvec::ZirvanderMessage *request = nullptr,
                          const halvec::ZirvanderMessage *reply = nullptr);
    struct STakenAnswer
    {
        QByteArray request;
        uint16_t word = 0;
        QByteArray data;
    };
    std::vector<STakenAnswer> FRecentAnswers;
    // Before an operation outside a transfer closes the port while an answer is still owed its
    // check (one taken by TransactPanelMessage alone): the line is shown in step, and when it is
    // not, the pages written are read back and the operation fails naming what cannot be
    // confirmed. False with the code set.
    bool ShowOwedInStepBeforeClose(EmmErrorCode &errorCode);
    // Answers taken on trust outside a transfer that owe a check and have not had it.
    int FOwedChecks = 0;
    // How the last exchange's own check ended: shown in step, or out of step.
    bool FAnswerShownInStep = false;
    bool FAnswerLeftStep = false;
    bool FAnswerAlike = false;
    // A read whose answer is not shown in step one by one is under way: a real-time read of the
    // poll cycle (one that leaves the port open for the next; confirmed after a fault, see
    // ReadRtZoneStatus), or the options page read to compare the panel's role and code (a panel
    // of another role does not answer the check, asked at the model's address; the page is
    // compared, never stored, and a page taken from another answer fails the comparison).
    bool FUncheckedRead = false;
    // The last request whose answer owed a check, named when it cannot be confirmed.
    QByteArray FOwedAddress;
};

} // namespace zrc
