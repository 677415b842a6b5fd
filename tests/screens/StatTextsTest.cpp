/*
 * Checks the tile and interval texts that StatTexts builds from a ride's stats alone, with no
 * outcome needed. Values are compared with literal text, and the interval symbols are looked up in
 * Symbols as well.
 */
#include "screens/StatTexts.h"
#include "screens/Symbols.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::StatTexts;

TEST(StatTexts, SixTilesWithADashForWhatWasNotMeasured)
{
    RideStats stats;
    // 3725 s is 1 h, 2 min and 5 s, hence 1:02:05.
    stats.movingSeconds = 3725;
    stats.summary.avgPower = 201;
    stats.summary.normalizedPower = 215;
    stats.summary.avgCadence = 88;
    stats.summary.workJ = 1499;
    const std::vector<Tile> expected{
        {"Time", QStringLiteral("1:02:05"), ""},       {"Avg power", QStringLiteral("201"), "W"},
        {"Normalized", QStringLiteral("215"), "W"},    {"Avg heart rate", std::nullopt, "bpm"},
        {"Avg cadence", QStringLiteral("88"), "rpm"},  {"Work", QStringLiteral("1"), "kJ"},
    };
    EXPECT_EQ(tiles(stats), expected);
    // The missing heart rate stays nullopt in the tile; shownValue turns it into the dash.
    EXPECT_EQ(shownValue(tiles(stats)[3]), QString("\u2014"));

    // One joule more than 1499 tips the rounding from 1 kJ to 2.
    stats.summary.workJ = 1500;
    EXPECT_EQ(tiles(stats)[5].value, QStringLiteral("2"));
}

TEST(StatTexts, IntervalsLine)
{
    // Equal counts give the green target, so 0 of 0 does as well.
    const std::tuple<qint64, qint64, IntervalsLine> cases[] = {
        {3, 3, {"3 of 3 on target", "target", Theme::Color::green}},
        {2, 3, {"2 of 3 on target", "scope", Theme::Color::yellow}},
        {0, 0, {"0 of 0 on target", "target", Theme::Color::green}},
    };
    for (const auto& [on, total, line] : cases) {
        RideStats stats;
        stats.intervalsOnTarget = on;
        stats.intervalsTotal = total;
        EXPECT_EQ(intervals(stats), line);
        EXPECT_TRUE(Symbols::codepoint(line.symbol));
    }
}
