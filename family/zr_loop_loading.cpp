/*
 * Works out the figures for one physical run and its logic loop, for the load view. It gathers
 * activation points, AC and DC units, and standby and alarm currents from the logic loop, then
 * sets each against the panel's limits. The "Load" tab describes the run and compares exact
 * quotients. The "Global Load" tab describes the whole logic loop and compares rounded
 * percentages. Alarm currents are weighted by each run's alarm percentage, and a missing loop or
 * run throws EProgramError.
 */
#include "family/zr_loop_loading.h"

#include "family/zr_logic_loop.h"
#include "family/zr_panel.h"

#include "platform/program_error.h"

#include <algorithm>
#include <cmath>

namespace zrc {

using halvec::Epanel_Type;

namespace {

// Caps the resistance figure as shown; light loads would otherwise give very large values.
constexpr double kMaxShownResistance = 999.99;
// Volts the alarm current may drop over the loop's conductors.
constexpr double kAllowedDrop_V = 13.0;
constexpr int kAcBaseUnits = 250;

// The alarm percentage as the tabs can show it.
int StoredPercentage(const halvec::TPhisicalLoop &run)
{
    // The cap at 100 keeps the standby weight (100 - a) from going negative.
    return std::min<int>(run.AlarmPercentage, 100);
}

// A line of the "Load" tab: the exact quotient is compared, strictly above 75 and 100.
SLoadFigure ExactFigure(double value, std::optional<int> percent, double limit)
{
    SLoadFigure figure;
    figure.value = value;
    figure.percent = percent;
    if (limit > 0) {
        // With a limit of 400, a value of 310 gives 77.5 % and a warning; it is exceeded only
        // above 400.
        figure.warning = value * 100.0 / limit > 75.0;
        figure.exceeded = figure.warning && value > limit;
    }
    return figure;
}

// A line of the "Global Load" tab: the rounded percentage is compared, 75 and 100 and above.
SLoadFigure RoundedFigure(double value, std::optional<int> percent)
{
    SLoadFigure figure;
    figure.value = value;
    figure.percent = percent;
    if (percent) {
        figure.warning = *percent >= 75;
        figure.exceeded = figure.warning && *percent >= 100;
    }
    return figure;
}

std::optional<int> Share(double value, double limit)
{
    if (limit <= 0)
        return std::nullopt;
    // Halves go to the even number: 125 of 1000 gives 12.5, which becomes 12.
    return RoundHalfEven(value * 100.0 / limit);
}

// The rounded hundredfold value divided by the capacity with integer division.
std::optional<int> TruncatedShare(double value, int capacity)
{
    if (capacity <= 0)
        return std::nullopt;
    // The value 190.5 at a capacity of 260 gives 19050 / 260 = 73, with the fraction dropped.
    return RoundHalfEven(value * 100.0) / capacity;
}

// The AC line: an exhausted capacity has no percentage and is overloaded.
SLoadFigure AcFigure(double value, int capacity, int warnAbove, int exceedFrom)
{
    SLoadFigure figure;
    figure.value = value;
    figure.percent = TruncatedShare(value, capacity);
    // A capacity of zero or less has no percentage, so both flags are set.
    if (!figure.percent) {
        figure.warning = true;
        figure.exceeded = true;
        return figure;
    }
    figure.warning = *figure.percent > warnAbove;
    figure.exceeded = figure.warning && *figure.percent >= exceedFrom;
    return figure;
}

ELoadLevel Worse(ELoadLevel a, ELoadLevel b)
{
    // The level with the larger underlying value is taken as the worse one.
    return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

} // namespace

int MaxActivationPointsPerLogicLoop(Epanel_Type type)
{
    switch (type) {
    // Other panel types give 0, which turns off every activation-point check guarded by aMax > 0.
    case Epanel_Type::ptZR652: return 512;
    case Epanel_Type::ptZR674:
    case Epanel_Type::ptZR687: return 1000;
    default: return 0;
    }
}

int RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double rest = value - floor;
    if (rest > 0.5)
        return static_cast<int>(floor) + 1;
    if (rest < 0.5)
        return static_cast<int>(floor);
    // Ties go to the even integer: 2.5 gives 2 and 3.5 gives 4.
    return std::fmod(floor, 2.0) == 0.0 ? static_cast<int>(floor) : static_cast<int>(floor) + 1;
}

SLoopLoading CalculateLoopLoading(const TZRPanel &panel, int logicLoopIdx, int phisicalLoopIdx)
{
    const TZRLogicLoop *logic = panel.LogicLoop(logicLoopIdx);
    if (!logic)
        throw halvec::EProgramError(QStringLiteral("Logic loop %1 not found").arg(logicLoopIdx + 1));
    const halvec::TPhisicalLoop *run = logic->GetRawPhisicalLoop(phisicalLoopIdx);
    if (!run)
        throw halvec::EProgramError(QStringLiteral("Physical loop %1 not found").arg(phisicalLoopIdx + 1));

    SLoopLoading r;
    r.activationPointsMax = MaxActivationPointsPerLogicLoop(panel.PanelType());
    r.currentMax_mA = panel.MaxLogicLoopCurrent_mA();
    r.wireLengthMax_m = logic->MAX_WIRE_LENGTH_m();
    r.alarmPercentage = StoredPercentage(*run);
    const double aMax = r.activationPointsMax;
    const double iMax = r.currentMax_mA;
    const double lMax = r.wireLengthMax_m;
    const double a = r.alarmPercentage;
    const double length = run->WireLength_m;

    // Gathering.
    const int pointsP = logic->CalculateActivationPointsNumber(phisicalLoopIdx);
    const int pointsL = logic->CalculateActivationPointsNumber(-1);
    int pointsPanel = 0;
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l)
        if (const TZRLogicLoop *each = panel.LogicLoop(l))
            pointsPanel += each->CalculateActivationPointsNumber(-1);
    const double acL = logic->CalculateAcLoopLoadingUnits(-1, true);
    const double acP = logic->CalculateAcLoopLoadingUnits(phisicalLoopIdx, true);
    const double dcL = logic->CalculateDcLoopLoadingUnits(-1, true);
    const double dcP = logic->CalculateDcLoopLoadingUnits(phisicalLoopIdx, true);
    const double stbyL = logic->CalculateStbyCurrent_mA(-1, true);
    const double stbyP = logic->CalculateStbyCurrent_mA(phisicalLoopIdx, true);
    const double alarmL = logic->CalculateAlarmCurrent_mA(-1, true);
    const double alarmP = logic->CalculateAlarmCurrent_mA(phisicalLoopIdx, true);
    const double lengthL = logic->GetLoopLength(-1);
    // Every ten metres still free below the maximum add one unit to the base capacity.
    r.acCapacity = static_cast<int>((lMax - lengthL) / 10.0) + kAcBaseUnits;

