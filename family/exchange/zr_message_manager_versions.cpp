/*
 * Checks that the connected panel matches the panel the model describes, and reads the firmware
 * versions of the panel and of its network boards. Each read sends a version request through
 * RunPanelAttempts, and AcceptVersionReply checks the reply's checksum. For the panel itself it
 * also checks the brand and model nibbles before anything is stored. ReadVersioniTotale reads the
 * panel, then its repeaters and MFIs when the panel is a network master, and closes the channel
 * once at the end. SpecialReadVersioniTotale fills a caller's list instead of the model.
 * VerifyCentrale checks the options page, and CheckPanelAndVersion chains an optional IP-board
 * test, the version read, the installer-code prompt and VerifyCentrale.
 */
#include "family/exchange/zr_message_manager.h"

#include "family/family_settings.h"
#include "family/zr_panel.h"
#include "family/zr_working_mode.h"

#include "platform/language_mngr.h"
#include "platform/link/communication_channel.h"
#include "platform/link/zirvander_requests.h"

#include <QScopeGuard>

// The panel check before an exchange, the version reads of the panel and its network boards
// and the identity check of the options page.

namespace zrc {

using halvec::EBrand_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;
using halvec::EMcuId_Type;
using halvec::ZirvanderMessage;

namespace {

// A version reply is 29 bytes. The versions sit three bytes each at offsets 1, 4, 7 and 19.
constexpr int kVersionReplySize = 29;
// Board n answers at base + n: the third repeater (n = 2) is address 19, and the first MFI is 97.
constexpr int kRepeaterAddress = 17;
constexpr int kMfiAddress = 97;
// Upper limits on the boards asked, whatever count the model reports.
constexpr int kMaxRepeaters = 8;
constexpr int kMaxMfis = 4;

// The error set that every version read in this file passes to RunPanelAttempts.
constexpr TmmErrorCodeSet kVersionRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT};
constexpr TmmErrorCodeSet kOptionsNoRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT, mmeWRONG_PANEL_NET_TYPE,
                                             mmeWRONG_INSTALLER_PASSWORD};

// The options-page fields the identity check reads: ZR640 page, 256-byte block.
struct SOptionsLayout
{
    // Byte offsets into the options page read by VerifyCentrale.
    int language;
    int role;
    int password;
};
// ZR640 page: language at 18, network role at 29, installer code at 5.
constexpr SOptionsLayout kZr640Options{18, 29, 5};
// Every other model: language at 20, role at 36, installer code at 0.
constexpr SOptionsLayout kBlockOptions{20, 36, 0};
// A second installer code at byte 120 is accepted only when byte 125 holds 2.
constexpr int kSecondPassword = 120;
constexpr int kSecondPasswordAdmission = 125;
constexpr uint8_t kSecondPasswordAdmitted = 2;
// Four bytes at 55 that ExtractCodeFromRawPanelId turns into the panel identity text.
constexpr int kRawPanelId = 55;
constexpr int kPasswordLength = 5;

// Formats three bytes from first as decimal dotted text: bytes 2, 10, 3 give "2.10.3".
QString VersionText(const QByteArray &reply, int first)
{
    return QString::number(halvec::ByteAt(reply, first)) + QLatin1Char('.') +
           QString::number(halvec::ByteAt(reply, first + 1)) + QLatin1Char('.') +
           QString::number(halvec::ByteAt(reply, first + 2));
}

// Parses VersionText's dotted form, so the TVersionNumber has the same three parts.
halvec::TVersionNumber VersionOf(const QByteArray &reply, int first)
{
    halvec::TVersionNumber version;
    version.FromString(VersionText(reply, first));
    return version;
}

