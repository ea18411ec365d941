#pragma once

// The loading of one physical loop and of the logic loop that holds it, worked out from the
// model alone: activation points, stand-by and alarm currents, AC loading units and wire
// length against the limits of the panel model, each as a figure with its percentage and
// marks, the largest wire resistance the loop tolerates and the state of the two loading
// tabs. The inputs the installer edits (alarm percentage, wire length, remote LEDs) are those
// stored in the physical loops.
//
// A figure whose limit the model does not give (a supply capacity of 0 or less, a ZR640 that
// has no maximum of activation points, a loop without a maximum wire length) has no
// percentage instead of a quotient by zero. An AC capacity used up by wire lengths far beyond
// the maximum counts as exhausted: no percentage, and overloaded.

#include "platform/panel_enums.h"

#include <optional>

namespace zrc {

class TZRPanel;

// One figure of a loading tab. A second mark (EN54, Overload or Oversized by the line) is
// only ever set together with the warning.
struct SLoadFigure
{
    double value = 0.0;
    // Empty when the limit is not known.
    std::optional<int> percent;
    bool warning = false;
    bool exceeded = false;
};

enum class ELoadLevel { Good, Warning, Overload };

// What the loop page keeps of one calculation, for the physical loop and for its logic loop.
struct SLoopLoadResult
{
    double WireLength_m = 0.0;
    double AlarmCurrent_ma = 0.0;
    double AlarmCurrentWithAlarmPercentage_mA = 0.0;
    double StbyCurrent_ma = 0.0;
    int ActivPointsNum = 0;
    double AcLoad = 0.0;
    double DCLoad = 0.0;
};

struct SLoopLoading
{
    SLoopLoadResult PhiLoopLoadCalculation;
    SLoopLoadResult LloopLoadCalculation;

    // The limits used; 0 where the model gives none.
    int activationPointsMax = 0;
    int currentMax_mA = 0;
    int wireLengthMax_m = 0;
    // AC capacity in units; 0 or less when used up.
    int acCapacity = 0;
    int alarmPercentage = 0;

    // "Load" tab (the physical loop).
    SLoadFigure points;
    SLoadFigure stbyCurrent;
    SLoadFigure alarmCurrent;
    SLoadFigure acLoad;
    ELoadLevel loadLevel = ELoadLevel::Good;

    // "Wiring" tab: the wire length and the largest wire resistance in ohm per km of
    // conductor (at most 999.99).
    SLoadFigure wireLength;
    double maxWireResistance_OhmKm = 0.0;

    // "Global Load" tab (the logic loop).
    SLoadFigure globalPoints;
    SLoadFigure globalStbyCurrent;
    SLoadFigure globalAlarmCurrent;
    SLoadFigure globalWireLength;
    SLoadFigure globalAcLoad;
    ELoadLevel globalLevel = ELoadLevel::Good;
};

// The most activation points one logic loop of the model may hold; 0 for a model that
// defines none (the ZR640).
int MaxActivationPointsPerLogicLoop(halvec::Epanel_Type type);

// Rounds to the nearest integer, a half going to the even neighbour.
int RoundHalfEven(double value);

// The loading of the physical loop (relative index) of the logic loop. Throws
// EProgramError for a logic or physical loop the panel does not have.
SLoopLoading CalculateLoopLoading(const TZRPanel &panel, int logicLoopIdx, int phisicalLoopIdx);

} // namespace zrc
