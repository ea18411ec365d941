/*
 * Moves the panel's communicator data between the panel and the TZRPanel model. This covers the
 * network and IP event pages, the PSTN SIA and Contact-ID codes, event targets and messages,
 * periodic test data, the three-page PSTN label blocks, and the PSTN board's own programming. Most
 * single pages go through ReadCommunicatorPage and WriteCommunicatorPage, which pair a page kind
 * with a codec function and turn codec exceptions into error codes. The PSTN board programming is
 * written as a block of peripheral pages. It is read back through the panel's bridge in a fixed
 * order: start the bridge, run an address lookup and an EEPROM read for each section, then stop
 * the bridge, which is sent even after a section fails. ReadCommunicatorPresence works from a bit
 * mask in the options page.
 */
#include "family/exchange/zr_message_manager.h"

#include "family/codecs/clock_test_page_codecs.h"
#include "family/codecs/communicator_page_codecs.h"
#include "family/exchange/reply_timeout_scope.h"
#include "family/zr_panel.h"

#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

// The PSTN and IP communicator pages kept by the panel, the PSTN board's own programming
// written through the panel and read back through its bridge, and which communicators are
// fitted.

namespace zrc {

using halvec::Epanel_Type;
using halvec::Epresence_Type;
using halvec::EPanelCommunicator_Type;
using halvec::ZirvanderMessage;
using Kind = EzrProgrammingPage_Type;

namespace {

// Error-code set passed to the attempt helpers with the page reads here: a wrong page checksum and
// a time-out.
constexpr TmmErrorCodeSet kPageRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT};
// Set passed to the options-page read in ReadCommunicatorPresence. It adds a wrong panel net type
// and a wrong installer password to the two page codes.
constexpr TmmErrorCodeSet kOptionsNoRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT, mmeWRONG_PANEL_NET_TYPE,
                                             mmeWRONG_INSTALLER_PASSWORD};
// Position of the communicators bit mask in a ZR640's options page.
constexpr int kZr640CommunicatorsByte = 50;
// Position of the same bit mask in the options page of every other panel type.
constexpr int kBlockCommunicatorsByte = 59;

// Shared failure text, also used by ReadIPEventsData.
const QString kNetworkEventsReading = QStringLiteral("Reading Panel Events Targets for IP Communicator");
// Shared failure text, also used by WritePSTNPanelEventsTargets even though that writes a
// different page kind.
const QString kNetworkEventsWriting = QStringLiteral("Writing Panel events Target numbers for PSTN Communicator");

// Label blocks travel as pages 1 to 3 of kBlockPageSize bytes each.
constexpr int kLabelPages = 3;
// Number of kBlockPageSize pages the PSTN board block is written as, numbered 0 up to one less
// than this.
constexpr int kPstnBoardPages = kPstnBoardBlockSize / kBlockPageSize;

// One section of PSTN board programming read back through the bridge. The table below gives the
// order in which the sections are read.
struct SBridgeSection
{
    // Section number sent in the address lookup and named in every failure text.
    uint16_t number;
    // Passed to ReadPSTNSectionData as the length to ask for. Section 101 asks for 220 bytes,
    // while section 300 asks for whatever count the board reports.
    uint8_t bytes; // 0: the board's own count
    // ReadPSTNBridgedData truncates a longer reply to this length and fails on a shorter one.
    uint8_t takes; // the bytes the model takes from its start: the options byte, a count, a
                   // target mask, a message, a Contact-ID or a SIA code, the address book
};

// In this order: the options before the play delay, which overrides them.
constexpr SBridgeSection kBridgeSections[] = {
    {300, 0, 1},     {320, 0, 1},     {321, 0, 1},     {322, 0, 1},   {323, 0, 1},    {611, 0, 4},
    {612, 0, 4},     {613, 0, 4},     {621, 0, 3},     {622, 0, 3},   {623, 0, 3},    {631, 0, 3},
    {632, 0, 3},     {633, 0, 3},     {641, 0, 2},     {642, 0, 2},   {643, 0, 2},    {101, 220, 220},
    {112, 220, 220}, {123, 200, 200}, {141, 32, 32},   {181, 160, 160},
};

} // namespace

