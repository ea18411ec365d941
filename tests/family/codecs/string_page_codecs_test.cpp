/*
 * Tests the builders that cut fixed-size string pages from a byte image, and the panel name block
 * codec. Each builder copies the slice for the requested page and pads a short or missing slice
 * with zeros. Two of the builders also put the page number byte in front. The name codec writes
 * the name into the first 20 bytes of a sealed 256-byte block and reads it back only from intact
 * blocks.
 */
#include "tests/family/codecs/codec_test_util.h"
#include "tests/family/zr_test_panel.h"

#include "family/codecs/string_page_codecs.h"

#include "platform/code_page.h"
#include "platform/program_error.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;

namespace {

QByteArray Image(int size)
{
    QByteArray image;
    // Bytes cycle from 1 to 251 and are never zero, so the zero padding the builders add cannot be
    // confused with image data.
    for (int i = 0; i < size; ++i)
        image.append(static_cast<char>(i % 251 + 1));
    return image;
}

} // namespace

TEST(StringPageCodecs, PagesCutFromTheImage)
{
    const QByteArray image = Image(300);
    struct Case
    {
        QByteArray (*build)(const QByteArray &, int);
        int page;
        QByteArray expected;
    };
    // Main-controller and display pages are 64 bytes at offset page × 64, and ZR652 pages are 256
    // bytes at page × 256. Page 4 of a 300-byte image holds its last 44 bytes plus 20 zeros. The
    // page byte keeps only the low 8 bits, so page 300 is written as 44. Display pages carry no
    // page byte.
    const Case cases[] = {
        {BuildMainControllerStringsPage, 0, QByteArray(1, 0) + image.mid(0, 64)},
        {BuildMainControllerStringsPage, 4, QByteArray(1, 4) + image.mid(256, 44) + QByteArray(20, 0)},
        // Past the end: the page number and zeros.
        {BuildMainControllerStringsPage, 9, QByteArray(1, 9) + QByteArray(64, 0)},
        {BuildMainControllerStringsPage, 300, QByteArray(1, char(300 & 0xFF)) + QByteArray(64, 0)},
        {BuildZr652StringsPage, 1, QByteArray(1, 1) + image.mid(256, 44) + QByteArray(212, 0)},
        {BuildDisplayStringsPage, 2, image.mid(128, 64)},
        {BuildDisplayStringsPage, 4, image.mid(256, 44) + QByteArray(20, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Hex(c.build(image, c.page)), Hex(c.expected)) << c.page;
    // An empty image still gives a full page: one page byte and 256 zeros.
    EXPECT_EQ(BuildZr652StringsPage(QByteArray(), 0).size(), 257);
    // A negative page number is refused with a program error rather than padded.
    EXPECT_THROW(BuildDisplayStringsPage(image, -1), halvec::EProgramError);
}

TEST(PanelNameBlockCodec, GoldenBlock)
{
    TTestZRPanel panel;
    panel.setName(QStringLiteral("Fire Panel A"));
    const QByteArray expected = TPage(256).text(0, 20, "Fire Panel A").sealed();
    EXPECT_EQ(Hex(EncodePanelNameBlock(panel)), Hex(expected));
    TTestZRPanel target;
    ASSERT_TRUE(DecodePanelNameBlock(target, expected));
    EXPECT_EQ(target.name(), QStringLiteral("Fire Panel A"));
}

TEST(PanelNameBlockCodec, NameReadsBackThroughTheCodePageItWasWrittenWith)
{
    TTestZRPanel panel;
    panel.setName(QString::fromUtf8("Z\u00fcrich \u00c5lesund {Nord}"));
    TTestZRPanel target;
    ASSERT_TRUE(DecodePanelNameBlock(target, EncodePanelNameBlock(panel)));
    // The block holds only 20 characters, so the expected name is those characters as the LCD
    // charset renders them, with the padding trimmed.
    EXPECT_EQ(target.name(), halvec::TheLcdCharset().AsAppearsOnLcd(panel.name().left(20)).trimmed());
}

TEST(PanelNameBlockCodec, BlankNamesAndBadBlocksLeaveTheName)
{
    TTestZRPanel target;
    target.setName(QStringLiteral("Kept"));
    // A blank or all-zero name field decodes as success but leaves the stored name alone. Damaged
    // copies fail and also leave it.
    EXPECT_TRUE(DecodePanelNameBlock(target, TPage(256).text(0, 20, "").sealed()));
    EXPECT_TRUE(DecodePanelNameBlock(target, TPage(256).sealed()));
    for (const QByteArray &bad : DamagedCopies(TPage(256).text(0, 20, "Other").sealed()))
        EXPECT_FALSE(DecodePanelNameBlock(target, bad));
    EXPECT_EQ(target.name(), QStringLiteral("Kept"));
}
