/*
 * Turns segments and recorded points into rectangles, polylines and colours in canvas coordinates.
 * `layout` settles the time axis and the vertical scale first, since every bar depends on both,
 * then places the bars from left to right and adds the FTP dashes and the marker. It hands the
 * part-filled Layout to `addTraces`, which reads the axis length and band height from it. Bars and
 * traces therefore share one time axis, while their heights differ: bars follow the share of FTP,
 * each trace its own TraceScale.
 */
#include "screens/RideChart.h"

#include "base/Saturating.h"

#include <algorithm>
#include <functional>

namespace veltrano {

namespace {
// Less than kLowestFraction, so a bar without a share stays lower than the lowest bar that has
// one.
constexpr double kNoShareFraction = 0.18;
constexpr double kLowestFraction = 0.22;
// Keeps the divisor above 0 when every share is 0.
constexpr double kSmallestScale = 0.01;
constexpr double kMarkerWidth = 2.5;
constexpr double kDashWidth = 4;
constexpr double kDashPeriod = 8;
} // namespace

double RideChart::length(const Segment& segment)
{
    return double(segment.seconds.value_or(openSeconds));
}

double RideChart::axisSeconds() const
{
    if (totalSeconds && *totalSeconds > 0)
        return double(*totalSeconds);
    double sum = 0;
    for (const Segment& segment : segments)
        sum += length(segment);
    // At least 1, because `layout` and `addTraces` divide by it. Summing as double lets huge
    // lengths add up without integer overflow.
    return std::max(1.0, sum);
}

std::vector<std::optional<double>> RideChart::shares() const
{
    std::optional<qint64> highestTarget;
    for (const Segment& segment : segments) {
        // Starting from the first target found, not from 0, keeps "no target" apart from a target
        // of 0 W.
        if (segment.targetWatts)
            highestTarget = std::max(highestTarget.value_or(*segment.targetWatts), *segment.targetWatts);
    }
    // The FTP wins whenever it is set, even when a target is higher. Without it, targets of 100
    // and 200 W become shares of 0.5 and 1.
    const std::optional<qint64> reference = ftp ? ftp : highestTarget;

    std::vector<std::optional<double>> out;
    out.reserve(segments.size());
    for (const Segment& segment : segments) {
        // Each segment pushes exactly one entry, empty or not, because `layout` looks shares up by
        // segment index.
        if (segment.intensity)
            out.push_back(segment.intensity);
        else if (segment.targetWatts && reference)
            out.push_back(double(*segment.targetWatts) / std::max(1.0, double(*reference)));
        else
            out.push_back(std::nullopt);
    }
    return out;
}

double RideChart::scale(const std::vector<std::optional<double>>& shares, bool ftpLine)
{
    std::optional<double> top;
    for (const std::optional<double>& share : shares) {
        if (share)
            top = std::max(top.value_or(*share), *share);
    }
    const double highest = top.value_or(1.0);
    // The FTP line stands at share 1, so with it the scale may not fall below 1. A highest share
    // of 0.8 then fills 0.8 of the band; without the line the same bar fills all of it.
    return ftpLine ? std::max(1.0, highest) : std::max(0.0, highest);
}

double RideChart::drawnWidth(double fullWidth, double gap)
{
    // Narrow bars give up 0.4 in place of the whole gap, so they don't vanish. With a gap of 2, a
    // stretch of 10 draws 8, one of 3 draws 2.6, and one of 1 is raised from 0.6 to 0.8.
    const double drawn = fullWidth > 1.2 + gap ? fullWidth - gap : fullWidth - 0.4;
    return std::max(0.8, drawn);
}

ChartColor RideChart::color(std::optional<double> share)
{
    if (!share)
        return noShareGrey();
    // Upper bounds are exclusive: 0.76 is already yellow, 0.9 orange and 1.06 red.
    if (*share < 0.76)
        return ChartColor::theme(Theme::Color::green);
    if (*share < 0.9)
        return ChartColor::theme(Theme::Color::yellow);
    if (*share < 1.06)
        return ChartColor::theme(Theme::Color::orange);
    return ChartColor::theme(Theme::Color::red);
}

RideChart::Layout RideChart::layout(QSizeF size) const
{
    const double W = size.width();
    const double H = size.height();
    Layout out;
    out.axisSeconds = axisSeconds();
    out.bandTop = pad;
    out.bandHeight = H - 2 * pad;
    const double h = out.bandHeight;
    const double bottom = pad + h;
    const std::vector<std::optional<double>> shareOf = shares();
    out.scale = scale(shareOf, ftpLine);
    const double divisor = std::max(kSmallestScale, out.scale);

    std::optional<double> markerX;
    out.bars.reserve(segments.size());
    double x = 0;
    for (size_t k = 0; k < segments.size(); ++k) {
        const double segmentLength = length(segments[k]);
        // The bar's stretch of the axis: 300 seconds of 3600 on a canvas 360 wide take 30. When
        // `totalSeconds` sets the axis, the stretches need not add up to the full width.
        const double full = W * segmentLength / out.axisSeconds;
        double barHeight = kNoShareFraction * h;
        if (shareOf[k]) {
            const double u = *shareOf[k] / divisor;
            // With a scale of 1.25, a share of 0.5 gives 0.4 of the band, while 0.2 gives 0.16 and
            // is lifted to 0.22 so that it stays visible.
            barHeight = u <= kLowestFraction ? kLowestFraction * h : u * h;
        }
        const double drawn = drawnWidth(full, gap);
        const QRectF rect(x, bottom - barHeight, drawn, barHeight);
        // Only bars before the current one fade; the current bar keeps the normal opacity.
        const bool done = now && qint64(k) < now->index;
        const Opacity& opacity = done ? doneOpacity : barOpacity;
        const ChartColor base = color(shareOf[k]);
        // The radius is capped at half the bar's width and height so that the corners of a tiny
        // bar still fit.
        out.bars.push_back(Bar{ChartBar{rect, std::min({radius, drawn / 2, barHeight / 2}), base.times(opacity.top),
                                        base.times(opacity.bottom)},
                               full, shareOf[k]});
        // The marker moves over the full stretch, gap included: 75 of 300 seconds in a stretch of
        // 30 put it 7.5 in. Time past the segment's length holds it at the right end, and the
        // minimum length of 1 avoids dividing by 0.
        if (now && qint64(k) == now->index)
            markerX = x + std::min(1.0, double(now->seconds) / std::max(1.0, segmentLength)) * full;
        // Advances by the full stretch, not the drawn width, so the gaps and the minimum width
        // never shift later bars off the time axis.
        x += full;
    }

    if (ftpLine && W > 0) {
        // Share 1 lies h / divisor above the band's bottom; the extra 0.5 centres the dash, which
        // is 1 high. With a pad of 3, a band of 94 and a scale of 1.25, y is 21.3.
        const double y = pad + h - h / divisor - 0.5;
        for (double dx = 0; dx < W; dx += kDashPeriod)
            out.ftpDashes.push_back(QRectF(dx, y, kDashWidth, 1));
    }
    if (markerX)
        out.marker = QRectF(*markerX - kMarkerWidth / 2, 0, kMarkerWidth, H);
    out.lineWidth = lineWidth;
    // Must come after the axis length and band height are set, as the traces are placed with them.
    addTraces(out, size);
    return out;
}

void RideChart::addTraces(Layout& out, QSizeF size) const
{
    if (points.empty())
        return;
    const double W = size.width();
    const double H = size.height();
    const double T = out.axisSeconds;
    const double h = out.bandHeight;
    // The axis in whole seconds, as the thinning and the scrub tolerance count it;
    // segment lengths of a damaged checkpoint can sum past the range of qint64.
    const qint64 wholeSeconds = saturatingInteger(T);

    // Pairs a trace with the function that reads its value from a point, so the loop below treats
    // cadence and heart rate alike.
    struct TraceLane {
        std::function<std::optional<int>(const TracePoint&)> value;
        TraceScale scale;
        Theme::Color color;
    };
    std::vector<TraceLane> traceLanes;
    {
        std::vector<int> cadences;
        std::vector<int> heartRates;
        cadences.reserve(points.size());
        if (showHeartRate)
            heartRates.reserve(points.size());
        for (const TracePoint& point : points) {
            // Coasting at 0 rpm stays on the line but does not widen the scale.
            if (point.cadence && *point.cadence > 0)
                cadences.push_back(*point.cadence);
            if (showHeartRate && point.hr)
                heartRates.push_back(*point.hr);
        }
        traceLanes.push_back(TraceLane{[](const TracePoint& p) { return p.cadence; }, TraceScale::cadence(cadences),
                                 Theme::Color::cadenceLine});
        if (showHeartRate)
            traceLanes.push_back(TraceLane{[](const TracePoint& p) { return p.hr; }, TraceScale::heartRate(heartRates),
                                     Theme::Color::heartLine});
    }

    const auto place = [&](double second, double value, const TraceScale& scale) {
        // Level 1 lands on the band's top edge and level 0 on its bottom, since y grows downwards.
        return QPointF(second * W / T, (1 - scale.level(value)) * h + pad);
    };

    // Stays empty when no point is near enough to the scrub; the scrub line is still drawn then,
    // but no dots.
    std::optional<TracePoint> scrubbed;
    if (scrub)
        scrubbed = RideTrace::nearest(points, *scrub, RideTrace::scrubTolerance(wholeSeconds));

    for (const TraceLane& trace : traceLanes) {
        const std::vector<RideTrace::LinePoint> thinned = RideTrace::line(points, trace.value, wholeSeconds, W);
        // A trace without values gets no lane; this also keeps `back()` below from being called on
        // an empty line.
        if (thinned.empty())
            continue;
        // Dimming affects the stroke only; the dots keep their full colour.
        Lane lane{{}, ChartColor::theme(trace.color, dimmed ? 0.5 : 1), trace.scale};
        lane.line.reserve(thinned.size());
        for (const RideTrace::LinePoint& p : thinned)
            lane.line.push_back(place(p.x, p.value, trace.scale));
        if (!scrub) {
            if (endDot)
                out.dots.push_back(Dot{lane.line.back(), ChartColor::theme(trace.color)});
        } else if (scrubbed) {
            // The dot uses the recorded point, not the thinned line, and is left out when that
            // point lacks this trace's value.
            if (const std::optional<int> v = trace.value(*scrubbed))
                out.dots.push_back(Dot{place(scrubbed->x, *v, trace.scale), ChartColor::theme(trace.color)});
        }
        out.lanes.push_back(std::move(lane));
    }
    // Drawn at the scrub itself, not at the nearest point, so line and dots can stand slightly
    // apart.
    if (scrub)
        out.scrubLine = QRectF(W * *scrub / T - 0.5, 0, 1, H);
}

} // namespace veltrano
