/*
 * Checks how a row of bars is turned into rectangles, colours and a now marker. Layout first
 * shares the width out by seconds and gives each bar its start and full width; drawnBars and
 * markerX then both work from that same layout, so the marker lines up with the bars. The gap, the
 * minimum sizes and the corner radius are applied only when the bars are drawn. Each test builds
 * its chart through one helper with a fixed gap and radius, which the expected numbers rely on.
 */
#include "WorkoutFixtures.h"

#include "screens/ProfileChart.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

// The closing 2 and 4 are the gap taken off each bar and the largest corner radius. The braces
// fill the members by position, so reordering the members of ProfileChart breaks this helper.
ProfileChart chart(std::vector<ProfileBar> bars, std::optional<qint64> ftp = std::nullopt,
                   std::optional<ChartNow> now = std::nullopt)
{
    return ProfileChart{std::move(bars), ftp, now, 2, 4};
}

std::vector<ProfileBar> sixties(int n)
{
    return std::vector<ProfileBar>(size_t(n), ProfileBar{60, 100});
}

} // namespace

// A now position at index 0 is given on purpose: with no bar to stand in, it must yield no marker.
TEST(ProfileChart, NoBarsDrawNothing)
{
    const ProfileChart c = chart({}, 250, ChartNow{0, 10});
    EXPECT_TRUE(c.layout(600).empty());
    EXPECT_TRUE(c.drawnBars(c.layout(600), 120).empty());
    EXPECT_EQ(c.markerX(c.layout(600)), std::nullopt);
}

// The first case has 1200 s on 1200 points, one point a second, so 600 s become 600 wide and 598
// drawn. When the seconds add up to 0 there is nothing to divide by: each full width is 0, yet
// each bar is still drawn 1 wide.
TEST(ProfileChart, WidthsFollowSecondsAndTheGapComesOffEachBar)
{
    struct Case {
        const char* name;
        std::vector<ProfileBar> bars;
        std::vector<ProfileChart::LayoutEntry> layout;
        std::vector<double> drawnX;
        std::vector<double> drawnWidths;
    };
    const Case cases[] = {
        {"a bar without seconds counts 300",
         {{600, 100}, {std::nullopt, 100}, {300, 100}},
         {{0, 600}, {600, 300}, {900, 300}},
         {0, 600, 900},
         {598, 298, 298}},
        {"seconds adding up to 0", {{0, 100}, {0, 100}}, {{0, 0}, {0, 0}}, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        const ProfileChart p = chart(c.bars);
        EXPECT_EQ(p.layout(1200), c.layout) << c.name;
        const auto drawn = p.drawnBars(p.layout(1200), 120);
        ASSERT_EQ(drawn.size(), c.bars.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_DOUBLE_EQ(drawn[i].rect.x(), c.drawnX[i]) << c.name << i;
            EXPECT_DOUBLE_EQ(drawn[i].rect.width(), c.drawnWidths[i]) << c.name << i;
        }
    }
}

TEST(ProfileChart, HeightsAgainstThePeakStandOnTheBottom)
{
    const std::pair<std::vector<ProfileBar>, std::vector<double>> cases[] = {
        {{{60, 100}, {60, 200}, {60, std::nullopt}}, {0.5, 1.0, 0.18}},
        {{{60, 20}, {60, 200}, {60, 0}}, {0.22, 1.0, 0.22}},
        {{{60, std::nullopt}, {60, std::nullopt}}, {0.18, 0.18}},
    };
    for (const auto& [bars, fractions] : cases) {
        const ProfileChart p = chart(bars);
        const auto drawn = p.drawnBars(p.layout(300), 120);
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_NEAR(drawn[i].rect.height(), fractions[i] * 120, 1e-9) << i;
            EXPECT_NEAR(drawn[i].rect.bottom(), 120, 1e-9);
        }
    }
}