    // With a = 20, an alarm current of 300 mA and a standby current of 100 mA, this gives 60 + 80
    // = 140 mA.
    const double alarmWeighted = a * alarmP / 100.0 + (100.0 - a) * stbyP / 100.0;
    r.PhiLoopLoadCalculation = {length, alarmP, alarmWeighted, stbyP, pointsP, acP, dcP};

    // "Load" tab.
    r.points.value = pointsP;
    // The percentage is the run's share of all the panel's points, not of the maximum; it is 0
    // when the panel has none.
    r.points.percent = pointsPanel < 1 ? 0 : RoundHalfEven(pointsP * 100.0 / pointsPanel);
    if (aMax > 0) {
        r.points.warning = pointsP * 100.0 / aMax > 75.0;
        r.points.exceeded = r.points.warning && pointsP > aMax;
    }
    r.stbyCurrent = ExactFigure(stbyP, Share(stbyP, iMax), iMax);
    // The alarm percentage is truncated, while the standby percentage above is rounded.
    r.alarmCurrent = ExactFigure(alarmWeighted, TruncatedShare(alarmWeighted, r.currentMax_mA), iMax);
    // The "Load" tab warns above 75 and overloads from 101; the global line uses 74 and 100.
    r.acLoad = AcFigure(acP, r.acCapacity, 75, 101);

