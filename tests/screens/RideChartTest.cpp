/*
 * Checks the bar part of the ride chart: from segments to shares of FTP, from shares to a scale,
 * and from these to bars, FTP dashes and a now marker. A layout call does it all in one go from
 * the chart's fields, so each test sets the fields first and then reads the finished geometry.
 * Most sizes are 126 high, which leaves a band of 120 between the pads. The static helpers for
 * scale, colour and drawn width are also tested alone, at their limits.
 */
#include "WorkoutFixtures.h"

#include "screens/RideChart.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::fixtures;

namespace {

// The catalogue card's chart: no FTP line, pad 3, gap 2, radius 4.
RideChart chart(std::vector<Segment> segments, std::optional<qint64> ftp = std::nullopt, bool ftpLine = false)
{
    RideChart c;
    c.segments = std::move(segments);
    c.ftp = ftp;
    c.ftpLine = ftpLine;
    c.showHeartRate = true;
    c.endDot = true;
    return c;
}

// Sets the intensity directly, so the share is known without any FTP.
Segment share(std::optional<qint64> seconds, double intensity)
{
    Segment s = segment(seconds);
    s.intensity = intensity;
    return s;
}

// One target fills all three watt arguments, so it doesn't matter here which of them the chart
// reads.
Segment watts(std::optional<qint64> seconds, qint64 target)
{
    return segment(seconds, target, target, target);
}

} // namespace

TEST(RideChart, EmptyChartDrawsOnlyTheFTPLine)
{
    const RideChart::Layout plain = chart({}).layout(QSizeF(100, 126));
    EXPECT_TRUE(plain.bars.empty());
    EXPECT_TRUE(plain.ftpDashes.empty());
    EXPECT_EQ(plain.marker, std::nullopt);
    // The axis never falls to 0 s, since positions are divided by it.
    EXPECT_EQ(plain.axisSeconds, 1);

    // Dashes are 4 long with 4 between them, so 20 points hold those at 0, 8 and 16. With no
    // shares the scale is 1 and the line lies at the band's top, y 3; a dash 1 thick centred there
    // starts at 2.5.
    const RideChart::Layout withLine = chart({}, 250, true).layout(QSizeF(20, 126));
    EXPECT_EQ(withLine.ftpDashes,
              (std::vector<QRectF>{QRectF(0, 2.5, 4, 1), QRectF(8, 2.5, 4, 1), QRectF(16, 2.5, 4, 1)}));
    EXPECT_TRUE(chart({}, 250, true).layout(QSizeF(0, 126)).ftpDashes.empty());
}

TEST(RideChart, SharesAndScale)
{
    // Its watts alone would give 100 / 200 = 0.5, so a share of 0.7 proves that the intensity was
    // used.
    Segment both = watts(60, 100);
    both.intensity = 0.7;
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        std::optional<qint64> ftp;
        bool ftpLine;
        std::vector<std::optional<double>> shares;
        double scale;
    };
    // A share is the intensity, or else the watts over the FTP, or over the largest target when
    // there is no FTP. The scale is the largest share and not below 0; the FTP line raises it to
    // at least 1, as the line would otherwise lie above the band.
    const Case cases[] = {
        {"no targets: grey, scale 1", {segment(60), segment(60)}, 200, false, {std::nullopt, std::nullopt}, 1},
        {"watts against the FTP", {watts(60, 100), watts(60, 250)}, 200, false, {0.5, 1.25}, 1.25},
        {"without FTP against the largest target", {watts(60, 100), watts(60, 200), segment(60)}, std::nullopt, false,
         {0.5, 1.0, std::nullopt}, 1.0},
        {"intensity wins over watts", {both}, 200, false, {0.7}, 0.7},
        {"FTP line keeps FTP on the chart", {share(60, 0.5), share(60, 0.8)}, 200, true, {0.5, 0.8}, 1.0},
        {"FTP line above FTP", {share(60, 1.25)}, 200, true, {1.25}, 1.25},
        {"an FTP of 0 counts as 1 W", {watts(60, 2)}, 0, false, {2.0}, 2.0},
        {"a share below 0", {share(60, -0.5)}, 200, false, {-0.5}, 0},
    };
    for (const Case& c : cases) {
        const RideChart r = chart(c.segments, c.ftp, c.ftpLine);
        EXPECT_EQ(r.shares(), c.shares) << c.name;
        EXPECT_DOUBLE_EQ(RideChart::scale(r.shares(), c.ftpLine), c.scale) << c.name;
    }
}

