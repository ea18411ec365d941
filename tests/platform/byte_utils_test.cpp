/*
 * Checks the byte helpers one group at a time: checksums, bit counting and copying, byte order,
 * single bits, hex text, padding, unpadded Base64, character filters and two small helpers. Each
 * test states its expected results directly, so a failing expectation names the exact input whose
 * result changed.
 */
#include "platform/byte_utils.h"

#include <gtest/gtest.h>

using namespace halvec;

TEST(ByteSums, SumsWrapAtTheirWidth)
{
    // Worked wrap: 300 bytes of 0xFF add up to 76500, which is 0x12AD4, so the 16-bit sum keeps
    // 0x2AD4 and the 8-bit sum keeps 0xD4.
    const QByteArray ff(300, char(0xFF));
    EXPECT_EQ(ByteSum16Str(ff), 0x2AD4);
    EXPECT_EQ(ByteSum8Str(ff), 0xD4); // the low byte of the 16-bit sum
    EXPECT_EQ(ByteSum8Str(QByteArray()), 0);
    EXPECT_EQ(ByteSum16(ff.constData(), 0), 0);
    // Two bytes give 0xFF + 0xFF = 0x1FE, which wraps to 0xFE.
    EXPECT_EQ(ByteSum8(ff.constData(), 2), 0xFE);
}

TEST(ByteSums, CountSetBitsAndCopy)
{
    const QByteArray b = QByteArray::fromHex("FF0180");
    // 0xFF has 8 set bits and 0x01 and 0x80 have one each, so the total is 10; with a count of 1
    // only the first byte is read.
    EXPECT_EQ(CountSetBits(b.constData(), 3), 10);
    EXPECT_EQ(CountSetBits(b.constData(), 1), 8);
    char dst[3] = {1, 2, 3};
    CopyBytes(b.constData(), dst, 0);
    EXPECT_EQ(dst[0], 1);
    // A count of 0 leaves the target untouched, and a count of 2 copies FF 01 while the third byte
    // keeps its 3.
    CopyBytes(b.constData(), dst, 2);
    EXPECT_EQ(QByteArray(dst, 3), QByteArray::fromHex("FF0103"));
}

TEST(ByteOrder, SwapsAndBigEndianHelpers)
{
    EXPECT_EQ(SwapWord(0x1234), 0x3412);
    EXPECT_EQ(SwapDWord(0x11223344u), 0x44332211u);
    QByteArray b;
    AppendBE16(b, 0x1234);
    AppendBE32(b, 0xA1B2C3D4u);
    EXPECT_EQ(b, QByteArray::fromHex("1234A1B2C3D4"));
    EXPECT_EQ(GetBE16(b, 0), 0x1234);
    EXPECT_EQ(GetBE32(b, 2), 0xA1B2C3D4u);
    // The Put helpers overwrite in place at the given offset and leave the array's size unchanged.
    PutBE16(b, 0, 0xBEEF);
    PutBE32(b, 2, 0x01020304u);
    EXPECT_EQ(b, QByteArray::fromHex("BEEF01020304"));
}

TEST(Bits, GetAndSet)
{
    EXPECT_TRUE(GetBit(0x80000000u, 31));
    EXPECT_FALSE(GetBit(0x1u, 1));
    uint8_t b = 0x10;
    // SetBit8 changes its argument and also returns the new value, as the later check on b shows.
    EXPECT_EQ(SetBit8(b, 0, false), 0x10); // already clear: unchanged and returned
    EXPECT_EQ(SetBit8(b, 7, true), 0x90);
    EXPECT_EQ(b, 0x90);
    uint16_t w = 0xFFFF;
    EXPECT_EQ(SetBit16(w, 15, false), 0x7FFF);
    uint32_t d = 0;
    EXPECT_EQ(SetBit32(d, 31, true), 0x80000000u);
}