// The brand nibble of the first version byte against the panel's brand; the refusal text
// when it is refused (empty for nibbles that name no brand).
bool BrandAccepted(uint8_t nibble, EBrand_Type brand, QString &refusal)
{
    // Nibble 1 is accepted for any brand. Nibbles 0, 2 and 3 are accepted only for their own
    // brand, and any other nibble is refused without setting refusal.
    switch (nibble) {
    case 0:
        refusal = QStringLiteral(" Received:[HALVEC/WQJ]");
        return brand == EBrand_Type::pbZIRVANDER;
    case 1:
        return true;
    case 2:
        refusal = QStringLiteral(" Received:[QORD/KRANTEL]");
        return brand == EBrand_Type::pbKRANTEL;
    case 3:
        refusal = QStringLiteral(" Received:[ORVANEX]");
        return brand == EBrand_Type::pbORVANEX;
    default:
        return false;
    }
}

// The model nibble against the panel's model and variant. special: the stricter rules and
// texts of the list of every board's firmware.
bool ModelAccepted(uint8_t nibble, Epanel_Type type, Epanel_Variant variant, bool special, QString &refusal)
{
    using V = Epanel_Variant;
    // Both the L and the H variant of the ZR652 count for model nibble 4.
    const bool lh652 = variant == V::pvZR652L || variant == V::pvZR652H;
    switch (nibble) {
    case 1:
        refusal = QStringLiteral(" Received:[ZR648]");
        return variant == V::pvZR648;
    case 3:
        refusal = QStringLiteral(" Received:[ZR643]");
        return variant == V::pvZR643;
    case 4:
        // special changes only the refusal text for nibbles 4 and 5, not the rule.
        refusal = special ? QStringLiteral(" Received:[ZR652]") : QStringLiteral(" Received:[ZR652-L/H(K)]");
        return type == Epanel_Type::ptZR652 && lh652;
    case 5:
        refusal = special ? QStringLiteral(" Received:[ZR652] UL") : QStringLiteral(" Received:[ZR652-HKR]");
        return type == Epanel_Type::ptZR652 && variant == V::pvZR652UL;
    case 6:
        refusal = QStringLiteral(" Received:[ZR674]");
        // Without special, any ZR674 variant passes; with it, only the L or H variant does.
        return type == Epanel_Type::ptZR674 &&
               (!special || variant == V::pvZR674L || variant == V::pvZR674H);
    case 7:
        refusal = QStringLiteral(" Received:[ZR687]");
        return type == Epanel_Type::ptZR687;
    default:
        return false;
    }
}

// The panel's variant, or pvNONE for a model that cannot tell its own.
Epanel_Variant VariantOf(const TZRPanel &panel)
{
    // PanelVariant can throw. pvNONE then matches no variant test, so nibbles 1, 3, 4, 5 and
    // strict 6 are refused, while 7 still passes.
    try {
        return panel.PanelVariant();
    } catch (...) {
        return Epanel_Variant::pvNONE;
    }
}

// A null device counts as absent. Present boards count whether or not they are enabled.
bool IsPresent(const TZRNetwork_485_Device *device)
{
    return device != nullptr && (device->Presence == halvec::Epresence_Type::prtPRESENT_AND_ENABLED ||
                                 device->Presence == halvec::Epresence_Type::prtPRESENT_NOT_ENABLED);
}

// An identity the program never set: a new installation's "0000", or "XXXX" / nothing.
bool IdentityNeverSet(const QString &panelId)
{
    return panelId.isEmpty() || panelId == QLatin1String("XXXX") || panelId == QLatin1String("0000");
}

// Detail text used when the IP board itself failed its check.
const QString kPossibleProblems = QStringLiteral("Possible problems:\r\n1. Wrong IP Board Code\r\n"
                                                 "2. Wrong IP Board Port\r\n3. IP Board is Busy");
// Detail text used when the board answered but the panel behind it timed out.
const QString kPanelBehindBoardSilent = QStringLiteral("Connection to the IP board PASSED.\r\n"
                                                       "Communication with the panel FAILED.\r\n"
                                                       "Check PCLINK connection between panel and IP Board.");

} // namespace