TEST(RideChart, BarHeightsAndColours)
{
    // Band: 126 − 2 × 3 = 120 high, from y 3 to 123.
    const RideChart r = chart({segment(60), watts(60, 100), watts(60, 200), watts(60, 20)}, std::nullopt);
    const RideChart::Layout l = r.layout(QSizeF(240, 126));
    ASSERT_EQ(l.bars.size(), 4u);
    // Without an FTP the largest target, 200 W, is the whole. 20 W would be 0.1 and is raised to
    // the floor of 0.22; the bar without a target gets 0.18 and stays lower than any with one.
    const double heights[] = {0.18 * 120, 0.5 * 120, 120, 0.22 * 120};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(l.bars[i].paint.rect.height(), heights[i], 1e-9) << i;
        EXPECT_NEAR(l.bars[i].paint.rect.bottom(), 123, 1e-9) << i;
    }
    EXPECT_EQ(l.bars[0].paint.top, ChartColor::rgb(90, 90, 94));
    EXPECT_EQ(l.bars[0].paint.bottom, ChartColor::rgb(90, 90, 94, 0.66));
    EXPECT_EQ(l.bars[1].paint.top, ChartColor::theme(Theme::Color::green));
    EXPECT_EQ(l.bars[2].paint.top, ChartColor::theme(Theme::Color::orange)); // the largest target is 1.0

    // Each pair brackets a limit: 0.76, 0.9 and 1.06 already belong to the higher colour.
    const std::pair<std::optional<double>, ChartColor> colours[] = {
        {std::nullopt, ChartColor::rgb(90, 90, 94)},        {0.0, ChartColor::theme(Theme::Color::green)},
        {0.7599, ChartColor::theme(Theme::Color::green)},   {0.76, ChartColor::theme(Theme::Color::yellow)},
        {0.8999, ChartColor::theme(Theme::Color::yellow)},  {0.9, ChartColor::theme(Theme::Color::orange)},
        {1.0599, ChartColor::theme(Theme::Color::orange)},  {1.06, ChartColor::theme(Theme::Color::red)},
    };
    for (const auto& [s, colour] : colours)
        EXPECT_EQ(RideChart::color(s), colour) << s.value_or(-1);
}

TEST(RideChart, FTPLineFollowsTheScale)
{
    // A segment at 1.25 of FTP: the dashes lie 0.5 above 0.8 of the band over its bottom.
    const RideChart::Layout l = chart({share(60, 1.25)}, 200, true).layout(QSizeF(16, 126));
    // With the scale at 1.25, FTP itself lies at 1 / 1.25 = 0.8 of the band. Sixteen points hold
    // two dashes, at 0 and 8.
    ASSERT_EQ(l.ftpDashes.size(), 2u);
    EXPECT_NEAR(l.ftpDashes[0].y(), 123 - 0.8 * 120 - 0.5, 1e-9);
    EXPECT_EQ(RideChart::ftpLineColor(), ChartColor::theme(Theme::Color::tertiaryText));
    // All below FTP: at the band's top.
    EXPECT_NEAR(chart({share(60, 0.5)}, 200, true).layout(QSizeF(16, 126)).ftpDashes[0].y(), 2.5, 1e-9);
}

TEST(RideChart, DrawnWidthTakesTheGapOnlyFromWideBars)
{
    // A wide bar loses the whole gap: 4 - 2 = 2. A narrow one loses only 0.4, as 3 gives 2.6, and
    // none is drawn thinner than 0.8: 1 would give 0.6. Even a gap of 0 leaves this floor in
    // force, so 1.1 is drawn 0.8.
    const std::tuple<double, double, double> cases[] = {
        {1, 2, 0.8}, {3, 2, 2.6}, {3.2, 2, 2.8}, {4, 2, 2}, {0, 2, 0.8}, {1.3, 0, 1.3}, {1.1, 0, 0.8},
    };
    for (const auto& [full, gap, drawn] : cases)
        EXPECT_NEAR(RideChart::drawnWidth(full, gap), drawn, 1e-12) << full << " " << gap;

    // In the chart: an open segment counts 300 s; the axis is 600 s on 600 points.
    const RideChart::Layout l = chart({share(std::nullopt, 1.0), share(300, 0.5)}).layout(QSizeF(600, 126));
    EXPECT_EQ(l.axisSeconds, 600);
    EXPECT_EQ(l.bars[1].paint.rect, QRectF(300, 63, 298, 60));
    // The full width is kept beside the drawn 298, because the axis and the marker count in full
    // widths.
    EXPECT_EQ(l.bars[1].fullWidth, 300);
    EXPECT_DOUBLE_EQ(l.bars[1].paint.radius, 4);
}