// Returns prtNONE for several cases: no model, a ptNONE panel (which also sets
// mmeWRONG_PANEL_TYPE), a ptRESERVED panel (with no error), a failed options read, or pcNONE.
// Otherwise the answer comes from one byte of the options page.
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
    // This method has no CloseOnTermination, so the channel is closed after the read whatever it
    // gave.
    CloseChannel();
    if (!ok || communicator == EPanelCommunicator_Type::pcNONE)
        return Epresence_Type::prtNONE;
    const uint8_t bits =
        halvec::ByteAt(page, type == Epanel_Type::ptZR640 ? kZr640CommunicatorsByte : kBlockCommunicatorsByte);
    // Bit index of the presence flag: 0 for PSTN and 1 for any other communicator.
    const int present = communicator == EPanelCommunicator_Type::pcPSTN ? 0 : 1;
    if (((bits >> present) & 1) == 0)
        return Epresence_Type::prtNOT_PRESENT;
    // The enable flag sits four bits above the presence flag. With a mask of 0x13, PSTN (bits 0
    // and 4 set) is present and enabled, while the other communicator (bit 1 set, bit 5 clear) is
    // present but not enabled.
    return ((bits >> (present + 4)) & 1) != 0 ? Epresence_Type::prtPRESENT_AND_ENABLED
                                               : Epresence_Type::prtPRESENT_NOT_ENABLED;
}

