// The rows of the real-time log as the panel's log holds them, in installer and in user mode,
// and the grid's column widths.

#include "app/real_time_log_view.h"

#include "tests/app/app_test_support.h"

#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"

#include "platform/application_configuration.h"
#include "platform/byte_utils.h"
#include "platform/model/log_entry.h"
#include "platform/model/real_time_log.h"

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;
using namespace zrc::test;

namespace {

// A record of the panel's log: class and event code in the fourth and fifth bytes, loop byte 254
// for an event of the panel itself.
QByteArray Record(int eventClass, uint16_t code, bool panelLevel, uint8_t serial)
{
    // A zero-filled 32-byte record; only the bytes set below differ.
    QByteArray r(32, '\0');
    r[0] = char(62);
    r[1] = char(panelLevel ? 254 : 0);
    r[2] = char(serial);
    // The class is stored minus one in the upper bits, the code's high bits below it: class 6 with
    // code 300 gives (5 << 3) | 1 = 41 here and 300 & 0xFF = 44 in the next byte.
    r[3] = char(((eventClass - 1) << 3) | (code >> 8));
    r[4] = char(code & 0xFF);
    r[7] = 10;
    r[8] = 20;
    r[9] = 9;
    r[10] = 3;
    r[11] = 5;
    r[12] = 26;
    // The last byte is the check over the first 31; the colour test shows that a mismatch makes
    // the entry's class 0.
    r[31] = char(ByteSum8(r.constData(), 31));
    return r;
}

class RealTimeLog : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Builds a whole installation from the ZR687H configuration and works on its first panel.
        const TZRPanelConfigurationElement *c = ManagedConfigurations().SearchClosestElement(
            Epanel_Type::ptZR687, Epanel_Variant::pvZR687H, QString());
        ASSERT_NE(c, nullptr);
        FInstallation = TZRStuffFactory::CreateInstallation(nullptr, 0, *c);
        FPanel = FInstallation->PanelByIdx(0);
    }

    // Entries in list order: the clearing event where asked, alarms elsewhere.
    void Fill(int count, std::vector<int> clearings)
    {
        // Cleared first, because the same panel is refilled for every case.
        FPanel->RtLog().Clear();
        for (int i = 0; i < count; ++i) {
            // Clearing entries are class 6, code 300 at panel level; all others are class 2, code
            // 1 on a loop. The serial byte i keeps each record distinct.
            const bool clearing = std::find(clearings.begin(), clearings.end(), i) != clearings.end();
            FPanel->RtLog().Insert(i, std::make_unique<TLogEntry>(QString(), nullptr, i,
                                                                  clearing ? Record(6, 300, true, uint8_t(i))
                                                                           : Record(2, 1, false, uint8_t(i))));
        }
    }

    std::unique_ptr<TZRInstallation> FInstallation;
    TZRPanel *FPanel = nullptr;
};

} // namespace

// Only the first eight list entries count. In user mode the rows start at the last clearing among
// them: with clearings at 1 and 5, rows 5, 6 and 7 give three rows.
TEST_F(RealTimeLog, EightEntriesAtMostAndInUserModeFromTheLastClearingAmongThem)
{
    struct Case {
        const char *name;
        int count;
        std::vector<int> clearings;
        bool userMode;
        int firstShown; // list index of the first row
        int rows;
    };
    const Case cases[] = {
        {"installer mode shows the first eight", 12, {3}, false, 0, 8},
        {"fewer than eight", 3, {}, false, 0, 3},
        {"user mode starts at the clearing", 12, {3}, true, 3, 5},
        {"the clearing nearest the end of the eight", 12, {1, 5}, true, 5, 3},
        {"a clearing past the eight is not looked at", 12, {9}, true, 0, 8},
        {"no clearing: all eight", 12, {}, true, 0, 8},
        {"an empty log", 0, {}, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.count, c.clearings);
        const std::vector<SRealTimeLogRow> rows = RealTimeLogRows(*FPanel, c.userMode);
        ASSERT_EQ(int(rows.size()), c.rows);
        if (rows.empty())
            continue;
        const bool firstIsClearing =
            std::find(c.clearings.begin(), c.clearings.end(), c.firstShown) != c.clearings.end();
        // The first row's class shows whether the rows began at a clearing or at list index 0.
        EXPECT_EQ(rows.front().EventClass, firstIsClearing ? 6 : 2);
        for (const SRealTimeLogRow &row : rows) {
            EXPECT_FALSE(row.Cells[0].isEmpty()) << "the date";
            EXPECT_FALSE(row.Cells[2].isEmpty()) << "the class";
        }
    }
}

TEST_F(RealTimeLog, ClassColoursAndARecordThatFailsItsCheckIsWhite)
{
    const struct {
        int eventClass;
        QColor colour;
    } colours[] = {{1, QColor(0, 128, 0)},      {2, QColor(255, 0, 0)},     {3, QColor(255, 99, 71)},
                   {4, QColor(255, 165, 0)},    {5, QColor(255, 255, 0)},   {6, QColor(144, 238, 144)},
                   {7, QColor(0, 255, 255)},    {8, QColor(5, 207, 255)},   {9, QColor(5, 159, 159)},
                   {10, QColor(Qt::white)},     {0, QColor(Qt::white)},     {0x82, QColor(255, 0, 0)}};
    for (const auto &c : colours)
        EXPECT_EQ(RealTimeLogClassColour(c.eventClass), c.colour) << c.eventClass;

    QByteArray broken = Record(2, 1, false, 1);
    // Adding one to the check byte makes the record fail its check.
    broken[31] = char(broken.at(31) + 1);
    const TLogEntry bad(QString(), nullptr, 0, broken);
    EXPECT_EQ(RealTimeLogEntryClass(bad), 0);
    const TLogEntry good(QString(), nullptr, 0, Record(4, 1, false, 1));
    EXPECT_EQ(RealTimeLogEntryClass(good), 4);
}

TEST(RealTimeLogColumns, WidthsFollowTheGridWithHalvesToEvenAndTheDescriptionTakesTheRest)
{
    struct Case {
        int grid;
        int body;
        std::array<int, 10> widths;
        int font;
    };
    // Each case gives the grid and body widths, the ten expected column widths (the fourth is the
    // description) and the font size.
    const Case cases[] = {
        {1000, 1000, {70, 60, 70, 220, 50, 30, 150, 40, 170, 100}, 8},
        // x = 2.5: 22.5 -> 22, 12.5 -> 12, 37.5 -> 38, 42.5 -> 42; the description keeps 130.
        {250, 250, {22, 22, 25, 130, 12, 10, 38, 12, 42, 25}, 3},
        {700, 720, {63, 60, 70, 130, 35, 28, 105, 35, 119, 70}, 8},
        {600, 600, {54, 54, 60, 130, 30, 24, 90, 30, 102, 60}, 7},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RealTimeLogColumnWidths(c.grid, c.body), c.widths) << c.grid;
        // The font size depends on the grid width alone: 8 at 1000 and 700, 7 at 600, 3 at 250.
        EXPECT_EQ(RealTimeLogFontSize(c.grid), c.font) << c.grid;
    }
}
