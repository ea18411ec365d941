/*
 * Builds the panel's language images and sends them, reads the names and the active language of
 * the panel's language slots, and switches the language that the panel and its repeaters show.
 * Each Write method checks for a panel, checks the slot, and loads a file from the language folder
 * through LoadLanguageFile. It then shapes the file into an image and hands it to SendStringImage,
 * which cuts it into pieces and writes them one by one. ReadPanelLanguagesNames and
 * SendUpdateLanguageDisplay both use the active-language byte of the general options page, at an
 * offset that depends on the panel type.
 */
#include "family/exchange/zr_message_manager.h"

#include "family/codecs/string_page_codecs.h"
#include "family/family_settings.h"
#include "family/zr_panel.h"

#include "platform/link/crc32.h"
#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"

#include <QFile>
#include <QScopedValueRollback>

#include <algorithm>
#include <mutex>

// The panel's display languages: their names, the active one, the uploads of the language
// images and the switch of the language the panel and its repeaters show.

namespace zrc {

using halvec::Epanel_Type;
using halvec::ZirvanderMessage;

namespace {

// Retry set given to the page reads and to the update request below: only a wrong page checksum or
// a timeout leads to another attempt.
constexpr TmmErrorCodeSet kPageRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT};
constexpr int kLanguageNameLength = 16;
// Offset of the active-language byte in the general options page: 18 on a ZR640 and 20 on other
// panels. The read and the write use the same offset.
constexpr int kZr640ActiveLanguage = 18;
constexpr int kBlockActiveLanguage = 20;
constexpr int kLargeImageSize = 32768;
// Image size used for a ZR640 whose main controller firmware is older than major version 3. Every
// other case uses kLargeImageSize.
constexpr int kOldZr640ImageSize = 8096;
constexpr int kCrcSize = 4;
constexpr int kLcdTextStart = 6;
constexpr int kDisplaySumAt = 16;
// The display checksum adds the bytes from offset 256 to the end and is stored at offsets 16 to
// 19. Because those offsets lie outside the summed range, writing the sum does not change it.
constexpr int kDisplaySumFrom = 256;
constexpr int kMaxDisplayStringsPages = 256;
// Repeater n, counted from 0, is addressed as 17 + n. For example, repeater 2 is addressed as 19.
constexpr uint8_t kFirstRepeaterAddress = 17;
constexpr uint32_t kMpeg2Polynomial = 0x04C11DB7;

// The name in a language folder's place must stay a single folder or file name: no path
// separators, no "." or "..", nothing that makes the path leave the language folder.
bool SafeFileNamePart(const QString &part)
{
    // An empty part would leave the path naming the folder itself, and "." or ".." would name the
    // folder or its parent.
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        return false;
    // Besides both kinds of slash and the drive colon, any control character below 0x20 is
    // refused.
    for (const QChar c : part)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    return true;
}

// Takes at most the first 16 bytes and trims bytes up to 0x20 from both ends, so NUL padding and
// spaces both go. For example, "  English" followed by NULs gives "English". A shorter reply is
// used whole.
QString LanguageName(const QByteArray &data)
{
    QByteArray name = data.left(kLanguageNameLength);
    int begin = 0;
    int end = int(name.size());
    while (begin < end && uint8_t(name.at(begin)) <= 0x20)
        ++begin;
    while (end > begin && uint8_t(name.at(end - 1)) <= 0x20)
        --end;
    return QString::fromLatin1(name.mid(begin, end - begin));
}

} // namespace

