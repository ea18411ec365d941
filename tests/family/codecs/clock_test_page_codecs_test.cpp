/*
 * Checks the clock, daylight-saving, periodic-test, DDM-threshold and screen-saver codecs against
 * pages of bytes built by hand with TPage. Each test encodes a filled TTestZRPanel and compares
 * the hex of the result with the expected page. It then decodes that page into a second panel and
 * checks the model fields. Damaged, short or impossible pages must make the decoder return false
 * and leave the fields as they were.
 */
#include "tests/family/codecs/codec_test_util.h"
#include "tests/family/zr_test_panel.h"

#include "family/codecs/clock_test_page_codecs.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;
using halvec::ELineFX_Type;

namespace {

// Times are built in UTC, so the expected values do not depend on the time zone of the machine
// that runs the tests. Minutes and seconds default to zero for whole-hour times.
QDateTime Wall(int y, int mo, int d, int h, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// One entry: marker, end of daylight saving (hour, day, month), start (hour, day, month),
// year of the start.
void DstEntry(TPage &page, int n, int endDay, int startDay, int year)
{
    // Entry n starts at byte 10n, so six entries fill bytes 0 to 59 of a 64-byte page. For
    // example, DstEntry(page0, 1, 26, 30, 2014) writes FF FF 03 1A 0A 02 1E 03 0E 00 from byte 10.
    // The year is stored as an offset from 2000.
    page.at(10 * n, {0xFF, 0xFF, 3, endDay, 10, 2, startDay, 3, year - 2000, 0});
}

} // namespace

TEST(ClockPageCodec, GoldenPage)
{
    TTestZRPanel panel;
    panel.PanelTime = Wall(2024, 2, 29, 23, 59, 58);
    // The clock page is 7 bytes: second, minute, hour, day, month and two-digit year, with the
    // check byte at index 6. The date is 29 February of a leap year, one second before midnight.
    const QByteArray expected = TPage(7).at(0, {58, 59, 23, 29, 2, 24}).sealed();
    EXPECT_EQ(Hex(EncodeClockPage(panel)), Hex(expected));
    TTestZRPanel target;
    ASSERT_TRUE(DecodeClockPage(target, expected));
    EXPECT_EQ(target.PanelTime, Wall(2024, 2, 29, 23, 59, 58));
    // Its check byte is not read; a day that does not exist is.
    ASSERT_TRUE(DecodeClockPage(target, TPage(7).at(0, {0, 0, 12, 1, 1, 30, 0x55}).raw()));
    EXPECT_EQ(target.PanelTime, Wall(2030, 1, 1, 12));
    // 29 February 2023 does not exist, so this page is refused. The next line is refused for
    // minute 60, and the one after for being one byte short.
    EXPECT_FALSE(DecodeClockPage(target, TPage(7).at(0, {0, 0, 12, 29, 2, 23}).raw()));
    EXPECT_FALSE(DecodeClockPage(target, TPage(7).at(0, {0, 60, 12, 1, 1, 23}).raw()));
    EXPECT_FALSE(DecodeClockPage(target, expected.left(6)));
    // None of the three refused pages touched the time that was last decoded.
    EXPECT_EQ(target.PanelTime, Wall(2030, 1, 1, 12));
}

TEST(DaylightSavingPageCodec, GoldenPagesOfTheDefaultTable)
{
    TTestZRPanel panel;
    // The reset table starts in 2013. The expected entries are the last Sundays of March and
    // October for the years 2013 to 2024, six years per page.
    panel.ResetDaylightSavingTimeTable(0, 2013);
    TPage page0(64);
    DstEntry(page0, 0, 27, 31, 2013);
    DstEntry(page0, 1, 26, 30, 2014);
    DstEntry(page0, 2, 25, 29, 2015);
    DstEntry(page0, 3, 30, 27, 2016);
    DstEntry(page0, 4, 29, 26, 2017);
    DstEntry(page0, 5, 28, 25, 2018);
    TPage page1(64);
    DstEntry(page1, 0, 27, 31, 2019);
    DstEntry(page1, 1, 25, 29, 2020);
    DstEntry(page1, 2, 31, 28, 2021);
    DstEntry(page1, 3, 30, 27, 2022);
    DstEntry(page1, 4, 29, 26, 2023);
    DstEntry(page1, 5, 27, 31, 2024);
    // Page 0 carries table entries 0 to 5 and page 1 carries entries 6 to 11.
    EXPECT_EQ(Hex(EncodeDaylightSavingPages(panel, 0)), Hex(page0.sealed()));
    EXPECT_EQ(Hex(EncodeDaylightSavingPages(panel, 1)), Hex(page1.sealed()));

    TTestZRPanel target;
    // The target starts from a table reset to 2040, so every checked value must come from the
    // decoded pages.
    target.ResetDaylightSavingTimeTable(0, 2040);
    ASSERT_TRUE(DecodeDaylightSavingPages(target, 0, page0.sealed()));
    ASSERT_TRUE(DecodeDaylightSavingPages(target, 1, page1.sealed()));
    EXPECT_TRUE(target.DaylightSavingTimeTableValid);
    // Summer is the March start at 02:00 and Winter is the October end at 03:00. Entry 11 is the
    // sixth entry of page 1.
    EXPECT_EQ(target.DaylightSavingTimeTable[0].Summer, Wall(2013, 3, 31, 2));
    EXPECT_EQ(target.DaylightSavingTimeTable[0].Winter, Wall(2013, 10, 27, 3));
    EXPECT_EQ(target.DaylightSavingTimeTable[11].Summer, Wall(2024, 3, 31, 2));
    EXPECT_EQ(target.DaylightSavingTimeTable[11].Winter, Wall(2024, 10, 27, 3));
}

TEST(DaylightSavingPageCodec, TableNotValid)
{
    TTestZRPanel panel;
    panel.DaylightSavingTimeTableValid = false;
    // When the table is not valid, each of the six entries is written as just its FF FF marker,
    // with every other byte zero.
    TPage empty(64);
    for (int n = 0; n < 6; ++n)
        empty.at(10 * n, {0xFF, 0xFF});
    EXPECT_EQ(Hex(EncodeDaylightSavingPages(panel, 0)), Hex(empty.sealed()));
    EXPECT_EQ(Hex(EncodeDaylightSavingPages(panel, 1)), Hex(empty.sealed()));

    // A third entry without its months: the first two are taken and the table is not valid.
    TPage partial(64);
    // Entry 2 of this page is left all zero: it has no marker and no months.
    DstEntry(partial, 0, 25, 28, 2035);
    DstEntry(partial, 1, 31, 27, 2036);
    TTestZRPanel target;
    target.ResetDaylightSavingTimeTable(0, 2013);
    // The decode still succeeds, but it clears the valid flag and stops taking entries at entry 2.
    ASSERT_TRUE(DecodeDaylightSavingPages(target, 1, partial.sealed()));
    EXPECT_FALSE(target.DaylightSavingTimeTableValid);
    EXPECT_EQ(target.DaylightSavingTimeTable[6].Summer, Wall(2035, 3, 28, 2));
    EXPECT_EQ(target.DaylightSavingTimeTable[7].Winter, Wall(2036, 10, 31, 3));
    // Table entry 8 keeps its value from the reset to 2013 (2013 + 8 = 2021), whose start falls on
    // 28 March.
    EXPECT_EQ(target.DaylightSavingTimeTable[8].Summer, Wall(2021, 3, 28, 2));
}

TEST(DaylightSavingPageCodec, BadPagesAndIndexes)
{
    TTestZRPanel panel;
    // Only page indexes 0 and 1 exist. The out-of-range values -1 and 2 must throw from both
    // encode and decode, and the message carries the index.
    for (int index : {-1, 2}) {
        try {
            EncodeDaylightSavingPages(panel, index);
            // Reached only when encoding did not throw.
            ADD_FAILURE() << index;
        } catch (const halvec::EProgramError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("DayLight Saving Time Page Index [%1] not available").arg(index));
        }
        EXPECT_THROW(DecodeDaylightSavingPages(panel, index, EncodeDaylightSavingPages(panel, 0)),
                     halvec::EProgramError);
    }
    TPage impossible(64);
    DstEntry(impossible, 0, 27, 31, 2030);
    DstEntry(impossible, 1, 26, 30, 2031);
    // Byte 17 is the start month of entry 1 (10 + 7). Setting it to 2 makes the date 30 February.
    // The page is sealed afterwards, so only the date is wrong.
    impossible.at(17, {2}); // the start of the second entry on 30 February
    // The bad pages are one byte shorter, one byte longer, one with byte 1 changed so the sum no
    // longer holds, an empty one, and the sealed impossible page.
    std::vector<QByteArray> bad = DamagedCopies(EncodeDaylightSavingPages(panel, 0));
    bad.push_back(impossible.sealed());
    const QDateTime before = panel.DaylightSavingTimeTable[0].Summer;
    for (const QByteArray &page : bad)
        EXPECT_FALSE(DecodeDaylightSavingPages(panel, 0, page)) << Hex(page);
    // The impossible page has a good entry 0, yet entry 0 is unchanged. A page is therefore taken
    // whole or not at all.
    EXPECT_EQ(panel.DaylightSavingTimeTable[0].Summer, before);
    EXPECT_TRUE(panel.DaylightSavingTimeTableValid);
}

