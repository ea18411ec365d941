/*
 * Tests the code page classes that turn text into panel bytes and back: the base page, the LCD
 * character set and Windows-1252 Latin1. Each byte's entry gives the character it shows.
 * Conversion to bytes picks the byte that shows the character, falls back to nearest letters or to
 * extra entries, and writes a space for anything else. The LCD page also supplies 5-column glyphs
 * for the bytes whose shape differs from the base font. The round-trip tests tie the byte table,
 * the extra entries past index 255 and the glyph table together, so a change to any one of them
 * shows up here.
 */
#include "platform/code_page.h"

#include "platform/lcd_font.h"

#include <gtest/gtest.h>

#include <set>

using namespace halvec;

namespace {

// Builds bytes from ints, so values above 127 can be listed without casts.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Builds a string from UTF-16 units, so a surrogate pair can be given as two units.
QString Chars(std::initializer_list<char16_t> units)
{
    QString s;
    for (char16_t u : units)
        s.append(QChar(u));
    return s;
}

// Reads the five column bytes of one entry's glyph, so whole shapes can be compared.
std::array<uint8_t, 5> Glyph(const TCodePage &page, int idx)
{
    std::array<uint8_t, 5> cols{};
    for (int c = 0; c < 5; ++c)
        cols[c] = page.GetBitmapCol(idx, c);
    return cols;
}

} // namespace

TEST(CodePage, Identifiers)
{
    const TCodePage base;
    EXPECT_EQ(base.GetCodePageId(), 0);
    EXPECT_EQ(base.GetCharsetId(), 1);
    EXPECT_EQ(TheLcdCharset().GetCodePageId(), 9999);
    EXPECT_EQ(TheLcdCharset().GetCharsetId(), 9999);
    EXPECT_EQ(TheLatin1().GetCodePageId(), 1252);
    EXPECT_EQ(TheLatin1().GetCharsetId(), 0);
    // The accessor returns one shared object, and the selected code page starts as Latin1.
    EXPECT_EQ(&TheLcdCharset(), &TheLcdCharset());
    EXPECT_EQ(&SelectedCodePage(), &TheLatin1());
}