// Keeps, from each line, the text between column 6 and the first '|'. A line whose bar is missing,
// or at or before column 6, adds nothing. For example, "ABCDEFHello|x" has its bar at 11 and gives
// "Hello". The text is padded with 0xFF to the image size minus 4, and a 4-byte CRC follows. The
// method fails only when the text is too long.
bool TZRMessageManager::MainControllerStringsImage(const QList<QByteArray> &lines, Epanel_Type panel,
                                                   const halvec::TVersionNumber &mainFirmware, QByteArray &image)
{
    const bool zr640 = panel == Epanel_Type::ptZR640;
    const int size = zr640 && mainFirmware.Major() < 3 ? kOldZr640ImageSize : kLargeImageSize;
    QByteArray text;
    for (const QByteArray &line : lines) {
        const qsizetype bar = line.indexOf('|');
        if (bar > kLcdTextStart)
            text.append(line.mid(kLcdTextStart, bar - kLcdTextStart));
    }
    // The text must leave room for the CRC. With the large image this allows at most 32764 bytes
    // of text.
    if (text.size() > size - kCrcSize)
        return false;
    text.append(QByteArray(size - kCrcSize - text.size(), char(0xFF)));
    uint32_t crc = 0;
    // A ZR640 takes a most-significant-bit-first CRC started from all ones, using the named
    // polynomial. Other panels take Crc32OfString.
    if (zr640)
        halvec::CrcMsbFirst(text, 0xFFFFFFFFu, kMpeg2Polynomial, crc);
    else
        crc = halvec::Crc32OfString(text);
    // The CRC is appended with its most significant byte first.
    for (int shift = 24; shift >= 0; shift -= 8)
        text.append(char((crc >> shift) & 0xFF));
    image = text;
    return true;
}

// The file is taken by value, and the image returned is that copy with its checksum written in. A
// file shorter than 20 bytes is first padded with 0xFF so that the checksum slot exists. For
// example, a 258-byte file holding 0x01 and 0x02 at offsets 256 and 257 gets the sum 3, and bytes
// 16 to 19 become 03 00 00 00. A file of 256 bytes or fewer gets the sum 0.
QByteArray TZRMessageManager::DisplayStringsImage(QByteArray file)
{
    if (file.size() < kDisplaySumAt + 4)
        file.append(QByteArray(kDisplaySumAt + 4 - file.size(), char(0xFF)));
    uint32_t sum = 0;
    for (qsizetype i = kDisplaySumFrom; i < file.size(); ++i)
        sum += uint8_t(file.at(i));
    for (int b = 0; b < 4; ++b)
        file[kDisplaySumAt + b] = char((sum >> (8 * b)) & 0xFF);
    return file;
}

// Builds the path as folder + id + "/" + id + "_" + suffix + extension. For example, id "ENG",
// suffix "A" and extension ".lcd" give "ENG/ENG_A.lcd" under the language folder. A file that
// cannot be opened and an empty file are both reported as not found, and bytes stays empty on
// every failure.
bool TZRMessageManager::LoadLanguageFile(const QString &idLingua, const QString &suffix, const QString &extension,
                                         const QString &label, QByteArray &bytes, EmmErrorCode &errorCode)
{
    bytes.clear();
    if (!SafeFileNamePart(idLingua) || !SafeFileNamePart(suffix)) {
        errorCode = mmeLANGUAGE_FILE_NOT_FOUND;
        AdditionalErrorInfo = label + QStringLiteral("not a language of the language folder");
        return false;
    }
    const QString path =
        PanelLanguageFolder() + idLingua + QLatin1Char('/') + idLingua + QLatin1Char('_') + suffix + extension;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (bytes.isEmpty()) {
        errorCode = mmeLANGUAGE_FILE_NOT_FOUND;
        AdditionalErrorInfo = label + path;
        return false;
    }
    return true;
}