TEST(PeriodicTestPageCodec, GoldenPageAndPeriodRounding)
{
    TTestZRPanel panel;
    TZR640Pstn &pstn = *panel.CommunicatorPSTN();
    pstn.SupervisionStartTime = Wall(2024, 5, 17, 14, 25, 33);
    pstn.SupervisionPeriod_s = 5400;
    // The seconds are written as 0. The 5400 s period is written as 1, a count of whole hours, and
    // the half hour is dropped.
    const QByteArray expected = TPage(64).at(0, {0, 25, 14, 17, 5, 24, 1}).sealed();
    EXPECT_EQ(Hex(EncodePeriodicTestPage(panel)), Hex(expected));

    TTestZRPanel target;
    ASSERT_TRUE(DecodePeriodicTestPage(target, expected));
    // The hour count of 1 reads back as 3600 s, and the start time comes back without its 33
    // seconds.
    EXPECT_EQ(target.CommunicatorPSTN()->SupervisionPeriod_s, 3600);
    EXPECT_EQ(target.CommunicatorPSTN()->SupervisionStartTime, Wall(2024, 5, 17, 14, 25, 0));
    // Without a period the start stays.
    ASSERT_TRUE(DecodePeriodicTestPage(target, TPage(64).at(0, {0, 1, 2, 3, 4, 5, 0}).sealed()));
    EXPECT_EQ(target.CommunicatorPSTN()->SupervisionPeriod_s, 0);
    EXPECT_EQ(target.CommunicatorPSTN()->SupervisionStartTime, Wall(2024, 5, 17, 14, 25, 0));
    // A start that does not exist is refused.
    EXPECT_FALSE(DecodePeriodicTestPage(target, TPage(64).at(0, {0, 0, 0, 31, 4, 25, 24}).sealed()));
    EXPECT_EQ(target.CommunicatorPSTN()->SupervisionPeriod_s, 0);
    for (const QByteArray &page : DamagedCopies(expected))
        EXPECT_FALSE(DecodePeriodicTestPage(target, page));

    // A panel without a PSTN board sends an empty page and takes any page as it stands.
    panel.SetRawCommunicator(0, std::make_unique<TZR640IP>(QStringLiteral("IP"), &panel, 0));
    EXPECT_EQ(Hex(EncodePeriodicTestPage(panel)), Hex(TPage(64).sealed()));
    EXPECT_TRUE(DecodePeriodicTestPage(panel, expected));
}

