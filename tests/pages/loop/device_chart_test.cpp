/*
 * Checks the loop page's chart helpers against worked values: the tick label and axis for a raw
 * reading of each input kind, the feed that turns a value history into plot points, the status
 * intervals shaded behind the plot, and the shape and image drawn for each channel's points.
 * Histories are built on one fixed start time, so every expected time can be written as an offset
 * in seconds.
 */
#include "pages/loop/device_chart.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace halvec;
using namespace zrc;

namespace {

// Fixed origin of every history below; At() turns an offset in seconds from it into a time, so
// At(5) is 10:00:05.
const QDateTime kT0(QDate(2026, 3, 2), QTime(10, 0, 0));

QDateTime At(int seconds)
{
    return kT0.addSecs(seconds);
}

S_RTStsSet_Type Set(std::initializer_list<E_RTSts_Type> kinds)
{
    return S_RTStsSet_Type(kinds);
}

struct LabelCase
{
    EInputChannel_Type kind;
    int raw;
    const char *label;
    EChartAxis axis;
};

class ChartLabels : public ::testing::TestWithParam<LabelCase>
{
protected:
    // The C locale pins the decimal point to '.', so labels such as "2.30 %/m" compare as written
    // whatever the machine's locale is.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(ChartLabels, ReadTheRawValueInTheUnitOfTheKind)
{
    const LabelCase &c = GetParam();
    EXPECT_EQ(ChartTickLabel(c.kind, c.raw), QString::fromUtf8(c.label));
    EXPECT_EQ(ChartAxisRule(c.kind).axis, c.axis);
}

// Two raw values per kind pin each scale: carbon monoxide 100 → 54.0 and 255 → 116.0 fit 14 +
// 0.4·raw, and the analog and digital readings fit raw/256 as a percent (128 → 50.0, 255 → 99.6).
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, ChartLabels,
    ::testing::Values(LabelCase{EInputChannel_Type::ictSMOKE, 200, "2.30 %/m", EChartAxis::Smoke},
                      LabelCase{EInputChannel_Type::ictHEAT, 100, "36.2 °C", EChartAxis::Temperature},
                      LabelCase{EInputChannel_Type::ictCARBON_MONOXIDE, 100, "54.0 ppm", EChartAxis::CarbonMonoxide},
                      LabelCase{EInputChannel_Type::ictANALOG, 128, "50.0 %", EChartAxis::Main},
                      LabelCase{EInputChannel_Type::ictDIGITAL, 255, "99.6 %", EChartAxis::Main},
                      LabelCase{EInputChannel_Type::ictSMOKE, 0, "0.00 %/m", EChartAxis::Smoke},
                      LabelCase{EInputChannel_Type::ictHEAT, 0, "-10.3 °C", EChartAxis::Temperature},
                      LabelCase{EInputChannel_Type::ictCARBON_MONOXIDE, 255, "116.0 ppm",
                                EChartAxis::CarbonMonoxide}));

TEST(ChartFeed, HandsOutEachSampleOnceAndLeavesOutUnscannedTimes)
{
    std::vector<TRtValueSample> history{{At(0), 10}, {At(5), 20}, {At(10), 30}};
    // Not scanned for the samples in (5 s, 10 s].
    const std::vector<TRtStatusSample> status{{At(0), Set({})}, {At(5), Set({})},
                                              {At(10), Set({E_RTSts_Type::rtsNOT_SCANNED})}};
    // Gives a sample the status of the step that ends at or after it: a time t in (status[i],
    // status[i+1]] takes status[i+1]. At(0) and At(15) fall in no step and get an empty set, and
    // At(10) gets the not-scanned set, so only the 10 s sample is left out.
    const auto statusAt = [&status](const QDateTime &t) {
        S_RTStsSet_Type result;
        for (size_t i = 0; i + 1 < status.size(); ++i)
            if (t > status[i].Time && t <= status[i + 1].Time)
                result = status[i + 1].Value;
        return result;
    };
    TChartChannelFeed feed;
    const std::vector<QPointF> first = feed.TakeNew(history, statusAt);
    ASSERT_EQ(first.size(), 2u);
    // Points carry milliseconds since the epoch on x and the raw value on y.
    EXPECT_EQ(first[0], QPointF(double(At(0).toMSecsSinceEpoch()), 10));
    EXPECT_EQ(first[1], QPointF(double(At(5).toMSecsSinceEpoch()), 20));

    // The feed remembers how far it has read, so the same history yields nothing the second time,
    // and after the append only the 15 s sample comes out.
    EXPECT_TRUE(feed.TakeNew(history, statusAt).empty()) << "nothing new: nothing drawn twice";
    history.push_back({At(15), 40});
    const std::vector<QPointF> next = feed.TakeNew(history, statusAt);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].y(), 40);
}

struct IntervalCase
{
    const char *name;
    std::vector<std::pair<int, S_RTStsSet_Type>> history; // seconds, status
    // kind, begin, end (-1: still open)
    std::vector<std::tuple<E_RTSts_Type, int, int>> expected;
};