TEST(HexText, FormatsAndParses)
{
    EXPECT_EQ(BytesToHexText(QByteArray::fromHex("0A")), "0A");
    EXPECT_EQ(BytesToHexText(QByteArray::fromHex("00abFF")), "00 AB FF");
    EXPECT_EQ(BytesToHexText(QByteArray()), "");
    EXPECT_EQ(HexTextToInt("ff"), 255u);
    // Only the first eight hex digits count, so a ninth digit is ignored instead of overflowing 32
    // bits.
    EXPECT_EQ(HexTextToInt("123456789"), HexTextToInt("12345678"));
    EXPECT_EQ(HexTextToInt("12345678"), 0x12345678u);
    EXPECT_EQ(HexTextToInt(""), 0u);
}

TEST(FixedWidth, PadsButNeverCuts)
{
    EXPECT_EQ(PadLeftText("7", '0', 3), "007");
    EXPECT_EQ(PadRightText("ABCDE", ' ', 3), "ABCDE");
    EXPECT_EQ(PadRightText("AB", '.', 4), "AB..");
    EXPECT_EQ(PadRightAnsi("AB", ' ', 4), QByteArray("AB  "));
    EXPECT_EQ(PadRightAnsi("ABCDE", ' ', 4), QByteArray("ABCDE"));
}

TEST(Base64, UnpaddedEncodingAndLenientDecoding)
{
    struct Case { QByteArray bytes; QString text; };
    // Encoding leaves out "=" padding: 1 byte gives 2 characters, 2 bytes give 3 and 3 bytes give
    // 4.
    const Case cases[] = {
        {QByteArray(), ""},
        {QByteArray("M"), "TQ"},
        {QByteArray("Ma"), "TWE"},
        {QByteArray("Man"), "TWFu"},
        {QByteArray::fromHex("00FF10"), "AP8Q"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Base64EncodeAnsi(c.bytes), c.text);
        EXPECT_EQ(Base64DecodeAnsi(c.text), c.bytes);
    }
    EXPECT_EQ(Base64DecodeAnsi("TWE="), QByteArray("Ma"));      // padding ends decoding
    EXPECT_EQ(Base64DecodeAnsi("TWFu TWFu"), QByteArray("Man")); // so does a blank
}

TEST(CharFilters, HexKeysAndAllowedSets)
{
    QChar c('a');
    EXPECT_TRUE(UpcaseIfAllowed(c));
    EXPECT_EQ(c, QChar('A'));
    c = QChar('g');
    EXPECT_FALSE(UpcaseIfAllowed(c));
    // A refused character is reported and is also cleared to code 0.
    EXPECT_EQ(c, QChar(0));
    c = QChar(8);
    EXPECT_TRUE(UpcaseIfAllowed(c));
    c = QChar(0x0101);
    EXPECT_FALSE(UpcaseIfAllowed(c));

    SByteSet digits;
    for (char d = '0'; d <= '9'; ++d)
        digits.set(static_cast<uint8_t>(d));
    c = QChar('5');
    EXPECT_TRUE(ReplaceIfNotAllowed(c, digits, QChar(0)));
    c = QChar('x');
    EXPECT_FALSE(ReplaceIfNotAllowed(c, digits, QChar('?')));
    EXPECT_EQ(c, QChar('?'));
    c = QChar(0x2030);
    // A character above 255 is refused. Only the return value is checked here.
    EXPECT_FALSE(ReplaceIfNotAllowed(c, digits, QChar(0)));
}

TEST(SmallHelpers, RoundToTenAndIfThen)
{
    // Halves round down: 15 goes to 10 and 25 to 20, while 16 and 26 go up.
    const std::pair<int, int> cases[] = {{0, 0}, {14, 10}, {15, 10}, {16, 20}, {25, 20}, {26, 30}, {100, 100}};
    for (auto [in, out] : cases)
        EXPECT_EQ(RoundToTen(in), out) << in;
    EXPECT_EQ(IfThenText(true, "a", "b"), "a");
    EXPECT_EQ(IfThenText(false, "a", "b"), "b");
}
