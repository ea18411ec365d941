#pragma once

// What the device window's chart computes, kept apart from its widgets: the reading of a raw
// 8-bit analog value in each channel kind's unit, the axis each kind is drawn on, the samples
// of a channel's history still to be drawn, and the intervals of the device's status history.

#include "platform/model/real_time_analog_channel.h"
#include "platform/model/real_time_status.h"
#include "platform/panel_enums.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

namespace zrc {

// The shape of a channel's points, so that channels stay apart where their lines cross and
// on a print without colours: channels 0 to 3 in this order.
enum class EChartPointShape : int { Default, Diamond, Square, Cross };
EChartPointShape ChartPointShape(int channel);
// A point of the shape in the colour, size pixels square on a transparent ground.
QImage ChartPointImage(EChartPointShape shape, const QColor &colour, int size);

// The axis a channel is drawn against: the main one (percent) or one of the three extra axes.
enum class EChartAxis : int { Main = -1, Temperature = 0, Smoke = 1, CarbonMonoxide = 2 };

struct SChartAxisRule
{
    EChartAxis axis = EChartAxis::Main;
    int decimals = 1;
    QString unit; // "%/m", "°C", "ppm", "%"
};

// The rule of a channel kind: smoke, heat and carbon monoxide have their own axes; every other
// kind reads in percent on the main axis.
SChartAxisRule ChartAxisRule(halvec::EInputChannel_Type kind);
// The raw value (0..255) read in the kind's unit.
double ChartValue(halvec::EInputChannel_Type kind, double raw);
// The tick label of a raw value: the value with the kind's decimals, a blank and the unit.
QString ChartTickLabel(halvec::EInputChannel_Type kind, double raw);

// The samples of one channel that the chart has not drawn yet. Remembers the time of the last
// sample it handed out, so each sample is drawn once however often the history is read.
class TChartChannelFeed
{
public:
    static constexpr int kMaxPoints = 1440;

    using TStatusAt = std::function<halvec::S_RTStsSet_Type(const QDateTime &)>;

    // The new samples of the history, in order, as (milliseconds since the epoch, raw value);
    // a sample taken while the device was not scanned is left out.
    std::vector<QPointF> TakeNew(const std::vector<halvec::TRtValueSample> &history, const TStatusAt &statusAt);
    void Reset() { FLastTaken = QDateTime(); }

private:
    QDateTime FLastTaken;
};

// The status kinds the chart shades, in the order they are drawn.
struct SStatusKindLook
{
    halvec::E_RTSts_Type kind;
    const char *text; // English, looked up by the window
    QColor color;     // invalid: the system's grey-text colour
};
const std::vector<SStatusKindLook> &ChartStatusKinds();

// One stretch of time during which the status held a kind. An interval still open at the end
// of the history (the kind appears first in its last entry) has no end.
struct SStatusInterval
{
    halvec::E_RTSts_Type kind;
    QDateTime begin;
    QDateTime end; // invalid while open
    bool closed() const { return end.isValid(); }
};

// The intervals of every shaded kind, kind by kind in ChartStatusKinds() order and, within a
// kind, in time order.
std::vector<SStatusInterval> BuildStatusIntervals(const std::vector<halvec::TRtStatusSample> &history);

} // namespace zrc