// Pads the image to whole pieces and writes each piece through WritePageAttempts. The payload
// comes from build(image, i) and the second parameter from param2Of(i). The loop stops at the
// first failure. For example, 1000 bytes in 256-byte pieces gain 24 fill bytes and go out as 4
// pieces.
bool TZRMessageManager::SendStringImage(EzrProgrammingPage_Type kind, uint8_t Param1, QByteArray image, int pieceSize,
                                        char fill,
                                        const std::function<QByteArray(const QByteArray &, int)> &build,
                                        const std::function<uint8_t(int)> &param2Of, const QString &singleText,
                                        const QString &blockText, EmmErrorCode &errorCode, bool CloseOnTermination,
                                        bool AsSinglePage, bool SendEndWritingFlag)
{
    // A last partial piece goes out whole, filled as the image's kind wants.
    const qsizetype tail = image.size() % pieceSize;
    // An empty image still sends one piece made only of fill bytes.
    if (tail != 0 || image.isEmpty())
        image.append(QByteArray(pieceSize - tail, fill));
    const int pieces = int(image.size() / pieceSize);
    bool ok = true;
    for (int i = 0; i < pieces && ok; ++i) {
        ok = WritePageAttempts(kind, Param1, param2Of(i), build(image, i), errorCode, AsSinglePage,
                               (AsSinglePage ? singleText : blockText) + QString::number(i));
        // EndBlockItem is told to end the block when a piece fails, or at the last piece when an
        // end-of-writing flag or a close was asked for.
        ok = EndBlockItem(ok, errorCode, AsSinglePage, !ok || (i == pieces - 1 && (SendEndWritingFlag || CloseOnTermination)),
                          blockText);
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Reads the main controller strings page of each slot in turn, passing the slot as the first
// parameter, and takes the slot's name from the answer. It then reads the general options page for
// the active language. The panel model changes only when every read succeeds, so a failed read
// leaves the earlier names and index in place.
bool TZRMessageManager::ReadPanelLanguagesNames(EmmErrorCode &errorCode, bool CloseOnTermination)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    QStringList names;
    bool ok = true;
    for (int n = 0; n < panel.NUM_LANGUAGES() && ok; ++n) {
        const halvec::PcToZrMsgReadParameter request(
            static_cast<uint8_t>(EzrProgrammingPage_Type::ppSTRINGS_MAIN_CTRLR), uint8_t(n), 0);
        ok = RunPanelAttempts(request, errorCode, false, kPageRetry, {},
                              [&](bool exchanged, ZirvanderMessage *reply, EmmErrorCode &) {
                                  // A missing reply is returned as a failed attempt, so
                                  // RunPanelAttempts can retry it under kPageRetry.
                                  if (!exchanged || reply == nullptr)
                                      return false;
                                  names << LanguageName(reply->fieldZrData());
                                  return true;
                              });
    }
    QByteArray options;
    if (ok)
        ok = ReadOptionsPage(errorCode, false, kPageRetry, {},
                             QStringLiteral("Reading Active Language from General Options Page"), options);
    if (ok) {
        // Both change together, so the list never names languages of one read and the active
        // index of another.
        const std::unique_lock<std::mutex> lock = LockModel();
        panel.Languages() = names;
        panel.SetActiveLanguage(halvec::ByteAt(
            options, panel.PanelType() == Epanel_Type::ptZR640 ? kZr640ActiveLanguage : kBlockActiveLanguage));
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

bool TZRMessageManager::SendUpdateLanguageDisplay(uint8_t languageSlot, bool panelFollows,
                                                  const std::vector<bool> &repeaters, EmmErrorCode &errorCode,
                                                  bool CloseOnTermination)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    // A repeater list longer than the panel's repeater count is refused. The message then names
    // the list's length rather than a single repeater.
    if (languageSlot >= panel.NUM_LANGUAGES() || repeaters.size() > panel.Num_Repeaters()) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = languageSlot >= panel.NUM_LANGUAGES()
                                  ? QStringLiteral("Language [") + QString::number(languageSlot) +
                                        QStringLiteral("] not available on this panel.")
                                  : QStringLiteral("Repeater [") + QString::number(repeaters.size()) +
                                        QStringLiteral("] not available on this panel.");
        return false;
    }
    bool ok = true;
    if (panelFollows) {
        // The page read goes back whole with one byte changed: it is taken only once two reads
        // agree, so that no other page's answer is written over the options.
        QByteArray page;
        {
            // The rollback puts back the previous value of FReadDecidesWrite when this block ends,
            // so only this read runs with the flag set.
            const QScopedValueRollback<bool> deciding(FReadDecidesWrite, true);
            ok = ReadOptionsPage(errorCode, false, kPageRetry, {},
                                 QStringLiteral("Reading Active language from Panel General Options Page"), page);
        }
        // On a checksum error, the detail already set by the read is kept.
        if (!ok && errorCode != mmeWRONG_PAGE_CHECKSUM)
            AdditionalErrorInfo = QStringLiteral("Reading Active language from Panel General Options Page");
        if (ok) {
            page[panel.PanelType() == Epanel_Type::ptZR640 ? kZr640ActiveLanguage : kBlockActiveLanguage] =
                char(languageSlot);
            // The options page is written back as a single page with both parameters 0.
            ok = WritePageAttempts(EzrProgrammingPage_Type::ppPANEL_OPTIONS, 0, 0, page, errorCode, true, QString());
            if (!ok)
                AdditionalErrorInfo = QStringLiteral("Writing Active language to Panel General Options Page");
            // A single page like any other: it ends with a checkpoint when it was taken on
            // trust, and counts among the pages written within the lateness limit.
            ok = EndBlockItem(ok, errorCode, true, true, QString());
        }
    }
    if (ok) {
        // The pause and the update request run only when the panel step succeeded or was not asked
        // for.
        Clock().Sleep(kUpdateLanguagePause_ms);
        QByteArray repeaterBytes;
        for (size_t n = 0; n < repeaters.size(); ++n)
            repeaterBytes.append(char(repeaters[n] ? kFirstRepeaterAddress + n : 0));
        const halvec::PcToZrMsgUpdateLanguageDisplay request(
            languageSlot, panelFollows ? FPanel->PanelAddress() : uint8_t(0), repeaterBytes);
        ok = RunPanelAttempts(request, errorCode, false, kPageRetry, {},
                              [&](bool exchanged, ZirvanderMessage *, EmmErrorCode &) {
                                  if (!exchanged)
                                      AdditionalErrorInfo = QStringLiteral("Sending Update Language Display");
                                  return exchanged;
                              });
    }
    if (CloseOnTermination || !ok)
        CloseChannel();
    return ok;
}

// Valid slots run from 0 to slotCount - 1. On any other value the error code and the detail are
// set and false is returned.
bool TZRMessageManager::CheckedLanguageSlot(uint8_t IndiceLingua, int slotCount, EmmErrorCode &errorCode)
{
    if (IndiceLingua < slotCount)
        return true;
    errorCode = mmePARAMETER_OUT_OF_RANGE;
    AdditionalErrorInfo =
        QStringLiteral("Language [") + QString::number(IndiceLingua) + QStringLiteral("] not available on this panel.");
    return false;
}

bool TZRMessageManager::WriteStringheMainCtrl(uint8_t IndiceLingua, const QString &idLingua,
                                              const QString &PanelLanguageFileSuffix, EmmErrorCode &errorCode,
                                              bool CloseOnTermination, bool AsSinglePage, bool SendEndWritingFlag)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    if (!CheckedLanguageSlot(IndiceLingua, panel.NUM_LANGUAGES(), errorCode))
        return false;
    const QString label = QStringLiteral("LCD FILE : ");
    QByteArray file;
    if (!LoadLanguageFile(idLingua, PanelLanguageFileSuffix, QStringLiteral(".lcd"), label, file, errorCode))
        return false;
    // Splitting on '\n' and then dropping a trailing '\r' gives the same lines for CRLF and LF
    // files.
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    // When no main controller firmware is known, a default TVersionNumber is passed in its place.
    const halvec::TMcuFirmware *main = panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL);
    QByteArray image;
    if (!MainControllerStringsImage(lines, panel.PanelType(), main ? main->Version() : halvec::TVersionNumber(),
                                    image)) {
        errorCode = mmeLANGUAGE_FILE_OVERSIZED;
        AdditionalErrorInfo = label + idLingua + QLatin1Char('/') + idLingua + QLatin1Char('_') +
                              PanelLanguageFileSuffix + QStringLiteral(".lcd");
        return false;
    }
    // The second parameter of each piece is i / 256. For example, piece 300 gets 1.
    return SendStringImage(EzrProgrammingPage_Type::ppSTRINGS_MAIN_CTRLR, IndiceLingua, image, kPageSize, char(0xFF),
                           BuildMainControllerStringsPage, [](int i) { return uint8_t(i / 256); },
                           QStringLiteral("Writing Main controller strings page "),
                           QStringLiteral("Writing main controller strings page "), errorCode, CloseOnTermination,
                           AsSinglePage, SendEndWritingFlag);
}

