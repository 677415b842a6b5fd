/*
 * Holds a finished ride's statistics, timeline and recorded points, and derives from them what the
 * chart panel shows. `make` fills the fields once; the other methods only read them, and the scrub
 * is passed in by the caller, not stored. `hover` turns a pointer position into seconds and
 * `scrubX` turns seconds back into a position, both measured against `total`. The readout, its
 * bubble and the chart take that same scrub, while the time axis works from the total and width it
 * is given.
 */
#include "screens/RideDoneChartModel.h"

#include "base/Saturating.h"
#include "base/Text.h"
#include "screens/Formats.h"
#include "workout/RideFormat.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace veltrano {

double keptInside(double x, double width, double stripWidth)
{
    // The right limit is applied before the left, so something wider than the strip ends at 0, not
    // at a negative edge. In a strip of 300, a label 40 wide centred on 295 moves from 275 to 260,
    // and one centred on 10 moves from -10 to 0.
    return std::max(0.0, std::min(x - width / 2, stripWidth - width));
}

RideDoneChartModel RideDoneChartModel::make(const RideOutcome& outcome, std::vector<TracePoint> points)
{
    RideDoneChartModel model;
    model.stats = outcome.stats;
    model.timeline = outcome.timeline;
    // The points arrive by value, so a caller can move them in and spare a copy of the whole
    // recording.
    model.points = std::move(points);
    model.total = RideTrace::totalSeconds(outcome.recorder);
    model.freeRide = outcome.recorder.isFreeRide();
    model.ftp = outcome.ftp;
    return model;
}

RideDoneChartModel::Range RideDoneChartModel::scrubRange() const
{
    if (points.empty())
        return {0, double(std::max<qint64>(total, 0))};
    const double low = points.front().x;
    // Keeps high from falling below low, which std::clamp in `step` requires.
    return {low, std::max(low, points.back().x)};
}

double RideDoneChartModel::step(std::optional<double> scrub, double change) const
{
    const Range range = scrubRange();
    // The first step ignores `change` and only places the scrub: a range of 0 to 3600 starts at
    // 1800. From 3598, a change of 5 then stops at 3600.
    if (!scrub)
        return (range.low + range.high) / 2;
    return std::clamp(*scrub + change, range.low, range.high);
}

double RideDoneChartModel::hover(double x, double width) const
{
    // A width of 1 or less is not divided by; x itself serves as the fraction. At x 90 of 360 with
    // a total of 3600, the result is 900. It is held to the whole axis, not to `scrubRange`, so it
    // can lie before the first point or after the last.
    const double fraction = std::clamp(width <= 1 ? x : x / width, 0.0, 1.0);
    return double(total) * fraction;
}

double RideDoneChartModel::scrubX(double scrub, double width) const
{
    // The minimum of 1 avoids dividing by 0 for a ride without length.
    return scrub * width / double(std::max<qint64>(1, total));
}

std::optional<TracePoint> RideDoneChartModel::scrubbedPoint(std::optional<double> scrub) const
{
    if (!scrub)
        return std::nullopt;
    return RideTrace::nearest(points, *scrub, RideTrace::scrubTolerance(total));
}

std::optional<QString> RideDoneChartModel::readout(std::optional<double> scrub) const
{
    const std::optional<TracePoint> point = scrubbedPoint(scrub);
    if (!point)
        return std::nullopt;
    // A point past the range of qint64 (a damaged checkpoint) reads as its last second.
    QStringList parts{RideFormat::clock(saturatingInteger(point->x))};
    // The index comes with the point, so both ends are checked before it is used. Without a usable
    // one, the readout still gives the time and the measured values.
    if (point->segmentIndex && *point->segmentIndex >= 0 && *point->segmentIndex < qint64(timeline.segments.size())) {
        const auto index = size_t(*point->segmentIndex);
        const QString name = timeline.segments[index].name();
        if (!name.isEmpty()) {
            QString part = Formats::lookedUp(name);
            const std::vector<std::optional<int>> efforts = timeline.efforts();
            // Efforts count from 0 and are shown from 1; a segment without an effort number shows
            // its name alone.
            if (efforts[index])
                part += QLatin1Char(' ') + QString::number(*efforts[index] + 1);
            parts << part;
        }
    }
    if (point->power)
        parts << QString::number(*point->power) + QStringLiteral(" W");
    if (point->hr)
        parts << QString::number(*point->hr) + QStringLiteral(" bpm");
    if (point->cadence)
        parts << QString::number(*point->cadence) + QStringLiteral(" rpm");
    return parts.join(QStringLiteral(" · "));
}

double RideDoneChartModel::bubbleLeft(double scrub, double bubbleWidth, double width) const
{
    return keptInside(scrubX(scrub, width), bubbleWidth, width);
}

