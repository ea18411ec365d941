/*
 * Implements the chart arithmetic declared in the header: point shapes and their images, the unit
 * and axis of each input channel kind, the incremental feed of channel samples, and the cutting of
 * a status history into shaded intervals. Only TChartChannelFeed keeps state: the time of the last
 * sample it handed out, which Reset clears. The device window calls TakeNew and
 * BuildStatusIntervals on each refresh, passing copies of the histories, and builds its axis
 * labels from ChartTickLabel.
 */
#include "pages/loop/device_chart.h"

#include "platform/language_mngr.h"

#include <QLocale>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace zrc {

using halvec::E_RTSts_Type;
using halvec::EInputChannel_Type;

EChartPointShape ChartPointShape(int channel)
{
    // Any channel index other than 1 to 3, including 0 and negative ones, gets the round default
    // point.
    switch (channel) {
    case 1: return EChartPointShape::Diamond;
    case 2: return EChartPointShape::Square;
    case 3: return EChartPointShape::Cross;
    default: return EChartPointShape::Default;
    }
}

QImage ChartPointImage(EChartPointShape shape, const QColor &colour, int size)
{
    // A premultiplied ARGB image filled transparent lets the antialiased edges of the shape blend
    // over the chart behind it.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    switch (shape) {
    case EChartPointShape::Default:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(0, 0, s, s));
        break;
    case EChartPointShape::Diamond:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF({QPointF(s / 2, 0), QPointF(s, s / 2), QPointF(s / 2, s), QPointF(0, s / 2)}));
        break;
    case EChartPointShape::Square:
        painter.fillRect(QRectF(0, 0, s, s), colour);
        break;
    case EChartPointShape::Cross: {
        // Each arm is a fifth of the size but at least one pixel wide; for size 10 the arm is 2
        // and the two bars run from 4 to 6, centred.
        const double arm = std::max(1.0, s / 5);
        painter.fillRect(QRectF((s - arm) / 2, 0, arm, s), colour);
        painter.fillRect(QRectF(0, (s - arm) / 2, s, arm), colour);
        break;
    }
    }
    return image;
}

SChartAxisRule ChartAxisRule(EInputChannel_Type kind)
{
    switch (kind) {
    case EInputChannel_Type::ictSMOKE:
        return {EChartAxis::Smoke, 2, QStringLiteral("%/m")};
    case EInputChannel_Type::ictHEAT:
        return {EChartAxis::Temperature, 1, QStringLiteral("°C")};
    case EInputChannel_Type::ictCARBON_MONOXIDE:
        return {EChartAxis::CarbonMonoxide, 1, QStringLiteral("ppm")};
    default:
        return {EChartAxis::Main, 1, QStringLiteral("%")};
    }
}

double ChartValue(EInputChannel_Type kind, double raw)
{
    switch (kind) {
    case EInputChannel_Type::ictSMOKE:
        return raw * 0.0115;
    case EInputChannel_Type::ictHEAT:
        return raw / 2.15 - 8.617 - 1.732;
    case EInputChannel_Type::ictCARBON_MONOXIDE:
        return raw / 2.5 + 14.0;
    default:
        return raw * 100.0 / 256.0;
    }
}

QString ChartTickLabel(EInputChannel_Type kind, double raw)
{
    // The number is formatted in the system locale, so smoke raw 100 shows as "1.15 %/m" with a
    // point separator and "1,15 %/m" with a comma separator.
    const SChartAxisRule rule = ChartAxisRule(kind);
    return QLocale().toString(ChartValue(kind, raw), 'f', rule.decimals) + QLatin1Char(' ') + rule.unit;
}

std::vector<QPointF> TChartChannelFeed::TakeNew(const std::vector<halvec::TRtValueSample> &history,
                                                const TStatusAt &statusAt)
{
    std::vector<QPointF> points;
    for (const halvec::TRtValueSample &sample : history) {
        // An invalid mark (fresh feed or after Reset) lets every sample through; otherwise a
        // sample at or before the last one handed out is skipped, including one older than a
        // sample already taken earlier in this same call.
        if (FLastTaken.isValid() && sample.Time <= FLastTaken)
            continue;
        // The mark moves before the scan check, so a sample dropped as not scanned is not examined
        // again on the next call.
        FLastTaken = sample.Time;
        if (statusAt && statusAt(sample.Time).Contains(E_RTSts_Type::rtsNOT_SCANNED))
            continue;
        // X is milliseconds since the epoch, the unit of the window's time axes; Y stays the raw
        // value, converted only in the axis labels.
        points.emplace_back(double(sample.Time.toMSecsSinceEpoch()), double(sample.Value));
    }
    return points;
}

const std::vector<SStatusKindLook> &ChartStatusKinds()
{
    // Built once on the first call. Both disabled kinds carry an invalid colour, which the window
    // replaces with grey text.
    static const std::vector<SStatusKindLook> kinds{
        {E_RTSts_Type::rtsNOT_SCANNED, halvec::EnglishText("Not scanned"), QColor(0x80, 0x80, 0x80)},
        {E_RTSts_Type::rtsALARM, halvec::EnglishText("Alarm"), QColor(0xFF, 0x00, 0x00)},
        {E_RTSts_Type::rtsPREALARM, halvec::EnglishText("Delay to Alarm"), QColor(0xFF, 0xA5, 0x00)},
        {E_RTSts_Type::rtsWARNING, halvec::EnglishText("Warning"), QColor(0xFF, 0xA5, 0x00)},
        {E_RTSts_Type::rtsFAULT, halvec::EnglishText("Fault"), QColor(0xFF, 0xFF, 0x00)},
        {E_RTSts_Type::rtsDOUBLE_ALARM, halvec::EnglishText("Double Knock"), QColor(0xFF, 0x00, 0x00)},
        {E_RTSts_Type::rtsWALK_TEST_EVENT, halvec::EnglishText("Walk Test"), QColor(0x00, 0xFF, 0xFF)},
        {E_RTSts_Type::rtsDISABLED, halvec::EnglishText("Disabled"), QColor()},
        {E_RTSts_Type::rtsFULLY_DISABLED, halvec::EnglishText("Disabled"), QColor()},
    };
    return kinds;
}

std::vector<SStatusInterval> BuildStatusIntervals(const std::vector<halvec::TRtStatusSample> &history)
{
    std::vector<SStatusInterval> intervals;
    // An empty history yields no intervals and keeps the last index from wrapping below zero.
    if (history.empty())
        return intervals;
    const size_t last = history.size() - 1;
    for (const SStatusKindLook &look : ChartStatusKinds()) {
        bool open = false;
        // Worked example with entries 0..3: a kind present in entries 1 and 2 opens at entry 1 and
        // closes at entry 3's time; present in 2 and 3, it closes at entry 3 because that is the
        // last; present only in 3, it opens there and stays open with no end.
        for (size_t i = 0; i <= last; ++i) {
            const bool has = history[i].Value.Contains(look.kind);
            if (has && !open) {
                intervals.push_back({look.kind, history[i].Time, QDateTime()});
                open = true;
            } else if (open && (!has || i == last)) {
                intervals.back().end = history[i].Time;
                open = false;
            }
        }
    }
    return intervals;
}

} // namespace zrc