bool TZRMessageManager::WriteStringheZr652(uint8_t TipoFile, uint8_t IndiceLingua, const QString &idLingua,
                                           const QString &PanelLanguageFileSuffix, EmmErrorCode &errorCode,
                                           bool CloseOnTermination, bool AsSinglePage, bool SendEndWritingFlag)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    // Only file kind 0 (.bin) and kind 1 (.hlp) are accepted.
    if (TipoFile > 1) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("WriteStringheZr652: TipoFile Unknown [") + QString::number(TipoFile) +
                              QLatin1Char(']');
        return false;
    }
    // The slot shares its byte with the file kind: four bits, sixteen slots at the most.
    if (!CheckedLanguageSlot(IndiceLingua, std::min<int>(ZrPanel()->NUM_LANGUAGES(), 16), errorCode))
        return false;
    QByteArray file;
    if (!LoadLanguageFile(idLingua, PanelLanguageFileSuffix,
                          TipoFile == 0 ? QStringLiteral(".bin") : QStringLiteral(".hlp"),
                          TipoFile == 0 ? QStringLiteral("BIN FILE : ") : QStringLiteral("HELP BIN FILE : "), file,
                          errorCode))
        return false;
    const QString text = QStringLiteral("Writing zr652 strings page ");
    // Slot and kind are packed into one byte as kind * 16 + slot. For example, kind 1 with slot 3
    // gives 19. The file is sent as loaded, in kBlockPageSize pieces.
    return SendStringImage(EzrProgrammingPage_Type::ppSTRINGS_ZR652, uint8_t(TipoFile * 16 + IndiceLingua), file,
                           kBlockPageSize, char(0xFF), BuildZr652StringsPage, [](int i) { return uint8_t(i / 256); }, text, text,
                           errorCode, CloseOnTermination, AsSinglePage, SendEndWritingFlag);
}