// Fills page with the 29 reply bytes. With identityOf null (board replies), no brand or model
// check is made. On a failed exchange or a null reply, it returns false and leaves code and
// AdditionalErrorInfo untouched. strict is passed to ModelAccepted as special.
bool TZRMessageManager::AcceptVersionReply(bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code,
                                           QByteArray &page, const TZRPanel *identityOf, bool strict)
{
    if (!exchanged || reply == nullptr)
        return false;
    if (!reply->getPageData(page, kVersionReplySize, false, false)) {
        code = mmeWRONG_PAGE_CHECKSUM;
        AdditionalErrorInfo = reply->lastError();
        return false;
    }
    if (identityOf == nullptr)
        return true;
    // The high nibble is the brand and the low nibble the model: 0x24 gives brand 2, model 4.
    const uint8_t first = halvec::ByteAt(page, 0);
    QString refusal;
    if (!BrandAccepted(first >> 4, identityOf->PanelBrand(), refusal)) {
        code = mmeWRONG_PANEL_BRAND;
        // An empty refusal keeps whatever detail text was already there.
        if (!refusal.isEmpty())
            AdditionalErrorInfo = refusal;
        return false;
    }
    // Cleared so that a brand text set by an accepted nibble 0, 2 or 3 is not reported as the
    // model refusal.
    refusal.clear();
    if (!ModelAccepted(first & 0x0F, identityOf->PanelType(), VariantOf(*identityOf), strict, refusal)) {
        code = mmeWRONG_PANEL_TYPE;
        if (!refusal.isEmpty())
            AdditionalErrorInfo = refusal;
        return false;
    }
    return true;
}

// With FailOnDifferentVersion, a panel whose main firmware differs is refused and nothing is
// stored. Otherwise the main version and the other board versions are written into the model.
bool TZRMessageManager::ReadVersioniFwScheda(EmmErrorCode &errorCode, bool CloseOnTermination,
                                             bool FailOnDifferentVersion)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    // Addressed to the panel's own address; the boards are read separately.
    const halvec::PcToZrMsgReadVer request(FPanel->PanelAddress());
    return RunPanelAttempts(
        request, errorCode, CloseOnTermination, kVersionRetry, {},
        [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code) {
            QByteArray v;
            if (!AcceptVersionReply(exchanged, reply, code, v, &panel, false))
                return false;
            const uint8_t first = halvec::ByteAt(v, 0);
            // Holds the model lock while the firmware records are read and written; it is released
            // when the lambda returns.
            const std::unique_lock<std::mutex> lock = LockModel();
            halvec::TMcuFirmware *main = panel.GetZRFirmware(EMcuId_Type::mfMAIN_CTRL);
            const halvec::TVersionNumber received = VersionOf(v, 1);
            // Only major and minor are compared, so a reply differing in the third part still
            // passes. A model with no main record always counts as different. On a match the main
            // record is left unchanged, but the other records below are still updated.
            if (FailOnDifferentVersion) {
                if (main == nullptr || main->Version().Major() != received.Major() ||
                    main->Version().Minor() != received.Minor()) {
                    code = mmeWRONG_FIRMWARE_VERSION;
                    AdditionalErrorInfo = VersionText(v, 1);
                    return false;
                }
            } else if (main != nullptr) {
                main->SetVersion(received);
            }
            // Boards the model has no firmware record for are skipped silently.
            const auto store = [&panel](EMcuId_Type mcu, const halvec::TVersionNumber &version) {
                if (halvec::TMcuFirmware *record = panel.GetZRFirmware(mcu))
                    record->SetVersion(version);
            };
            store(EMcuId_Type::mfLOOP_CTRL, VersionOf(v, 4));
            store(EMcuId_Type::mfUSER_IF, VersionOf(v, 7));
            const uint8_t model = first & 0x0F;
            // Model nibbles 4 to 7 (the ZR652, ZR674 and ZR687 codes) put the bytes at 19 into the
            // AUX record; every other nibble puts them into PSTN. Nibble 3 gives PSTN.
            store(model >= 4 && model <= 7 ? EMcuId_Type::mfAUX : EMcuId_Type::mfPSTN, VersionOf(v, 19));
            return true;
        });
}