TEST(DdmThresholdsPageCodec, GoldenPage)
{
    TTestZRPanel panel;
    panel.DDM_Thresholds(0)->setName(QStringLiteral("Gas"));
    panel.DDM_Thresholds(1)->Thresholds = {1, 2, 3, 250};
    // Each threshold set takes 14 bytes: a 10-byte name followed by four threshold bytes. Set 0
    // keeps its default thresholds 35, 70, 120 and 210. Set 1 keeps its default name "Thr.Set 2".
    // Unused name bytes are zero.
    const QByteArray expected =
        TPage(64).at(0, {'G', 'a', 's'}).at(10, {35, 70, 120, 210}).at(14, {'T', 'h', 'r', '.', 'S', 'e', 't', ' ', '2'})
            .at(24, {1, 2, 3, 250})
            .sealed();
    EXPECT_EQ(Hex(EncodeDdmThresholdsPage(panel)), Hex(expected));

    TTestZRPanel target;
    ASSERT_TRUE(DecodeDdmThresholdsPage(target, expected));
    // Names read back padded with spaces to the 10-character field, even though the page held zero
    // bytes there.
    EXPECT_EQ(target.DDM_Thresholds(0)->name(), QStringLiteral("Gas       "));
    EXPECT_EQ(target.DDM_Thresholds(1)->name(), QStringLiteral("Thr.Set 2 "));
    EXPECT_EQ(target.DDM_Thresholds(1)->Thresholds, (std::vector<uint8_t>{1, 2, 3, 250}));
    for (const QByteArray &page : DamagedCopies(expected))
        EXPECT_FALSE(DecodeDdmThresholdsPage(target, page));
    // The damaged pages left the thresholds of set 0 as the good decode had set them.
    EXPECT_EQ(target.DDM_Thresholds(0)->Thresholds, (std::vector<uint8_t>{35, 70, 120, 210}));
}