TEST(ProfileChart, ZoneColoursAndTheirGradient)
{
    const auto theme = [](Theme::Color c) { return ChartColor::theme(c); };
    // The shares of FTP are 0.5, 0.8, 1.0 and 1.1, one for each zone colour. An FTP of 0 is
    // treated like none, so nothing is divided by it.
    const std::tuple<std::optional<qint64>, std::optional<qint64>, ChartColor> cases[] = {
        {100, 200, theme(Theme::Color::green)},
        {160, 200, theme(Theme::Color::yellow)},
        {200, 200, theme(Theme::Color::orange)},
        {220, 200, theme(Theme::Color::red)},
        {200, std::nullopt, ChartColor::white(0.25)}, // watts but no FTP
        {200, 0, ChartColor::white(0.25)},
        {std::nullopt, 200, ChartColor::white(0.25)},
    };
    for (const auto& [watts, ftp, color] : cases) {
        const ProfileChart p = chart({{60, watts}}, ftp);
        const auto drawn = p.drawnBars(p.layout(100), 64);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].top, color);
        EXPECT_EQ(drawn[0].bottom, color.times(0.62));
    }
    // The factor multiplies the opacity a colour already has, here 0.25, instead of replacing it.
    EXPECT_DOUBLE_EQ(chart({{60, 100}}).drawnBars({{0, 100}}, 64)[0].bottom.opacity, 0.25 * 0.62);
}

TEST(ProfileChart, NowDimsTheBarsBeforeItAndPlacesTheMarker)
{
    struct Case {
        ChartNow now;
        std::optional<double> markerX;
        int dimmed;
    };
    // Three bars of 60 s on 300 points: each 100 wide.
    const Case cases[] = {
        {{2, 30}, 250, 2},
        {{2, 90}, 300, 2}, // never past the bar's right end
        {{0, 0}, 0, 0},
        {{5, 30}, std::nullopt, 3},
        {{-1, 30}, std::nullopt, 0},
    };
    // Bar 2 starts at 200, and 30 of its 60 s add half of its 100 points: 250. An index past the
    // last bar dims all three and has no marker; a negative one dims none. The dimmed bottom is
    // 0.14, a value of its own and not 0.28 times 0.62.
    for (const Case& c : cases) {
        const ProfileChart p = chart(sixties(3), 200, c.now);
        const auto layout = p.layout(300);
        EXPECT_EQ(p.markerX(layout), c.markerX) << c.now.index << "/" << c.now.seconds;
        const auto drawn = p.drawnBars(layout, 120);
        for (int i = 0; i < 3; ++i) {
            const bool dim = i < c.dimmed;
            EXPECT_DOUBLE_EQ(drawn[size_t(i)].top.opacity, dim ? 0.28 : 1.0) << i;
            EXPECT_DOUBLE_EQ(drawn[size_t(i)].bottom.opacity, dim ? 0.14 : 0.62) << i;
        }
    }
    // An open bar counts 300 s for the marker too.
    const ProfileChart open = chart({{std::nullopt, 100}}, 200, ChartNow{0, 150});
    // 150 of 300 s is half of 600 points.
    EXPECT_EQ(open.markerX(open.layout(600)), 300.0);
    // The marker is 2.5 wide and centred on its x, hence 250 - 1.25, and it sticks out 3 above and
    // below the 120 high bars.
    EXPECT_EQ(ProfileChart::markerRect(250, 120), QRectF(248.75, -3, 2.5, 126));
}

TEST(ProfileChart, CornersNeverExceedHalfTheWidth)
{
    // 100 bars on 400 points: 4 wide, drawn 2 wide with radius 1; 1-point bars are fully rounded.
    const std::pair<double, double> cases[] = {{400, 1}, {100, 0.5}, {6000, 4}};
    // At 6000 points each bar is 60 wide and drawn 58, so half its width would be 29 and the fixed
    // limit of 4 applies.
    for (const auto& [width, radius] : cases) {
        const ProfileChart p = chart(sixties(100));
        EXPECT_DOUBLE_EQ(p.drawnBars(p.layout(width), 64)[0].radius, radius) << width;
    }
}