// Reads each present repeater (or MFI) in turn, storing only the first firmware record of each. It
// stops at the first failed board, with errorCode holding that failure. With no present boards it
// returns true.
bool TZRMessageManager::ReadBoardVersions(EmmErrorCode &errorCode, bool CloseOnTermination, bool repeaters)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    const int count = repeaters ? std::min<int>(panel.Num_Repeaters(), kMaxRepeaters)
                                : std::min<int>(panel.Num_Mfis(), kMaxMfis);
    bool result = true;
    for (int n = 0; n < count && result; ++n) {
        TZRNetwork_485_Device *device = repeaters ? panel.Repeaters(n) : panel.Mfis(n);
        // Only the boards the panel reports present answer; asking an absent one would only
        // wait for its time-out and fail the whole read.
        if (!IsPresent(device))
            continue;
        const uint8_t address = static_cast<uint8_t>((repeaters ? kRepeaterAddress : kMfiAddress) + n);
        result = RunPanelAttempts(halvec::PcToZrMsgReadVer(address), errorCode, CloseOnTermination, kVersionRetry, {},
                                  [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code) {
                                      QByteArray v;
                                      // No identity argument, so board replies get only the
                                      // checksum check.
                                      if (!AcceptVersionReply(exchanged, reply, code, v))
                                          return false;
                                      const std::unique_lock<std::mutex> lock = LockModel();
                                      // A device with no firmware record is accepted but stores
                                      // nothing.
                                      if (device->FirmwareCount() > 0)
                                          device->GetFirmware(0)->SetVersion(VersionOf(v, 1));
                                      return true;
                                  });
    }
    return result;
}

bool TZRMessageManager::ReadVersioniFwRepeaters(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    return ReadBoardVersions(errorCode, CloseOnTermination, true);
}

bool TZRMessageManager::ReadVersioniFwMfis(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    return ReadBoardVersions(errorCode, CloseOnTermination, false);
}

// Every step passes false for CloseOnTermination, so the channel stays open between the reads and
// is closed once here, whatever the outcome.
bool TZRMessageManager::ReadVersioniTotale(EmmErrorCode &errorCode, bool FailOnDifferentVersion)
{
    bool ok = ReadVersioniFwScheda(errorCode, false, FailOnDifferentVersion);
    // Only a network master's boards are read; other roles stop after the panel.
    if (ok && FPanel->PanelNetworkRole() == static_cast<uint8_t>(halvec::EpanelNet_Type::pntMASTER)) {
        ok = ReadVersioniFwRepeaters(errorCode, false);
        if (ok)
            ok = ReadVersioniFwMfis(errorCode, false);
    }
    CloseChannel();
    return ok;
}