// Reads the network-panels events page with its check byte tested and hands back the raw page
// without decoding it. There is no NeedZrPanel check here.
bool TZRMessageManager::ReadPSTNNetWorkEventsData(EmmErrorCode &errorCode, QByteArray &eventi_rete,
                                                  bool CloseOnTermination)
{
    errorCode = mmeNONE;
    const bool ok = ReadPageAttempts(EzrProgrammingPage_Type::ppPROGRAMMING_EVENTS_NETWORK_PANELS, 0, 0, kPageSize,
                                     true, errorCode, false, kPageRetry, {}, kNetworkEventsReading,
                                     [&eventi_rete](const QByteArray &page, EmmErrorCode &) {
                                         // The callback accepts any page, so only the attempt
                                         // helper's own checks can fail this read.
                                         eventi_rete = page;
                                         return true;
                                     });
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Reads the same page kind as the PSTN variant, through it.
bool TZRMessageManager::ReadIpNetWorkEventsData(EmmErrorCode &errorCode, QByteArray &eventi_Ip,
                                                bool CloseOnTermination)
{
    return ReadPSTNNetWorkEventsData(errorCode, eventi_Ip, CloseOnTermination);
}

// Writes a caller-supplied raw page. Anything other than exactly kPageSize bytes is rejected
// before an exchange.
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

// Writes the same page kind as the PSTN variant, through it.
bool TZRMessageManager::WriteIpNetworkEvents(EmmErrorCode &errorCode, const QByteArray &eventi_ip,
                                             bool CloseOnTermination, bool AsSinglePage, bool SendEndWriting)
{
    return WritePSTNNetworkEvents(errorCode, eventi_ip, CloseOnTermination, AsSinglePage, SendEndWriting);
}

// Runs a codec against the model and reports any std::exception as a wrong panel type, with the
// exception's text. If the codec throws, page keeps its previous contents. Each caller checks
// NeedZrPanel first, so ZrPanel() is not null here.
bool TZRMessageManager::EncodeForPanel(const TPageEncode &encode, QByteArray &page, EmmErrorCode &errorCode)
{
    try {
        page = encode(*ZrPanel());
        return true;
    } catch (const std::exception &e) {
        errorCode = mmeWRONG_PANEL_TYPE;
        AdditionalErrorInfo = QString::fromUtf8(e.what());
        return false;
    }
}

// Reads one page with its check byte tested and decodes it into the model with the given codec. A
// codec that returns false or throws makes the read fail as wrong data, with readWrongText.
bool TZRMessageManager::ReadCommunicatorPage(EzrProgrammingPage_Type kind, const QString &readingText,
                                             const QString &readWrongText, const TPageDecode &decode,
                                             EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    const bool ok = ReadPageAttempts(kind, 0, 0, kPageSize, true, errorCode, false, kPageRetry, {}, readingText,
                                     [&](const QByteArray &page, EmmErrorCode &code) {
                                         bool decoded = false;
                                         try {
                                             decoded = decode(panel, page);
                                         } catch (const std::exception &) {
                                             decoded = false;
                                         }
                                         if (!decoded) {
                                             code = mmeWRONG_DATA_RECEIVED;
                                             AdditionalErrorInfo = readWrongText;
                                         }
                                         return decoded;
                                     });
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Encodes before anything is sent, so a codec failure ends the write with no exchange and no
// FinishWrite.
bool TZRMessageManager::WriteCommunicatorPage(EzrProgrammingPage_Type kind, const QString &writingText,
                                              const TPageEncode &encode, EmmErrorCode &errorCode,
                                              bool CloseOnTermination, bool AsSinglePage, bool SendEndWritingFlag)
{
    errorCode = mmeNONE;
    AdditionalErrorInfo.clear();
    QByteArray page;
    if (!NeedZrPanel(errorCode) || !EncodeForPanel(encode, page, errorCode))
        return false;
    const bool ok = WritePageAttempts(kind, 0, 0, page, errorCode, AsSinglePage, writingText);
    return FinishWrite(ok, errorCode, CloseOnTermination, AsSinglePage, SendEndWritingFlag,
                       writingText + QLatin1Char(' '));
}

// Reads a label block as pages 1 to 3 with read-parameter requests and appends each reply's raw
// data in page order. The joined block is decoded under the model lock, and a failure at any step
// stops the later pages.
bool TZRMessageManager::ReadPstnLabels(EzrProgrammingPage_Type kind, const QString &failText,
                                       const TPageDecode &decode, EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    AdditionalErrorInfo.clear();
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    QByteArray block;
    bool ok = true;
    for (int page = 1; ok && page <= kLabelPages; ++page) {
        const halvec::PcToZrMsgReadParameter request(static_cast<uint8_t>(kind), static_cast<uint8_t>(page), 0);
        ok = RunPanelAttempts(request, errorCode, false, kPageRetry, {},
                              [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code) {
                                  if (!exchanged || reply == nullptr)
                                      return false;
                                  // The pages carry no check byte; each must at least be whole, so
                                  // that no label is read shifted.
                                  const QByteArray data = reply->fieldZrData();
                                  if (data.size() != kBlockPageSize) {
                                      code = mmeWRONG_DATA_RECEIVED;
                                      AdditionalErrorInfo = failText;
                                      return false;
                                  }
                                  // Only an accepted page is appended, so a failed attempt adds
                                  // nothing to the block.
                                  block.append(data);
                                  return true;
                              });
    }
    // Three whole pages must also add up to the block size the decoder is given.
    if (ok && block.size() != kPstnLabelsBlockSize) {
        errorCode = mmeWRONG_DATA_RECEIVED;
        AdditionalErrorInfo = failText;
        ok = false;
    }
    if (ok) {
        bool decoded = false;
        try {
            // The lock is scoped to the try block, so it is released even when the codec throws.
            const std::unique_lock<std::mutex> lock = LockModel();
            decoded = decode(panel, block);
        } catch (const std::exception &) {
            decoded = false;
        }
        if (!decoded) {
            errorCode = mmeWRONG_DATA_RECEIVED;
            AdditionalErrorInfo = failText;
            ok = false;
        }
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Encodes the label block, checks it is exactly kPstnLabelsBlockSize, and writes it in three
// slices. Page 2, for example, is bytes kBlockPageSize to 2*kBlockPageSize-1.
bool TZRMessageManager::WritePstnLabels(EzrProgrammingPage_Type kind, const QString &text, const TPageEncode &encode,
                                        EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                        bool SendEndWritingFlag)
{
    errorCode = mmeNONE;
    AdditionalErrorInfo.clear();
    QByteArray block;
    if (!NeedZrPanel(errorCode) || !EncodeForPanel(encode, block, errorCode))
        return false;
    if (block.size() != kPstnLabelsBlockSize) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = text;
        return false;
    }
    bool ok = true;
    for (int page = 1; ok && page <= kLabelPages; ++page) {
        // In block mode the text reads "...page 2 of 3". In single-page mode the word "page " is
        // left out.
        const QString failText = text + (AsSinglePage ? QString() : QStringLiteral("page ")) +
                                 QString::number(page) + QStringLiteral(" of 3");
        ok = WritePageAttempts(kind, static_cast<uint8_t>(page), 0, block.mid((page - 1) * kBlockPageSize, kBlockPageSize),
                               errorCode, AsSinglePage, failText);
    }
    return FinishWrite(ok, errorCode, CloseOnTermination, AsSinglePage, SendEndWritingFlag, text);
}

bool TZRMessageManager::ReadPSTNAddressBookLabels(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    return ReadPstnLabels(Kind::ppLABELS_ADDRESS_BOOK_PSTN,
                          QStringLiteral("Reading PSTN Communicator Address Book Labels"),
                          DecodePstnAddressBookLabels, errorCode, CloseOnTermination);
}

bool TZRMessageManager::WritePSTNAddressBookLabels(EmmErrorCode &errorCode, bool CloseOnTermination,
                                                   bool AsSinglePage, bool SendEndWriting)
{
    return WritePstnLabels(Kind::ppLABELS_ADDRESS_BOOK_PSTN,
                           QStringLiteral("Writing PSTN Communicator Address Book Labels "),
                           EncodePstnAddressBookLabels, errorCode, CloseOnTermination, AsSinglePage, SendEndWriting);
}

bool TZRMessageManager::ReadPSTNMessagesLabels(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    // Unlike the address-book read, this failure text ends in "page".
    return ReadPstnLabels(Kind::ppLABELS_MESSAGES_PSTN, QStringLiteral("Reading PSTN Communicator Messages Labels page"),
                          DecodePstnMessageLabels, errorCode, CloseOnTermination);
}

bool TZRMessageManager::WritePSTNMessagesLabels(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                                bool SendEndWriting)
{
    return WritePstnLabels(Kind::ppLABELS_MESSAGES_PSTN, QStringLiteral("Writing PSTN Communicator Messages Labels "),
                           EncodePstnMessageLabels, errorCode, CloseOnTermination, AsSinglePage, SendEndWriting);
}

bool TZRMessageManager::ReadPSTNSiaCodes(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    return ReadCommunicatorPage(Kind::ppEVENT_CODE_SIA,
                                QStringLiteral("Reading Panel Events Sia Codes for PSTN Communicator "),
                                QStringLiteral("Read wrong Sia Codes for PSTN Communicator"), DecodeSiaCodesPage,
                                errorCode, CloseOnTermination);
}

bool TZRMessageManager::WritePSTNSiaCodes(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                          bool SendEndWriting)
{
    return WriteCommunicatorPage(Kind::ppEVENT_CODE_SIA,
                                 QStringLiteral("Writing Panel Events SIA Codes for PSTN Communicator"),
                                 EncodeSiaCodesPage, errorCode, CloseOnTermination, AsSinglePage, SendEndWriting);
}

bool TZRMessageManager::ReadPSTNCidCodes(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    return ReadCommunicatorPage(Kind::ppEVENT_CODE_CID,
                                QStringLiteral("Reading Panel Events C-ID Codes for PSTN Communicator "),
                                QStringLiteral("Read wrong C-ID Codes for PSTN Communicator"), DecodeCidCodesPage,
                                errorCode, CloseOnTermination);
}

bool TZRMessageManager::WritePSTNCidCodes(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                          bool SendEndWriting)
{
    return WriteCommunicatorPage(Kind::ppEVENT_CODE_CID,
                                 QStringLiteral("Writing Panel Events C-ID Codes for PSTN Communicator"),
                                 EncodeCidCodesPage, errorCode, CloseOnTermination, AsSinglePage, SendEndWriting);
}

bool TZRMessageManager::ReadPSTNPanelEventsTargets(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    return ReadCommunicatorPage(Kind::ppPHONE_NUM_PANEL_EVENTS,
                                QStringLiteral("Reading Panel events Target numbers for PSTN Communicator "),
                                QStringLiteral("Read wrong Panel events Target numbers for PSTN Communicator"),
                                DecodePstnEventTargetsPage, errorCode, CloseOnTermination);
}

bool TZRMessageManager::WritePSTNPanelEventsTargets(EmmErrorCode &errorCode, bool CloseOnTermination,
                                                    bool AsSinglePage, bool SendEndWriting)
{
    // Reuses the network-events write text.
    return WriteCommunicatorPage(Kind::ppPHONE_NUM_PANEL_EVENTS, kNetworkEventsWriting, EncodePstnEventTargetsPage,
                                 errorCode, CloseOnTermination, AsSinglePage, SendEndWriting);
}

bool TZRMessageManager::ReadPSTNPanelEventsMessages(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    return ReadCommunicatorPage(Kind::ppMESSAGES_PANEL_EVENTS,
                                QStringLiteral("Reading Panel events Voice messages for PSTN Communicator "),
                                QStringLiteral("Read wrong Panel events Voice messages for PSTN Communicator"),
                                DecodePstnEventMessagesPage, errorCode, CloseOnTermination);
}

bool TZRMessageManager::WritePSTNPanelEventsMessages(EmmErrorCode &errorCode, bool CloseOnTermination,
                                                     bool AsSinglePage, bool SendEndWriting)
{
    return WriteCommunicatorPage(Kind::ppMESSAGES_PANEL_EVENTS,
                                 QStringLiteral("Writing Panel events Voice messages for PSTN Communicator"),
                                 EncodePstnEventMessagesPage, errorCode, CloseOnTermination, AsSinglePage,
                                 SendEndWriting);
}

bool TZRMessageManager::ReadCommunicatorsPeriodicTestData(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    return ReadCommunicatorPage(Kind::ppDATE_TIME_PERIOD_OF_PERIODIC_TEST,
                                QStringLiteral("Reading Periodic test Data for Communicators "),
                                QStringLiteral("Read wrong Periodic test Data from panel"), DecodePeriodicTestPage,
                                errorCode, CloseOnTermination);
}

bool TZRMessageManager::WriteCommunicatorsPeriodicTestData(EmmErrorCode &errorCode, bool CloseOnTermination,
                                                           bool AsSinglePage, bool SendEndWriting)
{
    return WriteCommunicatorPage(Kind::ppDATE_TIME_PERIOD_OF_PERIODIC_TEST,
                                 QStringLiteral("Writing Periodic Test Data for Communicators"),
                                 EncodePeriodicTestPage, errorCode, CloseOnTermination, AsSinglePage, SendEndWriting);
}

bool TZRMessageManager::ReadIPEventsData(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    // Reuses the network-events read text for the IP events page.
    return ReadCommunicatorPage(Kind::ppIP_COMMUNICATOR_EVENTS, kNetworkEventsReading,
                                QStringLiteral("Read wrong Panel Events Targets for IP Communicator"),
                                DecodeIpEventsPage, errorCode, CloseOnTermination);
}

bool TZRMessageManager::WriteIPEventsData(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                          bool SendEndWriting)
{
    return WriteCommunicatorPage(Kind::ppIP_COMMUNICATOR_EVENTS,
                                 QStringLiteral("Writing Panel events Target Receivers for IP Communicator"),
                                 EncodeIpEventsPage, errorCode, CloseOnTermination, AsSinglePage, SendEndWriting);
}

// Encodes the whole PSTN board block and writes it as peripheral pages 0 onward under
// kPstnPeripheralIndex. Writing stops at the first failed page.
bool TZRMessageManager::WritePSTNBridgedData(EmmErrorCode &errorCode, bool CloseOnTermination, bool AsSinglePage,
                                             bool SendEndWriting)
{
    errorCode = mmeNONE;
    AdditionalErrorInfo.clear();
    QByteArray block;
    if (!NeedZrPanel(errorCode) || !EncodeForPanel(EncodePstnBoardBlock, block, errorCode))
        return false;
    bool ok = true;
    for (int page = 0; ok && page < kPstnBoardPages; ++page) {
        // The tag "(s)" or "(b)" shows whether the page went single or in block mode.
        const QString failText =
            QStringLiteral("Writing Internal Programming for PSTN Communicator Page ") +
            (AsSinglePage ? QStringLiteral("(s)") : QStringLiteral("(b)")) + QString::number(page);
        ok = WritePageAttempts(Kind::ppPERIPHERAL, kPstnPeripheralIndex, static_cast<uint8_t>(page),
                               block.mid(page * kBlockPageSize, kBlockPageSize), errorCode, AsSinglePage, failText);
    }
    return FinishWrite(ok, errorCode, CloseOnTermination, AsSinglePage, SendEndWriting,
                       QStringLiteral("Write Internal Programming for PSTN Communicator "));
}

bool TZRMessageManager::ReadPSTNBridgedData(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    AdditionalErrorInfo.clear();
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    // The bridge read needs a PSTN communicator in the model. Without one it fails before anything
    // is sent.
    if (panel.CommunicatorPSTN() == nullptr) {
        errorCode = mmeWRONG_PANEL_TYPE;
        AdditionalErrorInfo = QStringLiteral("No PSTN communicator on this panel.");
        return false;
    }
    // The same peripheral number opens and closes the bridge.
    const auto peripheral = static_cast<uint8_t>(halvec::EzrPeripheral_Type::ptPSTN);
    bool ok = false;
    {
        // The board answers through the panel, slowly; the usual time-out comes back however
        // the read ends.
        const TReplyTimeoutScope timeout(FCommChnl, kBridgeReadTimeout_ms);
        // Each attempt runs the whole sequence again, from starting the bridge through stopping
        // it, so a retried attempt never resumes halfway.
        ok = RunAttempts(true, errorCode, kPageRetry, {}, [&]() {
            // Cleared on each attempt so a previous attempt's detail does not survive into this
            // one.
            AdditionalErrorInfo.clear();
            const halvec::PcToZrMsgStartBridgeRead start(peripheral);
            std::unique_ptr<ZirvanderMessage> reply;
            if (!ExchangePanelMessage(start, reply, errorCode, false))
                return false;
            // Section numbers with their bytes, in table order, handed to the decoder all at once.
            std::vector<std::pair<uint16_t, QByteArray>> sections;
            bool read = true;
            for (const SBridgeSection &section : kBridgeSections) {
                QByteArray data;
                if (!ReadPSTNSectionData(errorCode, section.number, section.bytes, data)) {
                    AdditionalErrorInfo = QStringLiteral("Read Fail on Section ") + QString::number(section.number);
                    read = false;
                    break;
                }
                // A longer section gives what the model takes from its start; a shorter one
                // cannot give it, and fails the read rather than be dropped.
                if (data.size() < section.takes) {
                    errorCode = mmeWRONG_DATA_RECEIVED;
                    AdditionalErrorInfo = QStringLiteral("Read Fail on Section ") + QString::number(section.number) +
                                          QStringLiteral(": ") + QString::number(data.size()) +
                                          QStringLiteral(" bytes where ") + QString::number(section.takes) +
                                          QStringLiteral(" were expected");
                    read = false;
                    break;
                }
                // For example, section 611 keeps the first 4 bytes of a 6-byte reply, while a
                // 3-byte reply already failed above.
                data.truncate(section.takes);
                sections.emplace_back(section.number, data);
            }
            bool decoded = false;
            if (read) {
                const std::unique_lock<std::mutex> lock = LockModel();
                decoded = DecodePstnBoardSections(panel, sections);
            }
            if (read && !decoded) {
                errorCode = mmeWRONG_DATA_RECEIVED;
                // The decoder does not name a failing section, so the first section in the table
                // (300) is reported.
                AdditionalErrorInfo = QStringLiteral("Read Fail on Section ") + QString::number(sections.front().first);
                read = false;
            }
            // The bridge is closed again whatever the sections gave; its own failure is told
            // only when nothing failed before it.
            EmmErrorCode stopCode = mmeNONE;
            // stopCode is kept apart from errorCode, so the stop exchange cannot overwrite the
            // code of an earlier section failure.
            const halvec::PcToZrMsgStopBridgeRead stop(peripheral);
            // Saved so that the section's detail can be put back once the stop exchange has run.
            const QString detail = AdditionalErrorInfo;
            const bool stopped = RunPanelAttempts(stop, stopCode, false, kPageRetry, {});
            if (!stopped && read) {
                errorCode = stopCode;
                AdditionalErrorInfo = QStringLiteral("Stop Bridge mode request failed");
            } else {
                AdditionalErrorInfo = detail;
            }
            // The attempt succeeds only when every section was read and decoded and the bridge was
            // stopped.
            return read && stopped;
        });
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Reads one section in two steps. First a bridged request asks the board where the section lives
// (data type, EEPROM address, byte count). Then an EEPROM read fetches that many bytes from that
// address. Both steps repeat together under the outer RunAttempts.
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
        // A reply of another message class counts as not located and is reported as wrong data.
        const auto *answer = dynamic_cast<const halvec::ZrToPcMsgPacketBridgeRead *>(reply.get());
        located = answer != nullptr && answer->GetPstnCmdProgDataResponse(SectionNumber, dataType, address, count);
        if (!located) {
            errorCode = mmeWRONG_DATA_RECEIVED;
            AdditionalErrorInfo =
                QStringLiteral("Read wrong Bridged message received PSTN Programming Data Response for Section ") +
                section;
            return false;
        }
        // A nonzero table length overrides the board's count. Section 123 asks for 200 bytes
        // whatever count comes back, while section 300 (length 0) asks for the board's count.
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
                // DataReceived is set only from a reply that matches both the address and the
                // asked length.
                DataReceived = bytes;
                return true;
            });
    };
    // Both code sets are empty here, unlike the inner EEPROM read, which gets the page set.
    return RunAttempts(true, errorCode, {}, {}, readSection);
}

} // namespace zrc
