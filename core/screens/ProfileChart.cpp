/*
 * Turns a workout's bars into rectangles, colours and a marker position for a chart of a given
 * size. layout comes first and shares the width out by duration; its entries then go to drawnBars
 * and markerX, which keeps the bars and the marker aligned. Both stop at the shorter of the two
 * lists.
 */
#include "screens/ProfileChart.h"

#include <algorithm>

namespace veltrano {

namespace {
constexpr double kNoWattsFraction = 0.18;
constexpr double kLowestFraction = 0.22;
constexpr double kBottomOpacity = 0.62;
constexpr double kDoneTopOpacity = 0.28;
constexpr double kDoneBottomOpacity = 0.14;
} // namespace

std::vector<ProfileChart::LayoutEntry> ProfileChart::layout(double width) const
{
    double total = 0;
    for (const ProfileBar& bar : bars)
        total += double(bar.seconds.value_or(openSeconds));
    // Keeps the division below valid when there are no bars or their durations add up to 0.
    total = std::max(1.0, total);

    std::vector<LayoutEntry> out;
    out.reserve(bars.size());
    double x = 0;
    for (const ProfileBar& bar : bars) {
        const double w = double(bar.seconds.value_or(openSeconds)) * width / total;
        out.push_back({x, w});
        x += w;
    }
    return out;
}

std::vector<ChartBar> ProfileChart::drawnBars(const std::vector<LayoutEntry>& layout, double height) const
{
    // Starting at 1 keeps the divisor above zero when no bar has watts.
    qint64 peak = 1;
    for (const ProfileBar& bar : bars) {
        if (bar.watts)
            peak = std::max(peak, *bar.watts);
    }

    std::vector<ChartBar> out;
    const size_t n = std::min(bars.size(), layout.size());
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const ProfileBar& bar = bars[i];
        // With a peak of 300, 150 W gives half the height, while 30 W would give 0.1 and is raised
        // to 0.22. A bar without watts stays lower than any with them.
        const double fraction =
            bar.watts ? std::max(kLowestFraction, double(*bar.watts) / double(peak)) : kNoWattsFraction;
        const double barHeight = fraction * height;
        // The gap comes off the drawn width only, so each bar still starts at its true time; a
        // very short one keeps a width of 1.
        const double barWidth = std::max(1.0, layout[i].width - gap);
        const QRectF rect(layout[i].x, height - barHeight, barWidth, barHeight);
        // The bar under way is not done yet and keeps its full colour.
        const bool done = now && qint64(i) < now->index;
        const ChartColor base = color(powerZoneOf(bar.watts, ftp));
        // Half the width caps the corner radius, so the corners of a narrow bar don't overlap.
        out.push_back(ChartBar{rect, std::min(barWidth / 2, radius), base.times(done ? kDoneTopOpacity : 1.0),
                               base.times(done ? kDoneBottomOpacity : kBottomOpacity)});
    }
    return out;
}

std::optional<double> ProfileChart::markerX(const std::vector<LayoutEntry>& layout) const
{
    if (!now || now->index < 0 || size_t(now->index) >= std::min(bars.size(), layout.size()))
        return std::nullopt;
    const LayoutEntry& entry = layout[size_t(now->index)];
    const double seconds = double(bars[size_t(now->index)].seconds.value_or(openSeconds));
    // 30 seconds into a bar of 120 at x 40 and width 20 gives 45. The cap at 1 holds the marker at
    // the bar's end when its time runs over, as an open one's can.
    return entry.x + std::min(1.0, double(now->seconds) / std::max(1.0, seconds)) * entry.width;
}

ChartColor ProfileChart::color(std::optional<PowerZone> zone)
{
    if (!zone)
        return ChartColor::white(0.25);
    switch (*zone) {
    case PowerZone::green:
        return ChartColor::theme(Theme::Color::green);
    case PowerZone::yellow:
        return ChartColor::theme(Theme::Color::yellow);
    case PowerZone::orange:
        return ChartColor::theme(Theme::Color::orange);
    case PowerZone::red:
        return ChartColor::theme(Theme::Color::red);
    }
    return ChartColor::white(0.25);
}

QRectF ProfileChart::markerRect(double x, double height)
{
    // Centred on `x` and reaching 3 beyond the chart at top and bottom, so the drawing area needs
    // that margin.
    return QRectF(x - 1.25, -3, 2.5, height + 6);
}

} // namespace veltrano