// Lists the panel's firmware, then each present repeater, then each MFI, without touching the
// model. On failure the list keeps the entries gathered before the failing read.
bool TZRMessageManager::SpecialReadVersioniTotale(EmmErrorCode &errorCode,
                                                  std::vector<std::unique_ptr<halvec::TMcuFirmware>> &firmwaresList)
{
    // Cleared up front so that a failure before any reply leaves an empty list.
    firmwaresList.clear();
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    const auto add = [&firmwaresList](const char *name, EMcuId_Type mcu, const QString &version, int index) {
        // Index -1 marks the panel's own firmware; boards get their position n.
        auto record = std::make_unique<halvec::TMcuFirmware>(QString::fromLatin1(name), nullptr, index, version);
        record->SetMcu_Id(mcu);
        firmwaresList.push_back(std::move(record));
    };
    bool ok = RunPanelAttempts(
        halvec::PcToZrMsgReadVer(FPanel->PanelAddress()), errorCode, false, kVersionRetry, {},
        [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code) {
            QByteArray v;
            if (!AcceptVersionReply(exchanged, reply, code, v, &panel, true))
                return false;
            const uint8_t first = halvec::ByteAt(v, 0);
            // Cleared again so that an accepted attempt starts from an empty list.
            firmwaresList.clear();
            // The main firmware is always listed; the others only when the model has a record for
            // them.
            add("mfMAIN_CTRL", EMcuId_Type::mfMAIN_CTRL, VersionText(v, 1), -1);
            if (panel.GetZRFirmware(EMcuId_Type::mfLOOP_CTRL))
                add("mfLOOP_CTRL", EMcuId_Type::mfLOOP_CTRL, VersionText(v, 4), -1);
            if (panel.GetZRFirmware(EMcuId_Type::mfUSER_IF))
                add("mfUSER_IF", EMcuId_Type::mfUSER_IF, VersionText(v, 7), -1);
            // Nibbles below 4 list PSTN when the model has it. Otherwise, including nibbles below
            // 4 without a PSTN record, AUX is listed if present.
            if ((first & 0x0F) < 4 && panel.GetZRFirmware(EMcuId_Type::mfPSTN))
                add("mfPSTN", EMcuId_Type::mfPSTN, VersionText(v, 19), -1);
            else if (panel.GetZRFirmware(EMcuId_Type::mfAUX))
                add("mfAUX", EMcuId_Type::mfAUX, VersionText(v, 19), -1);
            return true;
        });
    // Pass 0 reads the repeaters and pass 1 the MFIs. Any failure ends both loops.
    for (int pass = 0; pass < 2 && ok; ++pass) {
        const bool repeaters = pass == 0;
        const int count = repeaters ? std::min<int>(panel.Num_Repeaters(), kMaxRepeaters)
                                    : std::min<int>(panel.Num_Mfis(), kMaxMfis);
        for (int n = 0; n < count && ok; ++n) {
            if (!IsPresent(repeaters ? panel.Repeaters(n) : panel.Mfis(n)))
                continue;
            const uint8_t address = static_cast<uint8_t>((repeaters ? kRepeaterAddress : kMfiAddress) + n);
            ok = RunPanelAttempts(halvec::PcToZrMsgReadVer(address), errorCode, false, kVersionRetry, {},
                                  [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &code) {
                                      QByteArray v;
                                      if (!AcceptVersionReply(exchanged, reply, code, v))
                                          return false;
                                      add(repeaters ? "mfREPEATER" : "mfMFI",
                                          repeaters ? EMcuId_Type::mfREPEATER : EMcuId_Type::mfMFI,
                                          VersionText(v, 1), n);
                                      return true;
                                  });
        }
    }
    CloseChannel();
    return ok;
}

