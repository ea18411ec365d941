#include "tests/family/panel_test_util.h"
#include "tests/family/zr_test_panel.h"

#include "family/devices/zr_loop_device_factory.h"
#include "family/zr_logic_loop.h"
#include "family/zr_loop_loading.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

#include <array>

namespace zrc::test {
namespace {

using halvec::ELoopDevice_Type;
using halvec::Epanel_Variant;

// A device of a real model at the address, with the electrical figures the case needs in
// place of its model's own, so each case reads as the sum it checks.
void Place(TZRPanel &panel, int logic, int run, int address, ELoopDevice_Type type, double stby, double alarm,
           double ac, int points)
{
    TZRLogicLoop *loop = panel.LogicLoop(logic);
    ASSERT_NE(loop, nullptr);
    std::unique_ptr<TZRLoopDevice> device =
        CreateLoopDevice(QStringLiteral("Device %1").arg(address), loop, address - 1, address, type,
                         panel.PanelType(), panel.GetZRFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version());
    ASSERT_NE(device, nullptr);
    device->SetStbyCurrent_mA(stby);
    device->SetAlarmCurrent_mA(alarm);
    device->SetLoadingUnitsAc(ac);
    device->SetNumActivationPoints(points);
    device->SetHasALed(false);
    device->SetNeedsAbase(false);
    ASSERT_NE(loop->AddDevice(device, run), nullptr);
}

void SetRuns(TZRPanel &panel, int logic, std::initializer_list<int> lengths, int percentage = 100)
{
    TZRLogicLoop *loop = panel.LogicLoop(logic);
    int q = 0;
    for (const int length : lengths) {
        halvec::TPhisicalLoop *run = loop->GetRawPhisicalLoop(q++);
        run->WireLength_m = static_cast<uint16_t>(length);
        run->AlarmPercentage = static_cast<uint8_t>(percentage);
        run->RemoteLedsNumber = 0;
    }
}

std::optional<int> Pct(int value)
{
    return value;
}

class LoopLoading : public ::testing::Test
{
protected:
    TPanelEnvironment FEnvironment;
};

TEST_F(LoopLoading, FiguresMarksAndTabStatesOnFactoryPanels)
{
    struct Case
    {
        const char *name;
        Epanel_Variant variant;
        const char *version;
        // Devices on run 0 of logic loop 0: count, standby, alarm, AC units, points each.
        int devices;
        double stby, alarm, ac;
        int points;
        std::initializer_list<int> lengths;
        int percentage;
        // Expected.
        int iMax;
        std::optional<int> pointsPct, stbyPct, alarmPct, acPct;
        bool pointsWarning, pointsEn54, stbyWarning;
        ELoadLevel load;
        std::optional<int> gPointsPct, gStbyPct;
        bool gStbyWarning;
        ELoadLevel global;
    };
    const Case cases[] = {
        // 400 of 512 points is above 75 % of the maximum: a warning but no EN54 mark.
        {"zr652 400 points", Epanel_Variant::pvZR652L, "1.14.15", 4, 1, 1, 1, 100, {0, 0, 0}, 100, 200, Pct(100),
         Pct(2), Pct(2), Pct(0), true, false, false, ELoadLevel::Warning, Pct(78), Pct(2), false, ELoadLevel::Warning},
        // 520 points: EN54, and the tab overloaded.
        {"zr652 520 points", Epanel_Variant::pvZR652L, "1.14.15", 4, 1, 1, 1, 130, {0, 0, 0}, 100, 200, Pct(100),
         Pct(2), Pct(2), Pct(0), true, true, false, ELoadLevel::Overload, Pct(102), Pct(2), false,
         ELoadLevel::Overload},
        // 150 mA of 200 is 75 %: no warning on the exact quotient, a warning on the rounded one.
        {"zr652 standby at 75 percent", Epanel_Variant::pvZR652L, "1.14.15", 3, 50, 50, 1, 1, {0, 0, 0}, 100, 200,
         Pct(100), Pct(75), Pct(75), Pct(0), false, false, false, ELoadLevel::Good, Pct(1), Pct(75), true,
         ELoadLevel::Good},
        // The same figures on a ZR687-H and its 800 mA supply.
        {"zr687 standby", Epanel_Variant::pvZR687H, "1.1", 3, 50, 50, 1, 1, {0, 0, 0}, 100, 800, Pct(100), Pct(19),
         Pct(18), Pct(0), false, false, false, ELoadLevel::Good, Pct(0), Pct(19), false, ELoadLevel::Good},
        // A ZR640 has no maximum of activation points: the share of the panel stays, the
        // global percentage is not available and no point mark is ever set.
        {"zr640 without a points maximum", Epanel_Variant::pvZR648, "1.0", 4, 1, 1, 1, 500, {0}, 100, 400,
         Pct(50), Pct(1), Pct(1), Pct(0), false, false, false, ELoadLevel::Good, std::nullopt, Pct(1), false,
         ELoadLevel::Good},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TZRPanel> panel = TZRStuffFactory::CreatePanel(nullptr, 0, Config(c.variant, c.version));
        ASSERT_NE(panel, nullptr);
        SetRuns(*panel, 0, c.lengths, c.percentage);
        for (int d = 1; d <= c.devices; ++d)
            Place(*panel, 0, 0, d, d % 2 ? ELoopDevice_Type::dt533PH : ELoopDevice_Type::dtCP558, c.stby, c.alarm,
                  c.ac, c.points);
        // The ZR640 case puts as many points again on the second logic loop: half of the panel.
        if (panel->LOGICAL_LOOPS_NUM() > 1 && panel->PanelType() == halvec::Epanel_Type::ptZR640)
            for (int d = 1; d <= c.devices; ++d)
                Place(*panel, 1, 0, d, ELoopDevice_Type::dt533PH, 0, 0, 0, c.points);

        const SLoopLoading r = CalculateLoopLoading(*panel, 0, 0);
        EXPECT_EQ(r.currentMax_mA, c.iMax);
        EXPECT_EQ(r.points.percent, c.pointsPct);
        EXPECT_EQ(r.points.warning, c.pointsWarning);
        EXPECT_EQ(r.points.exceeded, c.pointsEn54);
        EXPECT_EQ(r.stbyCurrent.percent, c.stbyPct);
        EXPECT_EQ(r.stbyCurrent.warning, c.stbyWarning);
        EXPECT_EQ(r.alarmCurrent.percent, c.alarmPct);
        EXPECT_EQ(r.acLoad.percent, c.acPct);
        EXPECT_EQ(r.loadLevel, c.load);
        EXPECT_EQ(r.globalPoints.percent, c.gPointsPct);
        EXPECT_EQ(r.globalStbyCurrent.percent, c.gStbyPct);
        EXPECT_EQ(r.globalStbyCurrent.warning, c.gStbyWarning);
        EXPECT_EQ(r.globalLevel, c.global);
        EXPECT_EQ(r.PhiLoopLoadCalculation.ActivPointsNum, c.devices * c.points);
        EXPECT_DOUBLE_EQ(r.PhiLoopLoadCalculation.StbyCurrent_ma, c.devices * c.stby);
    }
}

TEST_F(LoopLoading, AlarmCurrentWireResistanceAndAcCapacity)
{
    std::unique_ptr<TZRPanel> panel =
        TZRStuffFactory::CreatePanel(nullptr, 0, Config(Epanel_Variant::pvZR652L, "1.14.15"));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->LogicLoop(0)->MAX_WIRE_LENGTH_m(), 2000);