TEST(RideChart, CornerRadiusIsTheSmallestOfRadiusHalfWidthAndHalfHeight)
{
    RideChart r = chart({share(60, 1.0), share(1, 1.0)});
    // With a pad of 3 the 5-point chart below would have no band left, so the pad is taken out.
    r.pad = 0;
    const RideChart::Layout tall = r.layout(QSizeF(61, 100));
    EXPECT_DOUBLE_EQ(tall.bars[0].paint.radius, 4);
    EXPECT_DOUBLE_EQ(tall.bars[1].paint.radius, 0.4); // 1 point wide: drawn 0.8
    // The first bar is about 600 wide but only 5 high, so half the height, 2.5, is the smallest of
    // the three.
    const RideChart::Layout flat = r.layout(QSizeF(610, 5));
    EXPECT_DOUBLE_EQ(flat.bars[0].paint.radius, 2.5);
}

TEST(RideChart, AxisLength)
{
    // A total above 0 wins over the segments. Otherwise their seconds are added up, an open one as
    // 300, so 60 + 300 = 360; a sum of 0 becomes 1.
    const std::tuple<std::optional<qint64>, std::vector<Segment>, double> cases[] = {
        {std::nullopt, {share(60, 1), share(std::nullopt, 1)}, 360},
        {1200, {share(60, 1)}, 1200},
        {0, {share(60, 1)}, 60},
        {-5, {share(60, 1)}, 60},
        {std::nullopt, {}, 1},
        {std::nullopt, {share(0, 1)}, 1},
    };
    for (const auto& [total, segments, expected] : cases) {
        RideChart r = chart(segments);
        r.totalSeconds = total;
        EXPECT_EQ(r.axisSeconds(), expected);
    }
    // A longer axis leaves the bars short of the right edge.
    RideChart r = chart({share(60, 1)});
    // The segment's 60 s are half of the 120 s axis, so it takes 120 of the 240 points.
    r.totalSeconds = 120;
    EXPECT_EQ(r.layout(QSizeF(240, 126)).bars[0].fullWidth, 120);
}

TEST(RideChart, NowMarkerAndDoneBars)
{
    struct Case {
        std::vector<Segment> segments;
        ChartNow now;
        std::optional<double> markerX;
        int done;
    };
    // Three 60 s segments on 180 points: each 60 wide.
    const std::vector<Segment> three{share(60, 0.5), share(60, 0.5), share(60, 0.5)};
    const Case cases[] = {
        {three, {1, 30}, 90, 1},
        {three, {1, 600}, 120, 1}, // beyond its length: the segment's right end
        {three, {3, 0}, std::nullopt, 3},
        {three, {-1, 0}, std::nullopt, 0},
        // A segment of 1 s uses the seconds themselves, capped at its full width.
        {{share(1, 0.5), share(179, 0.5)}, {0, 5}, 1, 0},
    };
    // On 180 s and 180 points a second is one point, so 30 s into segment 1 is 60 + 30 = 90. Only
    // the segments before the index count as done; the current one keeps its full opacity. Index 3
    // is past the end: all are done and no marker is left.
    for (const Case& c : cases) {
        RideChart r = chart(c.segments);
        r.now = c.now;
        const RideChart::Layout l = r.layout(QSizeF(180, 126));
        EXPECT_EQ(l.marker.has_value(), c.markerX.has_value()) << c.now.index;
        if (l.marker && c.markerX) {
            // The marker is centred on its x and spans the full 126, pads included, unlike the
            // bars.
            EXPECT_EQ(*l.marker, QRectF(*c.markerX - 1.25, 0, 2.5, 126));
        }
        for (size_t k = 0; k < l.bars.size(); ++k) {
            const bool done = int(k) < c.done;
            EXPECT_DOUBLE_EQ(l.bars[k].paint.top.opacity, done ? 0.3 : 1.0) << k;
            // The done opacities are fixed values: 0.16 is not 0.3 times 0.66.
            EXPECT_DOUBLE_EQ(l.bars[k].paint.bottom.opacity, done ? 0.16 : 0.66) << k;
        }
    }
    EXPECT_EQ(RideChart::markerColor(), ChartColor::white(0.55));
}