// Reads the options page and checks, in order: network role, installer code, panel identity and
// active language. ActiveLangIdx is filled from the page before any check, so the caller gets it
// even when a check fails.
bool TZRMessageManager::VerifyCentrale(EmmErrorCode &errorCode, uint8_t &ActiveLangIdx, bool CloseOnTermination,
                                       const QString &InInstallationPassword, bool verifypass)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    const bool zr640 = panel.PanelType() == Epanel_Type::ptZR640;
    const SOptionsLayout &layout = zr640 ? kZr640Options : kBlockOptions;
    const QString badPage = zr640 ? QStringLiteral("Reading General Options Page (Verify)")
                                  : QStringLiteral("Reading General Options Page  (Verify)");
    // Compared with the model's role and code, never stored: not shown in step one by one (a
    // panel of another role does not answer the check at the model's address).
    FUncheckedRead = true;
    const auto compared = qScopeGuard([this] { FUncheckedRead = false; });
    // The typed code is compared byte for byte as Latin-1 against five page bytes; an empty code
    // never matches.
    const QByteArray typed = InInstallationPassword.toLatin1();
    // Unlike the version reads, this set also holds the wrong-language error.
    const TmmErrorCodeSet noRetry = {mmeWRONG_PAGE_CHECKSUM,      mmeTIMED_OUT,
                                     mmeWRONG_PANEL_NET_TYPE,     mmeWRONG_INSTALLER_PASSWORD,
                                     mmeWRONG_ACTIVE_LANGUAGE};
    // Reads the whole options page (page 0, offset 0, OptionsPageSize bytes).
    const bool ok = ReadPageAttempts(
        EzrProgrammingPage_Type::ppPANEL_OPTIONS, 0, 0, OptionsPageSize(), true, errorCode, CloseOnTermination, {},
        noRetry, badPage, [&](const QByteArray &page, EmmErrorCode &code) {
            ActiveLangIdx = halvec::ByteAt(page, layout.language);
            const uint8_t role = halvec::ByteAt(page, layout.role);
            // The role byte must equal the model's panel address; otherwise the expected net type
            // and the read value go into the detail text.
            if (role != FPanel->PanelAddress()) {
                code = mmeWRONG_PANEL_NET_TYPE;
                AdditionalErrorInfo = QStringLiteral("Expecting :") + halvec::PanelNetTypeToText(panel.PanelNetType()) +
                                      QStringLiteral(" Read:") + QString::number(role);
                return false;
            }
            // Neither code appears in a detail text: a wrong code is reported as wrong, no more.
            if (zr640) {
                // The ZR640 always demands the code, regardless of verifypass or working mode.
                if (typed.isEmpty() || typed != page.mid(layout.password, kPasswordLength)) {
                    code = mmeWRONG_INSTALLER_PASSWORD;
                    return false;
                }
            } else if (verifypass && WorkingModeOf(&panel) == halvec::EWorkingMode::wmINSTALLER_MODE) {
                const bool first = !typed.isEmpty() && typed == page.mid(layout.password, kPasswordLength);
                const bool second = !typed.isEmpty() &&
                                    halvec::ByteAt(page, kSecondPasswordAdmission) == kSecondPasswordAdmitted &&
                                    typed == page.mid(kSecondPassword, kPasswordLength);
                if (!first && !second) {
                    code = mmeWRONG_INSTALLER_PASSWORD;
                    return false;
                }
            }
            // The identity check is skipped for the ZR640 and in production-test mode.
            if (!zr640 && !ProductionTestMode()) {
                const QString received =
                    QString::fromLatin1(halvec::THalvecPanel::ExtractCodeFromRawPanelId(page.mid(kRawPanelId, 4)));
                if (received != panel.PanelId()) {
                    code = mmeWRONG_PANEL_ID;
                    AdditionalErrorInfo = QStringLiteral("Read Panel ID is ") + received;
                    return false;
                }
            }
            // Checked last, so a caller that forgives mmeWRONG_ACTIVE_LANGUAGE knows that every
            // earlier check passed.
            if (ActiveLangIdx != panel.ActiveLanguage()) {
                code = mmeWRONG_ACTIVE_LANGUAGE;
                AdditionalErrorInfo = QStringLiteral("Active Language index is ") + QString::number(ActiveLangIdx);
                return false;
            }
            return true;
        });
    // A failure always closes the channel, even when CloseOnTermination is false.
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Shows a 5-character masked keypad. It returns false when no prompt exists or the keypad is not
// confirmed, and then leaves code untouched.
bool TZRMessageManager::AskInstallerCode(QString &code) const
{
    halvec::IUserPrompt *prompt = halvec::UserPrompt();
    if (prompt == nullptr)
        return false;
    halvec::TPasswordKeypadRequest request;
    request.Caption = Tr(halvec::EnglishText("Enter Installer Password"));
    request.EscapeLabel = Tr(halvec::EnglishText("Press ESC Key to abort"));
    request.PasswordLength = 5;
    request.PasswordChar = QLatin1Char('*');
    request.ComboVisible = false;
    if (prompt->PasswordKeypad(request) != halvec::mrOk)
        return false;
    code = request.PasswordValue;
    return true;
}