    // Nothing on the loop and no wire: the resistance is far above what is shown.
    SetRuns(*panel, 0, {0, 0, 0}, 50);
    SLoopLoading r = CalculateLoopLoading(*panel, 0, 0);
    EXPECT_DOUBLE_EQ(r.maxWireResistance_OhmKm, 999.99);
    EXPECT_EQ(r.acCapacity, 450);
    EXPECT_EQ(r.loadLevel, ELoadLevel::Good);

    // 50 % of 300 mA in alarm and 50 % of 100 mA in standby: 200 mA.
    Place(*panel, 0, 0, 1, ELoopDevice_Type::dt533PH, 60, 180, 100, 1);
    Place(*panel, 0, 0, 2, ELoopDevice_Type::dtNUK520, 40, 120, 75, 1);
    SetRuns(*panel, 0, {1000, 0, 0}, 50);
    r = CalculateLoopLoading(*panel, 0, 0);
    EXPECT_DOUBLE_EQ(r.PhiLoopLoadCalculation.AlarmCurrentWithAlarmPercentage_mA, 200.0);
    EXPECT_EQ(r.alarmCurrent.percent, Pct(100));
    EXPECT_TRUE(r.alarmCurrent.warning);
    EXPECT_FALSE(r.alarmCurrent.exceeded) << "200 mA is the maximum, not above it";
    // 1000 m of the 2000 m: 100 units more than the base; 175 units are half of it.
    EXPECT_EQ(r.acCapacity, 350);
    EXPECT_EQ(r.acLoad.percent, Pct(50));
    EXPECT_EQ(r.wireLength.percent, Pct(50));
    EXPECT_NEAR(r.maxWireResistance_OhmKm, 13.0 / 0.201 / (1000.1 * 2 / 1000), 1e-9);
    // The logic loop weighs each run by its own stored percentage.
    panel->LogicLoop(0)->GetRawPhisicalLoop(1)->AlarmPercentage = 0;
    Place(*panel, 0, 1, 3, ELoopDevice_Type::dt533PH, 10, 500, 0, 1);
    r = CalculateLoopLoading(*panel, 0, 0);
    EXPECT_DOUBLE_EQ(r.LloopLoadCalculation.AlarmCurrentWithAlarmPercentage_mA, 210.0);
    EXPECT_EQ(r.globalAlarmCurrent.percent, Pct(105));
    EXPECT_TRUE(r.globalAlarmCurrent.exceeded);
    EXPECT_EQ(r.globalLevel, ELoadLevel::Overload);
}

// Wire lengths far beyond the maximum use the AC capacity up: the figure has no percentage
// and counts as overloaded instead of being divided by zero or a negative capacity.
TEST_F(LoopLoading, AcCapacityUsedUpIsNotAvailableAndOverloaded)
{
    std::unique_ptr<TZRPanel> panel =
        TZRStuffFactory::CreatePanel(nullptr, 0, Config(Epanel_Variant::pvZR687H, "1.1"));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->LogicLoop(0)->MAX_WIRE_LENGTH_m(), 2000);
    Place(*panel, 0, 0, 1, ELoopDevice_Type::dt533PH, 1, 1, 10, 1);
    // The runs' lengths are held by the table itself, so they live as long as the loop.
    struct Case
    {
        std::array<int, 3> lengths;
        int capacity;
    };
    const Case cases[] = {{{2000, 2000, 500}, 0}, {{2000, 2000, 2000}, -150}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.capacity);
        SetRuns(*panel, 0, {c.lengths[0], c.lengths[1], c.lengths[2]});
        const SLoopLoading r = CalculateLoopLoading(*panel, 0, 0);
        EXPECT_DOUBLE_EQ(r.LloopLoadCalculation.WireLength_m, c.lengths[0] + c.lengths[1] + c.lengths[2]);
        EXPECT_EQ(r.acCapacity, c.capacity);
        EXPECT_EQ(r.acLoad.percent, std::nullopt);
        EXPECT_TRUE(r.acLoad.exceeded);
        EXPECT_EQ(r.globalAcLoad.percent, std::nullopt);
        EXPECT_EQ(r.loadLevel, ELoadLevel::Overload);
        EXPECT_EQ(r.globalLevel, ELoadLevel::Overload);
    }
}

