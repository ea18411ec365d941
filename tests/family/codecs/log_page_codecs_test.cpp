/*
 * Checks how log pages are decoded into a panel's logs. A page holds fixed-size records, 32 bytes
 * each for DecodeLogPage and 16 for DecodeZr640LogPage, read in page order up to all-zero or
 * all-0xFF end fill. Each record read raises the caller's counter and takes the new value as its
 * index, and the flag picks the real-time log over the panel log. Each log is read back with the
 * page's last record first, and a failed page must leave the counter and the log untouched.
 */
#include "tests/family/codecs/codec_test_util.h"
#include "tests/family/zr_test_panel.h"

#include "family/codecs/log_page_codecs.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;

namespace {

// Builds a record of size bytes all equal to first except the second, which is first + 1, so the
// records used here differ from each other and never look like all-zero or all-0xFF end fill.
QByteArray Entry(int size, int first)
{
    QByteArray e(size, char(first));
    e[1] = char(first + 1);
    return e;
}

} // namespace

TEST(LogPageCodecs, EntriesGoFirstInPageOrder)
{
    TTestZRPanel panel;
    const QByteArray page = Entry(32, 10) + Entry(32, 20) + Entry(32, 30) + QByteArray(160, '\0');
    int counter = 100;
    ASSERT_TRUE(DecodeLogPage(panel, page, false, counter));
    EXPECT_EQ(counter, 103);
    ASSERT_EQ(panel.PanelLog().size(), 3u);
    EXPECT_EQ(panel.PanelLog()[0]->RawData, Entry(32, 30));
    EXPECT_EQ(panel.PanelLog()[0]->Idx(), 103);
    EXPECT_EQ(panel.PanelLog()[2]->RawData, Entry(32, 10));
    EXPECT_EQ(panel.PanelLog()[2]->Idx(), 101);
    EXPECT_EQ(panel.RtLog().Count(), 0);

    // One record padded with 0xFF: the counter goes from 103 to 104 and only the real-time log
    // grows.
    ASSERT_TRUE(DecodeLogPage(panel, Entry(32, 40) + QByteArray(224, char(0xFF)), true, counter));
    EXPECT_EQ(counter, 104);
    ASSERT_EQ(panel.RtLog().Count(), 1);
    EXPECT_EQ(panel.RtLog().GetItem(0)->RawData, Entry(32, 40));
}

TEST(LogPageCodecs, Zr640PageOfSixteenEntries)
{
    TTestZRPanel panel;
    QByteArray page;
    for (int n = 0; n < 16; ++n)
        page += Entry(16, 1 + n);
    int counter = 0;
    ASSERT_TRUE(DecodeZr640LogPage(panel, page, true, counter));
    EXPECT_EQ(counter, 16);
    ASSERT_EQ(panel.RtLog().Count(), 16);
    EXPECT_EQ(panel.RtLog().GetItem(0)->RawData, Entry(16, 16));
    EXPECT_EQ(panel.RtLog().GetItem(15)->RawData, Entry(16, 1));
}

TEST(LogPageCodecs, EndEntries)
{
    struct Case
    {
        QByteArray page;
        bool ok;
        int added;
    };
    QByteArray damagedEnd = QByteArray(32, '\0');
    damagedEnd[7] = 1;
    QByteArray damagedFf = QByteArray(32, char(0xFF));
    damagedFf[31] = 0;
    // Both kinds of end fill pass with nothing added. A record that is nearly but not quite zero
    // or 0xFF fails, and so does a page of 255 or 257 bytes, and the valid first record is then
    // not kept either.
    const Case cases[] = {
        {QByteArray(256, char(0xFF)), true, 0},
        {QByteArray(256, '\0'), true, 0},
        {Entry(32, 5) + damagedEnd + QByteArray(192, '\0'), false, 0},
        {Entry(32, 5) + damagedFf + QByteArray(192, '\0'), false, 0},
        {Entry(32, 5).left(31) + QByteArray(224, '\0'), false, 0},
        {Entry(32, 5) + QByteArray(225, '\0'), false, 0},
    };
    for (const Case &c : cases) {
        TTestZRPanel panel;
        int counter = 7;
        EXPECT_EQ(DecodeLogPage(panel, c.page, false, counter), c.ok) << Hex(c.page.left(64));
        EXPECT_EQ(counter, 7 + c.added);
        EXPECT_EQ(panel.PanelLog().size(), size_t(c.added));
    }
}