class StatusIntervals : public ::testing::TestWithParam<IntervalCase>
{
};

TEST_P(StatusIntervals, FollowTheHistoryKindByKind)
{
    const IntervalCase &c = GetParam();
    std::vector<TRtStatusSample> history;
    for (const auto &[seconds, value] : c.history)
        history.push_back({At(seconds), value});
    // Intervals are compared in the order returned, which the cases expect grouped by kind and
    // then by start time, not merged into one time order.
    const std::vector<SStatusInterval> intervals = BuildStatusIntervals(history);
    ASSERT_EQ(intervals.size(), c.expected.size());
    for (size_t i = 0; i < intervals.size(); ++i) {
        const auto &[kind, begin, end] = c.expected[i];
        EXPECT_EQ(intervals[i].kind, kind) << i;
        EXPECT_EQ(intervals[i].begin, At(begin)) << i;
        if (end < 0)
            EXPECT_FALSE(intervals[i].closed()) << i;
        else
            EXPECT_EQ(intervals[i].end, At(end)) << i;
    }
}

using K = E_RTSts_Type;
// As the cases read: a stretch ends at the first sample without its kind, and consecutive samples
// with the kind merge (fault at 10 and 15 gives 10–20). A kind still set at the last sample closes
// there if it began earlier (fault 5–10) but stays open if it first shows in that last sample
// (warning from 5). Output-active gets no interval.
INSTANTIATE_TEST_SUITE_P(
    Histories, StatusIntervals,
    ::testing::Values(
        IntervalCase{"Empty", {}, {}},
        IntervalCase{"AlarmAlarmNormal",
                     {{0, Set({K::rtsALARM})}, {5, Set({K::rtsALARM})}, {10, Set({})}},
                     {{K::rtsALARM, 0, 10}}},
        IntervalCase{"StillActiveAtTheEnd",
                     {{0, Set({})}, {5, Set({K::rtsFAULT})}, {10, Set({K::rtsFAULT})}},
                     {{K::rtsFAULT, 5, 10}}},
        IntervalCase{"OnlyInTheLastEntry", {{0, Set({})}, {5, Set({K::rtsWARNING})}}, {{K::rtsWARNING, 5, -1}}},
        IntervalCase{"TwoStretchesAndKindsInTableOrder",
                     {{0, Set({K::rtsFAULT})},
                      {5, Set({K::rtsALARM})},
                      {10, Set({K::rtsFAULT})},
                      {15, Set({K::rtsFAULT, K::rtsNOT_SCANNED})},
                      {20, Set({})}},
                     {{K::rtsNOT_SCANNED, 15, 20},
                      {K::rtsALARM, 5, 10},
                      {K::rtsFAULT, 0, 5},
                      {K::rtsFAULT, 10, 20}}},
        IntervalCase{"UnshadedKindsAreLeftOut",
                     {{0, Set({K::rtsOUTPUT_ACTIVE})}, {5, Set({K::rtsDISABLED, K::rtsFULLY_DISABLED})}, {10, Set({})}},
                     {{K::rtsDISABLED, 5, 10}, {K::rtsFULLY_DISABLED, 5, 10}}}),
    [](const ::testing::TestParamInfo<IntervalCase> &info) { return std::string(info.param.name); });

} // namespace

TEST(ChartPoints, EachChannelHasItsOwnShape)
{
    // Probes of a 20-pixel point: centre, corner, middle of the top edge, a point near the
    // corner inside a circle, and a point off the middle lines inside a diamond.
    const QPoint probes[] = {{10, 10}, {1, 1}, {10, 1}, {4, 4}, {6, 7}};
    struct Case
    {
        int channel;
        EChartPointShape shape;
        bool painted[std::size(probes)];
    };
    // On a 20-pixel point centred at (10,10), (4,4) lies about 8.5 px from the centre, inside a
    // circle of radius 10, but |6|+|6| = 12 puts it outside the diamond; (6,7) gives 4+3 = 7,
    // inside both. The cross covers only the middle lines.
    const Case cases[] = {
        {0, EChartPointShape::Default, {true, false, true, true, true}},
        {1, EChartPointShape::Diamond, {true, false, true, false, true}},
        {2, EChartPointShape::Square, {true, true, true, true, true}},
        {3, EChartPointShape::Cross, {true, false, true, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(ChartPointShape(c.channel), c.shape);
        const QImage image = ChartPointImage(c.shape, Qt::red, 20);
        ASSERT_EQ(image.size(), QSize(20, 20));
        // An alpha above 128 counts as painted, which tolerates the soft edge pixels of an
        // antialiased shape.
        for (size_t i = 0; i < std::size(probes); ++i)
            EXPECT_EQ(image.pixelColor(probes[i]).alpha() > 128, c.painted[i]) << probes[i].x() << "," << probes[i].y();
        // The centre must be exactly the requested colour, fully opaque, not a blend with the
        // background.
        EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    }
}