// A panel whose supply gives no current figures the currents without percentages and marks,
// and never calls the loop good.
TEST_F(LoopLoading, SupplyCapacityOfZeroOrLessIsNotAvailable)
{
    struct TNoSupplyPanel : TTestZRPanel
    {
        int capacity = 0;
        int MaxLogicLoopCurrent_mA() const override { return capacity; }
    };
    for (const int capacity : {0, -100}) {
        SCOPED_TRACE(capacity);
        TNoSupplyPanel panel;
        panel.capacity = capacity;
        Place(panel, 0, 0, 1, ELoopDevice_Type::dt533PH, 5, 20, 1, 1);
        const SLoopLoading r = CalculateLoopLoading(panel, 0, 0);
        for (const SLoadFigure *f : {&r.stbyCurrent, &r.alarmCurrent, &r.globalStbyCurrent, &r.globalAlarmCurrent}) {
            EXPECT_EQ(f->percent, std::nullopt);
            EXPECT_FALSE(f->warning);
        }
        EXPECT_DOUBLE_EQ(r.stbyCurrent.value, 5.0);
        EXPECT_EQ(r.loadLevel, ELoadLevel::Warning);
        EXPECT_EQ(r.globalLevel, ELoadLevel::Warning);
    }
}

TEST_F(LoopLoading, RefusesLoopsThePanelDoesNotHave)
{
    std::unique_ptr<TZRPanel> panel =
        TZRStuffFactory::CreatePanel(nullptr, 0, Config(Epanel_Variant::pvZR652L, "1.14.15"));
    EXPECT_THROW(CalculateLoopLoading(*panel, 5, 0), halvec::EProgramError);
    EXPECT_THROW(CalculateLoopLoading(*panel, 0, 3), halvec::EProgramError);
}

TEST(LoopLoadingRounding, HalvesGoToTheEvenNeighbour)
{
    const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {2.4999, 2}, {2.5001, 3}, {77.5, 78}};
    for (const auto &[value, rounded] : cases)
        EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

} // namespace
} // namespace zrc::test