TEST(CodePage, LcdConversionsAndWhatThePanelShows)
{
    const LcdCharset &lcd = TheLcdCharset();
    struct Case { QString text; QByteArray bytes; QString shown; };
    // Each case gives the input text, the bytes it converts to, and what those bytes show when
    // read back; the last column differs from the first where the LCD lacks a character.
    const Case cases[] = {
        {"\\", " ", " "},                                   // byte 92 shows "?", so no byte shows "\"
        {"?", "?", "?"},                                    // byte 63 wins over the other bytes showing "?"
        {Chars({0x00C0, 0x0410}), "AA", "AA"},              // nearest letters
        {Chars({0x0411}), Bytes({160}), Chars({0x0411})},   // a letter of the LCD's own
        {Chars({0x045C}), Bytes({186}), Chars({0x043A})},   // ќ is shown as к
        {Chars({0x00C7}), Bytes({235}), "?"},
        {"{|}~", "    ", "    "},
        {Chars({0x00DF, 0x4E2D, 0xD83D, 0xDE00}), "    ", "    "}, // unmapped, one byte per UTF-16 unit
        {"Zone 1", "Zone 1", "Zone 1"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(lcd.ConvertUnicodeToCodePage(c.text), c.bytes) << c.text.toStdString();
        EXPECT_EQ(lcd.AsAppearsOnLcd(c.text), c.shown) << c.text.toStdString();
    }
    EXPECT_EQ(lcd.AsAppearsOnLcd(QChar(0x00C0)), QChar('A'));
    EXPECT_EQ(lcd.AsAppearsOnLcd(QChar(0x0410)), QChar('A'));
    EXPECT_EQ(lcd.AsAppearsOnLcd(QChar('\\')), QChar(' '));
    // U+0403 is shown as U+0413, a letter the LCD has.
    EXPECT_EQ(lcd.AsAppearsOnLcd(QChar(0x0403)), QChar(0x0413));

    EXPECT_FALSE(lcd.IsPresent(QChar('\\')));
    EXPECT_FALSE(lcd.IsPresent(QChar(0x00DF)));
    EXPECT_TRUE(lcd.IsPresent(QChar(0x00E9)));
    EXPECT_TRUE(lcd.IsPresent(QChar(0x2588)));
    EXPECT_TRUE(lcd.IsPresent(QChar(0))); // byte 0 shows U+0000

    EXPECT_EQ(lcd.ConvertCodePageToUnicode(Bytes({200, 201, 204, 255})), Chars({0x00AB, 0x00BB, 0x2116, 0x2588}));
    // These bytes, and the five checked next, read back as "?", so the round-trip test below
    // leaves them out.
    for (int b = 128; b < 160; ++b)
        EXPECT_EQ(lcd.ConvertCodePageToUnicode(Bytes({b})), "?") << b;
    for (int b : {92, 123, 124, 125, 126})
        EXPECT_EQ(lcd.ConvertCodePageToUnicode(Bytes({b})), "?") << b;
    // Byte 127 is the only one of bytes 123 to 127 that reads back as its own code.
    EXPECT_EQ(lcd.ConvertCodePageToUnicode(Bytes({127})), Chars({0x007F}));
}

TEST(CodePage, LcdRoundTripsEveryByteThatShowsItsOwnCharacter)
{
    const LcdCharset &lcd = TheLcdCharset();
    int ownCharacters = 0;
    // Every byte that reads back as something other than "?", plus byte 63 itself, must convert
    // back to the same byte and count as present.
    for (int b = 0; b < 256; ++b) {
        const QString shown = lcd.ConvertCodePageToUnicode(Bytes({b}));
        if (shown == "?" && b != '?')
            continue;
        ++ownCharacters;
        EXPECT_EQ(lcd.ConvertUnicodeToCodePage(shown), Bytes({b})) << b;
        EXPECT_TRUE(lcd.IsPresent(shown.at(0))) << b;
    }
    // Worked count: 256 bytes, less 5 for 92 and 123 to 126, less 32 for 128 to 159, less 33 more
    // bytes that show "?", leaves 186 that round-trip.
    EXPECT_EQ(ownCharacters, 256 - 5 - 32 - 33);
}

TEST(CodePage, LcdExtraMappingsAreUniqueAndNeverShadowed)
{
    const LcdCharset &lcd = TheLcdCharset();
    std::set<char16_t> shownByBytes;
    // Collects every character that some byte shows, so the extra entries can be checked against
    // it.
    for (int b = 0; b < 256; ++b)
        shownByBytes.insert(lcd.Entry(b).Unicode);
    std::set<char16_t> extras;
    int i = TCodePage::kFirstExtraEntry;
    // The extra entries start at kFirstExtraEntry and end at the first entry whose Unicode is 0,
    // or at kEntryCount.
    for (; i < TCodePage::kEntryCount && lcd.Entry(i).Unicode != 0; ++i) {
        const TCodePageEntry &e = lcd.Entry(i);
        EXPECT_TRUE(extras.insert(e.Unicode).second) << std::hex << int(e.Unicode);
        // An extra entry must name a character that no byte shows, and converting that character
        // must give the entry's byte.
        EXPECT_EQ(shownByBytes.count(e.Unicode), 0u) << std::hex << int(e.Unicode);
        EXPECT_EQ(lcd.ConvertUnicodeToCodePage(QString(QChar(e.Unicode))), Bytes({e.Byte}));
    }
    // That makes 145 extra entries, so adding one or removing one changes this number.
    EXPECT_EQ(i, 401); // entries 256 to 400
}

TEST(CodePage, Latin1IsWindows1252)
{
    const Latin1 &latin = TheLatin1();
    EXPECT_EQ(latin.ConvertUnicodeToCodePage(Chars({0x20AC, 0x2122, 0x00E9, 0x00FF})), Bytes({0x80, 0x99, 0xE9, 0xFF}));
    // These five bytes have no character in Windows-1252, so they read back as "?".
    EXPECT_EQ(latin.ConvertCodePageToUnicode(Bytes({0x81, 0x8D, 0x8F, 0x90, 0x9D})), "?????");
    EXPECT_EQ(latin.ConvertCodePageToUnicode(Bytes({0x8C, 0x9F, 0xA0, '\\'})), Chars({0x0152, 0x0178, 0x00A0, '\\'}));
    EXPECT_FALSE(latin.IsPresent(QChar(0x0411)));
    // A character that Latin1 lacks becomes a space, as it does on the LCD.
    EXPECT_EQ(latin.ConvertUnicodeToCodePage(Chars({0x0411})), " ");
    for (int b = 0; b < 256; ++b) {
        if (latin.ConvertCodePageToUnicode(Bytes({b})) == "?" && b != '?')
            continue;
        EXPECT_EQ(latin.ConvertUnicodeToCodePage(latin.ConvertCodePageToUnicode(Bytes({b}))), Bytes({b})) << b;
    }
    // Latin1 has no extra entries: the first entry past the byte table is empty.
    EXPECT_EQ(latin.Entry(TCodePage::kFirstExtraEntry).Unicode, 0);
}

TEST(CodePage, BetweenCodePages)
{
    // Ä, €, x from Windows-1252 to the LCD: the nearest letter, a space for what it lacks.
    EXPECT_EQ(TCodePage::ConvertCodePageToCodePage(TheLatin1(), Bytes({0xC4, 0x80, 'x'}), TheLcdCharset()),
              QByteArray("A x"));
    // LCD byte 160 shows U+0411, which Windows-1252 lacks, so it becomes a space.
    EXPECT_EQ(TCodePage::ConvertCodePageToCodePage(TheLcdCharset(), Bytes({160, 'k'}), TheLatin1()),
              QByteArray(" k"));
}

TEST(CodePage, FixedWidthArrays)
{
    const LcdCharset &lcd = TheLcdCharset();
    char field[5];
    // The third argument is the highest index written, so 4 fills five chars, with the text cut or
    // padded with spaces to fit.
    lcd.ConvertUnicodeToCodePageArray("abc", field, 4);
    EXPECT_EQ(QByteArray(field, 5), QByteArray("abc  "));
    lcd.ConvertUnicodeToCodePageArray("abcdefgh", field, 4);
    EXPECT_EQ(QByteArray(field, 5), QByteArray("abcde"));
    lcd.ConvertUnicodeToCodePageArray("", field, 4);
    EXPECT_EQ(QByteArray(field, 5), QByteArray("     "));

    char guarded[4] = {'x', 'x', 'x', 'x'};
    // With highest index 1 only two chars are written, and with -1 none are.
    lcd.ConvertUnicodeToCodePageArray("abc", guarded, 1);
    EXPECT_EQ(QByteArray(guarded, 4), QByteArray("abxx")); // nothing past the highest index
    lcd.ConvertUnicodeToCodePageArray("abc", guarded, -1);
    EXPECT_EQ(QByteArray(guarded, 4), QByteArray("abxx"));

    const char panel[] = {'a', 'b', char(160), ' ', ' '};
    // Reading also takes the highest index: 4 reads five bytes, 0 reads one and -1 reads none.
    EXPECT_EQ(lcd.ConvertCodePageArrayToUnicode(panel, 4), QString("ab") + QChar(0x0411) + "  ");
    EXPECT_EQ(lcd.ConvertCodePageArrayToUnicode(panel, 0), "a");
    EXPECT_EQ(lcd.ConvertCodePageArrayToUnicode(panel, -1), "");
}

TEST(CodePage, GlyphColumns)
{
    const TCodePage base;
    using Cols = std::array<uint8_t, 5>;
    // Bit 0 of each column is the top row: in 'A' the middle columns hold 17, which is bits 0 and
    // 4, the apex and the crossbar.
    EXPECT_EQ(Glyph(base, 'A'), (Cols{126, 17, 17, 17, 126}));
    EXPECT_EQ(Glyph(base, '!'), (Cols{0, 0, 79, 0, 0}));
    EXPECT_EQ(Glyph(base, ' '), Cols{});
    // Out-of-range columns and entries give 0 instead of reading outside the table.
    EXPECT_EQ(base.GetBitmapCol('A', 5), 0);
    EXPECT_EQ(base.GetBitmapCol('A', -1), 0);
    EXPECT_EQ(base.GetBitmapCol(512, 0), 0);
    EXPECT_EQ(base.GetBitmapCol(-1, 0), 0);

    // Every printable ASCII character has a shape of its own, and only those bytes have one.
    std::set<Cols> shapes;
    // The loop also covers the extra entries past 255, which must have blank base glyphs.
    for (int b = 0; b < TCodePage::kEntryCount; ++b) {
        const bool printable = b > 32 && b < 127;
        EXPECT_EQ(Glyph(base, b) != Cols{}, printable) << b;
        // Latin1 draws every entry with the base font.
        EXPECT_EQ(Glyph(TheLatin1(), b), Glyph(base, b)) << b;
        if (printable) {
            EXPECT_TRUE(shapes.insert(Glyph(base, b)).second) << b;
        }
        for (uint8_t col : Glyph(base, b))
            EXPECT_EQ(col & 0x80, 0) << b; // seven rows
    }
    // The font holds 95 entries, and the loop above proves that the 94 bytes from 33 to 126 have
    // distinct, non-blank shapes.
    ASSERT_EQ(AsciiFont().size(), 95u);
}

TEST(CodePage, LcdGlyphsFollowWhatEachByteShows)
{
    const TCodePage base;
    const LcdCharset &lcd = TheLcdCharset();
    using Cols = std::array<uint8_t, 5>;
    for (int b = 0; b < 256; ++b) {
        const char16_t shown = lcd.Entry(b).Unicode;
        // The bytes with a shape of their own are 92 and 123 to 127 (6 bytes) and the 63 bytes
        // from 160 up that do not show "?". Every other byte keeps the base glyph.
        const bool ownShape = b == 92 || (b >= 123 && b <= 127) || (b >= 160 && shown != u'?');
        if (ownShape) {
            EXPECT_NE(Glyph(lcd, b), Cols{}) << b;
            EXPECT_NE(Glyph(lcd, b), Glyph(base, b)) << b;
        } else {
            EXPECT_EQ(Glyph(lcd, b), Glyph(base, b)) << b;
        }
    }
    // Bytes 128 to 159 have blank base glyphs and stay blank on the LCD.
    for (int b = 128; b < 160; ++b)
        EXPECT_EQ(Glyph(lcd, b), Cols{}) << b;
    EXPECT_EQ(Glyph(lcd, 'A'), (Cols{126, 17, 17, 17, 126}));
    // Byte 255 shows U+2588, a full block, so all seven rows of every column are lit: 127 is bits
    // 0 to 6.
    EXPECT_EQ(Glyph(lcd, 255), (Cols{127, 127, 127, 127, 127}));
    // 6 + 63 matches the bytes with their own shape counted in the loop above.
    EXPECT_EQ(LcdOwnGlyphs().size(), 6u + 63u);
}
