/*
 * Maps between Unicode text and single-byte code pages through one lookup table per page. The base
 * constructor gives each byte an identity entry and the ASCII font bitmaps. LcdCharset and Latin1
 * then overwrite entries with their own characters, and LcdCharset also adds Unicode-to-byte pairs
 * after the byte-indexed part. Encoding searches the table for a character and falls back to a
 * space; decoding indexes the table by byte. The two charsets are built once, on first use, as
 * function-local statics.
 */
#include "platform/code_page.h"

#include "platform/lcd_font.h"

#include <algorithm>

namespace halvec {

namespace {

constexpr char16_t kQuestion = u'?';
constexpr char kSpace = ' ';

// The characters the LCD shows for its bytes 160 to 255.
constexpr char16_t kLcdUpperHalf[96] = {
    0x0411, 0x0413, 0x0401, 0x0416, 0x0417, 0x0418, 0x0419, 0x041B, // 160
    0x041F, 0x0423, 0x0424, 0x0427, 0x0428, 0x042A, 0x042B, 0x042D, // 168
    0x042E, 0x042F, 0x0431, 0x0432, 0x0433, 0x0451, 0x0436, 0x0437, // 176
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043F, 0x0442, // 184
    0x0447, 0x0448, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, // 192
    0x00AB, 0x00BB, 0x003F, 0x003F, 0x2116, 0x00BF, 0x0192, 0x00A3, // 200
    0x003F, 0x003F, 0x003F, 0x203C, 0x003F, 0x003F, 0x003F, 0x003F, // 208
    0x003F, 0x2191, 0x2193, 0x003F, 0x003F, 0x003F, 0x003F, 0x2022, // 216
    0x0414, 0x0426, 0x0429, 0x0434, 0x0444, 0x0446, 0x0449, 0x003F, // 224
    0x003F, 0x003F, 0x003F, 0x003F, 0x0133, 0x003F, 0x003F, 0x003F, // 232
    0x00BC, 0x2153, 0x00BD, 0x00BE, 0x003F, 0x003F, 0x003F, 0x003F, // 240
    0x003F, 0x003F, 0x003F, 0x003F, 0x003F, 0x003F, 0x003F, 0x2588, // 248
};

// One extra entry: a character with no byte of its own on the LCD, and the byte shown in its
// place.
struct TExtraMapping
{
    char16_t Unicode;
    uint8_t Byte;
};

// Letters the LCD lacks, shown as the nearest letter it has.
constexpr TExtraMapping kLcdExtras[] = {
    {0x00C0, 65}, {0x00C1, 65}, {0x00C2, 65}, {0x00C3, 65}, {0x00C4, 65}, {0x00C5, 65}, {0x00C6, 65},
    {0x00C7, 235},
    {0x00C8, 69}, {0x00C9, 69}, {0x00CA, 69}, {0x00CB, 69},
    {0x00CC, 73}, {0x00CD, 73}, {0x00CE, 73}, {0x00CF, 73},
    {0x00D0, 68},
    {0x00D1, 78},
    {0x00D2, 79}, {0x00D3, 79}, {0x00D4, 79}, {0x00D5, 79}, {0x00D6, 79}, {0x00D8, 79},
    {0x00D7, 120},
    {0x00D9, 85}, {0x00DA, 85}, {0x00DB, 85}, {0x00DC, 85},
    {0x00DD, 89},
    {0x00E0, 97}, {0x00E1, 97}, {0x00E2, 97}, {0x00E3, 97}, {0x00E4, 97}, {0x00E5, 97}, {0x00E6, 97},
    {0x00E8, 101}, {0x00EA, 101}, {0x00EB, 101},
    {0x00EC, 105}, {0x00ED, 105}, {0x00EE, 105}, {0x00EF, 105},
    {0x00F2, 111}, {0x00F3, 111}, {0x00F4, 111}, {0x00F5, 111}, {0x00F6, 111}, {0x00F8, 111},
    {0x00F1, 110},
    {0x00F9, 117}, {0x00FA, 117}, {0x00FB, 117}, {0x00FC, 117},
    {0x00FD, 121}, {0x00FF, 121},
    {0x0160, 83}, {0x015A, 83}, {0x015E, 83},
    {0x0161, 115}, {0x015B, 115}, {0x015F, 115},
    {0x017D, 90}, {0x0179, 90}, {0x017B, 90},
    {0x017E, 122}, {0x017A, 122}, {0x017C, 122},
    {0x0178, 89},
    {0x0164, 84}, {0x0162, 84},
    {0x0165, 116}, {0x0163, 116},
    {0x013D, 76}, {0x0139, 76}, {0x0141, 76},
    {0x013E, 108}, {0x013A, 108}, {0x0142, 108},
    {0x0104, 65}, {0x0102, 65},
    {0x0105, 97}, {0x0103, 97},
    {0x0154, 82}, {0x0158, 82},
    {0x0155, 114}, {0x0159, 114},
    {0x0106, 67}, {0x010C, 67},
    {0x0107, 99}, {0x010D, 99},
    {0x0118, 69}, {0x011A, 69},
    {0x0119, 101}, {0x011B, 101},
    {0x0110, 68}, {0x010E, 68},
    {0x010F, 100}, {0x0111, 100},
    {0x0143, 78}, {0x0147, 78},
    {0x0144, 110}, {0x0148, 110},
    {0x0150, 79},
    {0x0151, 111},
    {0x016E, 85}, {0x0170, 85},
    {0x016F, 117}, {0x0171, 117},
    {0x0410, 65},
    {0x0430, 97},
    {0x0412, 66},
    {0x0415, 69},
    {0x041A, 75}, {0x040C, 75},
    {0x045C, 186},
    {0x041C, 77},
    {0x041D, 72},
    {0x041E, 79},
    {0x043E, 111},
    {0x042C, 98},
    {0x0420, 80},
    {0x0421, 67},
    {0x0422, 84},
    {0x0425, 88},
    {0x0435, 101},
    {0x0440, 112},
    {0x0441, 99},
    {0x0443, 121}, {0x040E, 121}, {0x045E, 121},
    {0x0445, 120},
    {0x0405, 83},
    {0x0455, 115},
    {0x0408, 74},
    {0x0458, 106},
    {0x0406, 73}, {0x0407, 73},
    {0x0456, 105}, {0x0457, 105},
    {0x0403, 161},
    {0x0453, 180},
    {0x00E7, 99},
    {0x00E9, 101},
};
// The extras must fit in the table after the byte-indexed entries.
static_assert(std::size(kLcdExtras) <= TCodePage::kEntryCount - TCodePage::kFirstExtraEntry);

// Windows-1252 bytes 0x80 to 0x9F; the five bytes it leaves undefined show "?".
constexpr char16_t kWindows1252Upper[32] = {
    0x20AC, 0x003F, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x003F, 0x017D, 0x003F, // 0x88
    0x003F, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x003F, 0x017E, 0x0178, // 0x98
};

} // namespace

// Entries below kFirstExtraEntry map each value to itself; bitmaps come from the ASCII font,
// indexed by glyph code.
TCodePage::TCodePage()
{
    for (int b = 0; b < kFirstExtraEntry; ++b) {
        FLookup[b].Unicode = char16_t(b);
        FLookup[b].Byte = uint8_t(b);
    }
    for (const TGlyph &glyph : AsciiFont())
        FLookup[glyph.Code].Bitmap = glyph.Columns;
}

// Linear search. The byte-indexed entries come first, so a character found there wins over any
// extra. From kFirstExtraEntry on, an entry with Unicode 0 is taken as the end of the extras and
// stops the search.
std::optional<uint8_t> TCodePage::FindByte(char16_t wc) const
{
    for (int i = 0; i < kEntryCount; ++i) {
        const TCodePageEntry &entry = FLookup[i];
        if (entry.Unicode == wc)
            return entry.Byte;
        if (i >= kFirstExtraEntry && entry.Unicode == 0)
            break;
    }
    return std::nullopt;
}

QByteArray TCodePage::ConvertUnicodeToCodePage(const QString &UnicodeString) const
{
    QByteArray out;
    out.reserve(UnicodeString.size());
    for (QChar ch : UnicodeString)
        out.append(char(FindByte(ch.unicode()).value_or(uint8_t(kSpace))));
    return out;
}

QString TCodePage::ConvertCodePageToUnicode(const QByteArray &CodepageString) const
{
    QString out;
    out.reserve(CodepageString.size());
    // Every byte decodes, through the entry at its own value.
    for (char b : CodepageString)
        out.append(QChar(FLookup[uint8_t(b)].Unicode));
    return out;
}

QByteArray TCodePage::ConvertCodePageToCodePage(const TCodePage &SourceCodePage,
                                                const QByteArray &SourceCodepageString,
                                                const TCodePage &TargetCodePage)
{
    // Goes through Unicode, so a byte whose character the target lacks becomes a space.
    return TargetCodePage.ConvertUnicodeToCodePage(SourceCodePage.ConvertCodePageToUnicode(SourceCodepageString));
}

bool TCodePage::IsPresent(QChar wc) const
{
    return FindByte(wc.unicode()).has_value();
}

void TCodePage::ConvertUnicodeToCodePageArray(const QString &text, char *array, int highIndex) const
{
    if (array == nullptr || highIndex < 0)
        return;
    const QByteArray converted = ConvertUnicodeToCodePage(text);
    // Fills exactly highIndex+1 bytes, so the text is truncated or space-padded, e.g. "AB" with
    // highIndex 3 gives "AB  ". A null array or a negative highIndex writes nothing.
    std::fill(array, array + highIndex + 1, kSpace);
    std::copy_n(converted.constData(), std::min<qsizetype>(highIndex + 1, converted.size()), array);
}

QString TCodePage::ConvertCodePageArrayToUnicode(const char *array, int highIndex) const
{
    if (array == nullptr || highIndex < 0)
        return QString();
    // Reads highIndex+1 bytes, including any zero bytes.
    return ConvertCodePageToUnicode(QByteArray(array, highIndex + 1));
}

uint8_t TCodePage::GetBitmapCol(int idx, int col) const
{
    // An index outside the table or a column outside 0..4 gives 0 instead of reading past the
    // table.
    if (idx < 0 || idx >= kEntryCount || col < 0 || col > 4)
        return 0;
    return FLookup[idx].Bitmap[col];
}

LcdCharset::LcdCharset()
{
    FCodePageID = 9999;
    FCharsetID = 9999;
    // These bytes decode as '?'. Their own characters are then no longer in the byte-indexed part,
    // so those characters encode as a space unless the extras list them.
    for (int b : {92, 123, 124, 125, 126})
        FLookup[b].Unicode = kQuestion;
    for (int b = 128; b < 160; ++b)
        FLookup[b].Unicode = kQuestion;
    // Several of these are '?', so those bytes decode as '?' too.
    for (int b = 160; b < 256; ++b)
        FLookup[b].Unicode = kLcdUpperHalf[b - 160];
    // The LCD's own bitmaps replace the ASCII font's for the codes they cover.
    for (const TGlyph &glyph : LcdOwnGlyphs())
        FLookup[glyph.Code].Bitmap = glyph.Columns;
    // Extras are stored in list order from kFirstExtraEntry, so for a character listed twice
    // FindByte returns the first pair.
    int i = kFirstExtraEntry;
    for (const TExtraMapping &extra : kLcdExtras) {
        FLookup[i].Unicode = extra.Unicode;
        FLookup[i].Byte = extra.Byte;
        ++i;
    }
}

// Round trip through bytes: each character comes back as what the LCD will draw. A letter the
// extras map to an ASCII byte returns as that ASCII letter, and an unknown one returns as a space.
QString LcdCharset::AsAppearsOnLcd(const QString &text) const
{
    return ConvertCodePageToUnicode(ConvertUnicodeToCodePage(text));
}

QChar LcdCharset::AsAppearsOnLcd(QChar wc) const
{
    const std::optional<uint8_t> b = FindByte(wc.unicode());
    // Decodes the found byte through its byte-indexed entry, so a character found among the extras
    // comes back as the character of its byte.
    return b ? QChar(FLookup[*b].Unicode) : QChar(kSpace);
}

Latin1::Latin1()
{
    FCodePageID = 1252;
    FCharsetID = 0;
    // Only bytes 0x80 to 0x9F differ from the identity mapping set by the base constructor.
    for (int b = 128; b < 160; ++b)
        FLookup[b].Unicode = kWindows1252Upper[b - 128];
}

const LcdCharset &TheLcdCharset()
{
    // Built once on the first call; C++ makes this initialisation thread-safe.
    static const LcdCharset instance;
    return instance;
}

const Latin1 &TheLatin1()
{
    static const Latin1 instance;
    return instance;
}

const TCodePage &SelectedCodePage()
{
    // This code always selects the Latin1 page.
    return TheLatin1();
}

} // namespace halvec
