// The ride chart's traces as painted: round joins and caps, the same look as
// Qt's own round-joined stroke, and the kept image, moved on second by second,
// the same as the chart painted afresh.

#include "screens/charts/ChartPainter.h"
#include "screens/charts/RideChartView.h"
#include "screens/charts/TraceRaster.h"
#include "shell/Look.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

using namespace veltrano;

namespace {

TracePoint at(double x, std::optional<int> cadence, std::optional<int> hr = std::nullopt)
{
    return TracePoint{x, std::nullopt, std::nullopt, cadence, hr};
}

QImage canvas(QSizeF size, qreal ratio, QColor fill)
{
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(fill);
    return image;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * d - p;
    return std::hypot(q.x(), q.y());
}

double distanceToLine(QPointF p, const std::vector<QPointF>& line)
{
    double best = INFINITY;
    for (size_t i = 1; i < line.size(); ++i)
        best = std::min(best, distanceToSegment(p, line[i - 1], line[i]));
    return best;
}

int channelGap(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

TEST(RideChartTraces, JoinsAndEndsAreRound)
{
    // A zigzag between the top and the bottom of the cadence lane, one second
    // a step: each joint is a sharp V, where a mitre or a square cap would
    // reach well past the stroke's half width.
    // A line that steps back along the axis (a segment ridden again) is
    // stroked by Qt rather than column by column, and looks the same.
    std::vector<TracePoint> zigzag;
    for (int s = 1; s <= 8; ++s)
        zigzag.push_back(at(s, s % 2 ? 102 : 50));
    std::vector<TracePoint> back = zigzag;
    back.insert(back.begin() + 4, at(2.5, 80));
    const QSizeF size(200, 100);
    const QRgb cadence = Look::color(Theme::Color::cadenceLine).rgba();

    for (const auto& [name, points] : {std::pair("left to right", zigzag), std::pair("a step back", back)}) {
        RideChart chart;
        chart.totalSeconds = 10;
        chart.pad = 0;
        chart.lineWidth = 8;
        chart.endDot = false;
        chart.points = points;
        const std::vector<QPointF> line = chart.layout(size).lanes.at(0).line;
        ASSERT_EQ(line.size(), points.size()) << name;
        const double halo = (chart.lineWidth + RideChart::haloExtraWidth) / 2;
        const double stroke = chart.lineWidth / 2;

        for (const qreal ratio : {1.0, 2.0}) {
            QImage image = canvas(size, ratio, Qt::white);
            {
                QPainter painter(&image);
                paintRideChart(painter, QRectF(QPointF(0, 0), size), chart);
            }
            int untouchedFar = 0, cadenceNear = 0, strayFar = 0, offNear = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const double d = distanceToLine(QPointF(x + 0.5, y + 0.5) / ratio, line);
                    const QRgb pixel = image.pixel(x, y);
                    if (d > halo + 1 / ratio) {
                        (pixel == qRgb(255, 255, 255) ? untouchedFar : strayFar) += 1;
                    } else if (d < stroke - 1 / ratio) {
                        (channelGap(pixel, cadence) <= 4 ? cadenceNear : offNear) += 1;
                    }
                }
            }
            EXPECT_EQ(strayFar, 0) << name << ", ratio " << ratio;
            EXPECT_EQ(offNear, 0) << name << ", ratio " << ratio;
            EXPECT_GT(untouchedFar, 0);
            EXPECT_GT(cadenceNear, 0);
        }
    }
}