// Accepts only four panel types. A ZR640 loads a .bin file and the others load a .rpt file. The
// file gets its checksum, and each piece is sent with its own index as the second parameter.
bool TZRMessageManager::WriteStringheDisplayLCD(uint8_t IndiceLingua, const QString &idLingua,
                                                const QString &PanelLanguageFileSuffix, EmmErrorCode &errorCode,
                                                bool CloseOnTermination, bool AsSinglePage, bool SendEndWritingFlag)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    const Epanel_Type type = panel.PanelType();
    if (type != Epanel_Type::ptZR640 && type != Epanel_Type::ptZR652 && type != Epanel_Type::ptZR674 &&
        type != Epanel_Type::ptZR687) {
        errorCode = mmeWRONG_PANEL_TYPE;
        AdditionalErrorInfo = QStringLiteral("Error Message Panel not managed for WriteStringheDisplayLCD");
        return false;
    }
    if (!CheckedLanguageSlot(IndiceLingua, panel.NUM_LANGUAGES(), errorCode))
        return false;
    QByteArray file;
    if (!LoadLanguageFile(idLingua, PanelLanguageFileSuffix,
                          type == Epanel_Type::ptZR640 ? QStringLiteral(".bin") : QStringLiteral(".rpt"),
                          QStringLiteral("BIN FILE : "), file, errorCode))
        return false;
    // Display pages are addressed by one byte: a larger image would wrap round and overwrite its
    // own first pages on the panel, so it is refused before anything is sent.
    const QByteArray image = DisplayStringsImage(file);
    // At 256 pages or fewer, the padding added by SendStringImage still keeps every piece index
    // within 0 to 255.
    if (image.size() > kMaxDisplayStringsPages * kPageSize) {
        errorCode = mmePARAMETER_OUT_OF_RANGE;
        AdditionalErrorInfo = QStringLiteral("Display strings file of ") + QString::number(image.size()) +
                              QStringLiteral(" bytes is larger than the panel's ") +
                              QString::number(kMaxDisplayStringsPages * kPageSize) + QStringLiteral(" bytes.");
        return false;
    }
    // The display's and the repeaters' last page is filled with zeros.
    return SendStringImage(EzrProgrammingPage_Type::ppSTRINGS_UI_REP, IndiceLingua, image,
                           kPageSize, '\0', BuildDisplayStringsPage, [](int i) { return uint8_t(i); },
                           QStringLiteral("Writing Lcd Display / Repeater page "),
                           QStringLiteral("Writing Lcd Display / Repeater strings page "), errorCode,
                           CloseOnTermination, AsSinglePage, SendEndWritingFlag);
}

} // namespace zrc