TEST(ScreenSaverBlockCodec, GoldenBlockAndLinesReadAsWritten)
{
    TTestZRPanel panel;
    TScreenSaverMsg &msg = *panel.ScreenSaverMsg();
    msg.Lines[0] = {QByteArray("Hello"), QByteArray("x"), ELineFX_Type::lfxSCROLL};
    msg.Lines[2] = {QByteArray(50, 'Z'), QByteArray(), ELineFX_Type::lfxBLINK};
    msg.Lines[3] = {QByteArray("End"), QByteArray(), ELineFX_Type::lfxNONE};
    TPage expected(256);
    expected.at(0, {5}).text(1, 60, "Hello").at(62, {1});
    // An empty line is written with length 255 and 60 spaces.
    expected.at(64, {255}).text(65, 60, "");
    expected.at(128, {50}).text(129, 60, std::string(50, 'Z').c_str()).at(190, {2});
    expected.at(192, {3}).text(193, 60, "End");
    EXPECT_EQ(Hex(EncodeScreenSaverBlock(panel)), Hex(expected.sealed()));

    TTestZRPanel target;
    target.ScreenSaverMsg()->Lines[0].ExtraLine = QByteArray("kept");
    ASSERT_TRUE(DecodeScreenSaverBlock(target, expected.sealed()));
    const TScreenSaverMsg &read = *target.ScreenSaverMsg();
    EXPECT_EQ(read.Lines[0].MainLine, QByteArray("Hello"));
    // No page carries the extra lines: reading leaves them.
    EXPECT_EQ(read.Lines[0].ExtraLine, QByteArray("kept"));
    EXPECT_EQ(read.Lines[0].Effects, ELineFX_Type::lfxSCROLL);
    EXPECT_EQ(read.Lines[1].MainLine, QByteArray());
    EXPECT_EQ(read.Lines[2].MainLine, QByteArray(50, 'Z'));
    EXPECT_EQ(read.Lines[2].Effects, ELineFX_Type::lfxBLINK);
    EXPECT_EQ(read.Lines[3].MainLine, QByteArray("End"));
}

TEST(ScreenSaverBlockCodec, EmptyFirstLineEmptiesEveryLine)
{
    TTestZRPanel panel;
    TScreenSaverMsg &msg = *panel.ScreenSaverMsg();
    msg.Lines[1] = {QByteArray("Second"), QByteArray(), ELineFX_Type::lfxBLINK};
    const QByteArray block = EncodeScreenSaverBlock(panel);
    EXPECT_EQ(uint8_t(block[0]), 255);
    EXPECT_EQ(block.mid(1, 60), QByteArray(60, ' '));

    TTestZRPanel target;
    target.ScreenSaverMsg()->Lines[3] = {QByteArray("Old"), QByteArray("x"), ELineFX_Type::lfxSCROLL};
    ASSERT_TRUE(DecodeScreenSaverBlock(target, block));
    for (const SScreenSaverMsgLine &line : target.ScreenSaverMsg()->Lines) {
        EXPECT_EQ(line.MainLine, QByteArray());
        EXPECT_EQ(line.Effects, ELineFX_Type::lfxNONE);
    }
    EXPECT_EQ(target.ScreenSaverMsg()->Lines[3].ExtraLine, QByteArray("x"));
    for (const QByteArray &bad : DamagedCopies(block))
        EXPECT_FALSE(DecodeScreenSaverBlock(panel, bad));
    EXPECT_EQ(panel.ScreenSaverMsg()->Lines[1].MainLine, QByteArray("Second"));
}

TEST(ScreenSaverBlockCodec, LinesReadBackAsLongAsTheyWereWritten)
{
    struct Case
    {
        int written;
        int read;
    };
    // A line is written up to 60 characters and read back whole, past the 40 of the panel's
    // own editor; what goes past 60 is not sent.
    const Case cases[] = {{1, 1}, {40, 40}, {41, 41}, {59, 59}, {60, 60}, {75, 60}};
    for (const Case &c : cases) {
        TTestZRPanel panel;
        QByteArray text;
        for (int i = 0; i < c.written; ++i)
            text.append(char('A' + i % 26));
        panel.ScreenSaverMsg()->Lines[0] = {text, QByteArray(), ELineFX_Type::lfxSCROLL};
        const QByteArray block = EncodeScreenSaverBlock(panel);
        // The length byte equals the number of characters written, capped at 60. For example, 75
        // characters are written as 60.
        EXPECT_EQ(uint8_t(block[0]), c.read) << c.written;
        TTestZRPanel target;
        ASSERT_TRUE(DecodeScreenSaverBlock(target, block));
        EXPECT_EQ(target.ScreenSaverMsg()->Lines[0].MainLine, text.left(c.read)) << c.written;
    }
}
