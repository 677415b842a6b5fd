#include "screens/PickLayout.h"

#include <gtest/gtest.h>

using namespace veltrano;
using PickLayout::RowColumns;
using PickLayout::StatPlace;

TEST(PickLayoutTest, StatisticsSpreadOverOneRowShrinkThenStandTwoToARowThenOneUnderTheOther)
{
    struct Case {
        const char* what;
        QList<double> ideals;
        double room;
        QList<StatPlace> places;
    };
    const double s = (220.0 - 12) / 238; // the one row shrunk to its room
    const Case cases[] = {
        {"roomy: spread with their ideal widths, the last at the right edge",
         {60, 55, 65, 58},
         400,
         {{0, 0, 60}, {114, 0, 55}, {223, 0, 65}, {342, 0, 58}}},
        {"tight: shrunk alike, 4 apart",
         {60, 55, 65, 58},
         220,
         {{0, 0, 60 * s}, {60 * s + 4, 0, 55 * s}, {115 * s + 8, 0, 65 * s}, {180 * s + 12, 0, 58 * s}}},
        {"too tight even at 80 %: two to a row, in columns, spread",
         {60, 55, 65, 58},
         180,
         {{0, 0, 60}, {122, 0, 55}, {0, 1, 65}, {122, 1, 58}}},
        {"too tight for two: one under the other",
         {60, 55, 65, 58},
         90,
         {{0, 0, 60}, {0, 1, 55}, {0, 2, 65}, {0, 3, 58}}},
        {"three: two, then one", {60, 70, 50}, 150, {{0, 0, 60}, {80, 0, 70}, {0, 1, 50}}},
        {"one", {60}, 100, {{0, 0, 60}}},
        {"one in less room than it needs: no wider than the room", {60}, 40, {{0, 0, 40}}},
        {"none", {}, 300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<StatPlace> places = PickLayout::stats(c.ideals, c.room, 4, 0.8);
        ASSERT_EQ(places.size(), c.places.size());
        for (qsizetype i = 0; i < places.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(places[i].x, c.places[i].x, 1e-9);
            EXPECT_EQ(places[i].row, c.places[i].row);
            EXPECT_NEAR(places[i].width, c.places[i].width, 1e-9);
        }
    }
}

TEST(PickLayoutTest, StructureRowsNarrowTheirDurationColumnThenWrapTheLabelThenPutTheTargetUnderIt)
{
    // The bar and its gap take 14 and the gap before the label 10; a target of
    // 78 and its gaps take 102 after the label.
    EXPECT_EQ(PickLayout::trailing(78), 102);
    const double rest = 90 + 102; // the widest row: a label of 90 on one line
    struct Case {
        double room;
        double durations;
        double duration;
        RowColumns columns; // of a row whose label's longest word is 55
    };
    for (const Case& c : {// Roomy: the full column, the label on one line.
                          Case{400, 75, 96, {false, 178}},
                          // Narrower: the column gives up room so that the label keeps to one line.
                          Case{300, 75, 84, {false, 90}},
                          // No narrower than the widest duration: the label wraps.
                          Case{270, 75, 75, {false, 69}},
                          // Its longest word would not fit beside the target: the target goes under it.
                          Case{240, 75, 75, {true, 141}},
                          // Durations wider than the column keep the column.
                          Case{200, 110, 96, {true, 80}}}) {
        SCOPED_TRACE(c.room);
        const double duration = PickLayout::durationWidth(c.room, c.durations, rest);
        EXPECT_DOUBLE_EQ(duration, c.duration);
        EXPECT_EQ(PickLayout::structureRow(c.room, duration, 55, 78), c.columns);
    }
}