// Runs the full pre-exchange check. On TCP it first tests the link and the IP board, then reads
// all versions (failing on a different version), asks for the installer code and runs
// VerifyCentrale. A wrong language, or a wrong identity when the model's identity was never set,
// is forgiven.
bool TZRMessageManager::CheckPanelAndVersion(EmmErrorCode &errorCode)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    bool result = true;
    bool linkOk = true;
    bool boardOk = false;
    const bool tcp = FCommChnl != nullptr && FCommChnl->ChannelType() == halvec::cctTCP;
    if (tcp) {
        // Uses an already open channel, or inits when needed and opens it. The channel is closed
        // right after, whatever the result.
        linkOk = FCommChnl->isOpen() || ((FCommChnl->isInited() || FCommChnl->Init()) && FCommChnl->Open());
        FCommChnl->Close();
        if (linkOk) {
            EmmErrorCode boardCode = mmeNONE;
            // Only the board check's pass or fail is kept; its own error code is discarded.
            boardOk = VerificaProgrammabilitaSchedaIP(boardCode);
        }
    }
    if (!ReadVersioniTotale(errorCode, true)) {
        // Link up but board refused: the error becomes wrong TCP parameters. Board accepted but
        // panel timed out: the time-out code stays and only the detail text is added.
        if (tcp && linkOk && !boardOk) {
            AdditionalErrorInfo = kPossibleProblems;
            errorCode = mmeWRONG_TCP_PARAMETERS;
        } else if (tcp && linkOk && boardOk && errorCode == mmeTIMED_OUT) {
            AdditionalErrorInfo = kPanelBehindBoardSilent;
        }
        return false;
    }
    QString typed;
    if (!AskInstallerCode(typed)) {
        // Cancelling the prompt is reported as an abort, with no detail text.
        errorCode = mmeCommunication_Aborted;
        AdditionalErrorInfo.clear();
        return false;
    }
    uint8_t activeLanguage = 0;
    result = VerifyCentrale(errorCode, activeLanguage, true, typed, true);
    if (!result) {
        if (errorCode == mmeWRONG_ACTIVE_LANGUAGE)
            result = true;
        else if (errorCode == mmeWRONG_PANEL_ID && IdentityNeverSet(panel.PanelId()))
            result = true;
    }
    // A board that refused its code is named whatever the panel behind it said: the panel's
    // refusal of the installer code is no reason to hide that the link's settings are wrong.
    if (tcp && linkOk && !boardOk) {
        AdditionalErrorInfo = kPossibleProblems;
        errorCode = mmeWRONG_TCP_PARAMETERS;
        result = false;
    }
    return result;
}

// Like CheckPanelAndVersion, but a different panel firmware does not block an upgrade once the
// installer code and identity pass. It then returns true with mmeWRONG_FIRMWARE_VERSION and the
// detected version text.
bool TZRMessageManager::CheckPanelForFirmwareUpgrade(EmmErrorCode &errorCode)
{
    if (CheckPanelAndVersion(errorCode))
        return true;
    // The version check ends CheckPanelAndVersion before the installer code is asked: a panel
    // of another firmware must not be flashed on that account without its code and identity.
    if (errorCode != mmeWRONG_FIRMWARE_VERSION || !ZrPanel())
        return false;
    // Saved because VerifyCentrale overwrites AdditionalErrorInfo.
    const QString detected = AdditionalErrorInfo;
    QString typed;
    if (!AskInstallerCode(typed)) {
        errorCode = mmeCommunication_Aborted;
        AdditionalErrorInfo.clear();
        return false;
    }
    uint8_t activeLanguage = 0;
    // The same forgiveness rules as CheckPanelAndVersion: a wrong language, or a wrong identity
    // when the model's identity is unset.
    if (!VerifyCentrale(errorCode, activeLanguage, true, typed, true) && errorCode != mmeWRONG_ACTIVE_LANGUAGE &&
        !(errorCode == mmeWRONG_PANEL_ID && IdentityNeverSet(ZrPanel()->PanelId())))
        return false;
    // Restored so the caller sees that the versions differ, though the check returned true.
    errorCode = mmeWRONG_FIRMWARE_VERSION;
    AdditionalErrorInfo = detected;
    return true;
}

} // namespace zrc