std::optional<RideSummary::IntervalsLabel> RideDoneChartModel::header() const
{
    if (stats.intervalsTotal < 1)
        return std::nullopt;
    return RideSummary::intervalsLabel(stats.intervalsOnTarget, stats.intervalsTotal);
}

std::vector<RideDoneChartModel::LegendItem> RideDoneChartModel::legend() const
{
    const SampleSummary& s = stats.summary;
    std::vector<LegendItem> items;
    if (s.avgHeartRate && s.maxHeartRate)
        items.push_back({Theme::Color::heartLine,
                         {QStringLiteral("heart.fill"), Theme::Color::red},
                         text("Heart rate"),
                         text("avg %1 · max %2 bpm", *s.avgHeartRate, *s.maxHeartRate)});
    if (s.avgCadence && s.maxCadence)
        items.push_back({Theme::Color::cadenceLine,
                         {QStringLiteral("arrow.triangle.2.circlepath"), Theme::Color::cyan},
                         text("Cadence"),
                         text("avg %1 · max %2 rpm", *s.avgCadence, *s.maxCadence)});
    return items;
}

QString RideDoneChartModel::summary() const
{
    const SampleSummary& s = stats.summary;
    // Whole minutes, rounded down: 3599 seconds are spoken as 59 minutes.
    const qint64 minutes = total / 60;
    QStringList sentences;
    if (s.avgHeartRate && s.maxHeartRate)
        sentences << text("Heart rate over %1 minutes, average %2, maximum %3", minutes, *s.avgHeartRate,
                          *s.maxHeartRate);
    if (s.avgCadence && s.maxCadence)
        sentences << text("cadence average %1, maximum %2", *s.avgCadence, *s.maxCadence);
    // With neither heart rate nor cadence to report, the panel still speaks its title and length.
    if (sentences.isEmpty())
        return text("Intervals") + QStringLiteral(", ") + Formats::duration(minutes);
    return sentences.join(QStringLiteral("; "));
}

RideChart RideDoneChartModel::chart(std::optional<double> scrub) const
{
    // `now` stays unset, so the chart has no marker and each bar is drawn with `barOpacity`.
    RideChart chart;
    chart.segments = timeline.segments;
    chart.ftp = ftp;
    chart.points = points;
    // Only a free ride hands over its own length; otherwise the chart's axis is the sum of its
    // segments' lengths.
    if (freeRide)
        chart.totalSeconds = total;
    chart.showHeartRate = stats.summary.avgHeartRate.has_value();
    chart.ftpLine = false;
    chart.dimmed = false;
    chart.scrub = scrub;
    chart.endDot = false;
    chart.gap = 2;
    chart.radius = 3;
    chart.pad = 3;
    chart.lineWidth = 1.5;
    chart.barOpacity = {0.66, 0.4};
    chart.doneOpacity = {0.3, 0.16};
    return chart;
}

namespace TimeAxis {

qint64 step(qint64 total)
{
    static constexpr std::array<qint64, 15> steps{30,   60,   120,  180,   300,   600,   900,  1200,
                                                  1800, 3600, 5400, 7200, 10800, 14400, 21600};
    for (qint64 s : steps) {
        // The division drops the remainder. For 3600 seconds, 300 gives 12 and is too fine, while
        // 600 gives 6 and is taken, which means seven labels with the one at 0.
        if (total / s < 7)
            return s;
    }
    return 43200;
}

std::vector<Label> labels(qint64 total, double width, const std::function<double(const QString&)>& textWidth)
{
    std::vector<Label> out;
    if (total < 0)
        return out;
    const qint64 interval = step(total);
    const double perSecond = width / double(std::max<qint64>(1, total));
    // By index, so that a total near the largest value cannot overflow, and no
    // more labels than whole points of width: a damaged or absurd total would
    // otherwise build millions of labels on every paint, all on the same spot.
    const double points = std::isfinite(width) ? std::clamp(std::floor(width), 0.0, 1.0e6) : 0.0;
    // The 1 added is the label at 0, so a total of 0 still gets one. A total of 3600 over a width
    // of 300 gives min(6, 300) + 1 = 7.
    const qint64 count = std::min(total / interval, qint64(points)) + 1;
    out.reserve(size_t(count));
    for (qint64 k = 0; k < count; ++k) {
        const qint64 t = k * interval;
        QString label = RideFormat::clock(t);
        // Measured before the label is moved into the result, since its text can't be relied on
        // afterwards.
        const double w = textWidth(label);
        out.push_back({std::move(label), keptInside(double(t) * perSecond, w, width)});
    }
    return out;
}

} // namespace TimeAxis

} // namespace veltrano