TEST(RideChartTraces, RasterCoversWhatLiesWithinHalfTheWidth)
{
    // A stroke with round caps and joins covers what lies within half its
    // width of the line. Each pixel is checked against that, sampled 16 by 16.
    // Qt's own stroke is no reference: where its outline overlaps itself at a
    // joint it counts the overlap twice, a pixel at 0.7 coming out full.
    // Flat runs, steep and sharp turns, a vertical step and a one-pixel jitter.
    const std::vector<QPointF> line{{4, 40},  {20, 40}, {24, 8},    {27, 60},   {40, 58},
                                    {40, 20}, {55, 21}, {56, 20.5}, {57, 21.3}, {76, 44}};
    const QColor color(70, 200, 240, 160);
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        for (const double width : {1.4, 4.4}) {
            QImage image = canvas(QSizeF(80, 70), ratio, Qt::transparent);
            image.setDevicePixelRatio(1);
            TraceRaster::paint(image, ratio, QPointF(0, 0), {{&line, width, color}}, 0, image.width());
            int worst = 0;
            double total = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    // A pixel reaches 0.71 pixels from its centre.
                    const double centre = distanceToLine(QPointF(x + 0.5, y + 0.5) / ratio, line);
                    int inside = centre < width / 2 - 0.71 / ratio ? 256 : 0;
                    for (int i = 0; i < 16 && std::abs(centre - width / 2) <= 0.71 / ratio; ++i) {
                        for (int j = 0; j < 16; ++j) {
                            const QPointF p((x + (i + 0.5) / 16) / ratio, (y + (j + 0.5) / 16) / ratio);
                            inside += distanceToLine(p, line) <= width / 2;
                        }
                    }
                    const int expected = int(std::lround(color.alpha() * inside / 256.0));
                    const int gap = std::abs(qAlpha(image.pixel(x, y)) - expected);
                    worst = std::max(worst, gap);
                    total += gap;
                }
            }
            // Steep edges are sampled at a few places across a pixel.
            EXPECT_LE(worst, 24) << "ratio " << ratio << " width " << width;
            EXPECT_LT(total / (image.width() * image.height()), 0.3) << "ratio " << ratio << " width " << width;
            // Fully covered, a pixel takes the stroke's colour, premultiplied.
            if (width > 4) {
                const QRgb middle = image.pixel(int(12 * ratio), int(40 * ratio));
                EXPECT_LE(channelGap(middle, qPremultiply(color.rgba())), 2) << "ratio " << ratio;
            }
        }
    }
}

TEST(RideChartTraces, KeptImageMovedOnEachSecondEqualsAFreshPaint)
{
    // Ten planned minutes on 300 points: four seconds to a line point, so
    // most seconds move only the lines' last points and every fourth adds
    // one. A jagged cadence, so that a joint stroked wrong shows. At second 70
    // the cadence tops the lane's range and every point moves; the dimmed
    // seconds change the colours.
    RideChart chart;
    chart.totalSeconds = 600;
    chart.pad = 3;
    chart.lineWidth = 2;
    chart.showHeartRate = true;
    chart.endDot = true;
    const QSizeF size(300, 120);
    std::vector<TracePoint> ride;
    for (int s = 0; s < 150; ++s)
        ride.push_back(at(s, s == 70 ? 130 : 70 + (s * 37) % 40, 120 + (s * 13) % 30));

    for (const qreal ratio : {1.0, 2.0}) {
        for (int seconds = 40; seconds <= 150; seconds += 1) {
            chart.points.assign(ride.begin(), ride.begin() + seconds);
            chart.dimmed = seconds >= 100 && seconds < 104;
            QImage kept = canvas(size, ratio, Qt::black);
            {
                QPainter painter(&kept);
                paintRideChart(painter, QRectF(QPointF(0, 0), size), chart);
            }
            QImage fresh = canvas(size, ratio, Qt::black);
            {
                QPainter painter(&fresh);
                paintRideChart(painter, QRectF(QPointF(0, 0), size), chart.layout(size));
            }
            int worst = 0;
            for (int y = 0; y < kept.height(); ++y) {
                for (int x = 0; x < kept.width(); ++x)
                    worst = std::max(worst, channelGap(kept.pixel(x, y), fresh.pixel(x, y)));
            }
            ASSERT_LE(worst, 2) << "ratio " << ratio << " at second " << seconds;
        }
    }
}