    // "Wiring" tab.
    r.wireLength = ExactFigure(length, Share(length, lMax), lMax);
    // The allowed drop of 13 V over (I + 1) mA gives ohms, and dividing by the out-and-back length
    // in km gives ohm/km. For 99 mA and 499.9 m: 13 / 0.1 = 130 ohm, and 130 / 1.0 km = 130. The
    // +1 and +0.1 keep an empty run from dividing by zero.
    const double resistance = kAllowedDrop_V / ((alarmWeighted + 1.0) / 1000.0) / ((length + 0.1) * 2.0 / 1000.0);
    r.maxWireResistance_OhmKm = std::min(resistance, kMaxShownResistance);

    // State of the "Load" tab; the wire length does not enter it.
    ELoadLevel load = ELoadLevel::Good;
    if (iMax > 0) {
        // The currents set the starting level; the AC and point checks after it can only set
        // Overload or raise the level through Worse.
        if (alarmWeighted > iMax || stbyP > iMax)
            load = ELoadLevel::Overload;
        else if (alarmWeighted > 0.75 * iMax || stbyP > 0.75 * iMax)
            load = ELoadLevel::Warning;
    } else {
        // Without a supply capacity the currents cannot be judged good.
        load = ELoadLevel::Warning;
    }
    // An AC line without a percentage counts as overload.
    if (!r.acLoad.percent || *r.acLoad.percent > 100)
        load = ELoadLevel::Overload;
    else if (*r.acLoad.percent > 75)
        load = Worse(load, ELoadLevel::Warning);
    if (aMax > 0) {
        if (pointsP > aMax)
            load = ELoadLevel::Overload;
        else if (pointsP > 0.75 * aMax)
            load = Worse(load, ELoadLevel::Warning);
    }
    r.loadLevel = load;

    // "Global Load" tab.
    double alarmWeightedL = 0.0;
    // Each run is weighted by its own alarm percentage, unlike alarmL, which is an unweighted sum.
    for (int q = 0; q < logic->PHISICAL_LOOPS_NUM(); ++q) {
        const double pct = StoredPercentage(*logic->GetRawPhisicalLoop(q));
        alarmWeightedL += logic->CalculateAlarmCurrent_mA(q, true) * pct / 100.0 +
                          (100.0 - pct) * logic->CalculateStbyCurrent_mA(q, true) / 100.0;
    }
    r.LloopLoadCalculation = {lengthL, alarmL, alarmWeightedL, stbyL, pointsL, acL, dcL};
    r.globalPoints = RoundedFigure(pointsL, Share(pointsL, aMax));
    r.globalStbyCurrent = RoundedFigure(stbyL, Share(stbyL, iMax));
    r.globalAlarmCurrent = RoundedFigure(alarmWeightedL, Share(alarmWeightedL, iMax));
    r.globalWireLength = RoundedFigure(lengthL, Share(lengthL, lMax));
    r.globalAcLoad = AcFigure(acL, r.acCapacity, 74, 100);

    ELoadLevel global = ELoadLevel::Good;
    if (iMax > 0) {
        if (alarmWeightedL > iMax)
            global = ELoadLevel::Overload;
        else if (alarmWeightedL > 0.75 * iMax)
            global = ELoadLevel::Warning;
    } else {
        global = ELoadLevel::Warning;
    }
    if (aMax > 0) {
        if (pointsL > aMax)
            global = ELoadLevel::Overload;
        else if (pointsL > 0.75 * aMax)
            global = Worse(global, ELoadLevel::Warning);
    }
    // Unlike the "Load" tab, the global level takes the wire length into account; with no
    // percentage (no maximum length) it warns.
    if (const auto &w = r.globalWireLength.percent) {
        if (*w > 100)
            global = ELoadLevel::Overload;
        else if (*w >= 75)
            global = Worse(global, ELoadLevel::Warning);
    } else {
        global = Worse(global, ELoadLevel::Warning);
    }
    // The AC check comes last and can set Overload over any earlier level.
    if (!r.globalAcLoad.percent || *r.globalAcLoad.percent > 100)
        global = ELoadLevel::Overload;
    else if (*r.globalAcLoad.percent > 75)
        global = Worse(global, ELoadLevel::Warning);
    r.globalLevel = global;
    return r;
}

} // namespace zrc
