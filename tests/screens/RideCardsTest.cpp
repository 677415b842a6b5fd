/*
 * Checks the texts and icons of the ride cards as plain values, without any drawing. The planned
 * card takes its icon from the session type and its duration from the workout or, failing that,
 * the session; the catalogue card adds up its steps and turns shares of FTP into watts; the
 * finished card picks what to show below its heading.
 */
#include "WorkoutFixtures.h"

#include "screens/RideCards.h"
#include "screens/Symbols.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::fixtures;

// "Recovery intervals" fits both the hard and the easy test, so the order decides: the hard one
// runs first and gives the flame. Case doesn't matter, and an unknown or missing type falls
// through to the wind.
TEST(RideCards, PlannedCardIconPutsTheHardTestFirst)
{
    const std::tuple<std::optional<QString>, const char*, Theme::Color> cases[] = {
        {"Threshold", "flame.fill", Theme::Color::orange},
        {"Recovery", "moon.fill", Theme::Color::cyan},
        {"active recovery", "moon.fill", Theme::Color::cyan},
        {"Recovery intervals", "flame.fill", Theme::Color::orange},
        {"Endurance", "wind", Theme::Color::green},
        {std::nullopt, "wind", Theme::Color::green},
    };
    for (const auto& [type, symbol, color] : cases) {
        const CardIcon icon = WorkoutCard::icon(session(type));
        EXPECT_EQ(icon, (CardIcon{symbol, color})) << type.value_or("none").toStdString();
        // A symbol name without a codepoint could not be drawn, so each icon is looked up as well.
        EXPECT_TRUE(Symbols::codepoint(icon.symbol)) << symbol;
    }
}

TEST(RideCards, PlannedCardSubtitle)
{
    // The estimate is in seconds and the planned duration in minutes: 3900 s are 65 min, shown as
    // 1 h 05 min with two-digit minutes. With neither, the duration and its separator both go.
    const std::tuple<std::optional<qint64>, std::optional<qint64>, const char*> cases[] = {
        {3900, std::nullopt, "1 h 05 min \u00B7 Bike \u00B7 from your plan"},
        {3599, 90, "59 min \u00B7 Bike \u00B7 from your plan"}, // the remainder dropped; the estimate wins
        {std::nullopt, 90, "1 h 30 min \u00B7 Bike \u00B7 from your plan"},
        {std::nullopt, std::nullopt, "Bike \u00B7 from your plan"},
    };
    for (const auto& [estimated, planned, expected] : cases) {
        WorkoutDetail workout = workoutOf({});
        workout.estimatedDurationSeconds = estimated;
        PlannedSession s = session("Endurance");
        s.durationMinutes = planned;
        EXPECT_EQ(WorkoutCard::subtitle(workout, s), QString(expected));
    }
}

TEST(RideCards, CatalogCardSubtitleAndRows)
{
    // Unlike the planned card, which drops the remainder, this one rounds. In the rows, from(0.46,
    // 30) at an FTP of 250 is 115 + 30 = 145 W, and target(0.9) is 225 W.
    CatalogWorkout workout;
    workout.name = QStringLiteral("Sweet spot 2x20");
    workout.steps = {CatalogStep{}, CatalogStep{}};
    workout.steps[0].seconds = 2700;
    workout.steps[1].seconds = 30;
    workout.rows = {CatalogRow{"10 min", "Warm up", 0.55, CatalogRowDetail::from(0.46, 30)},
                    CatalogRow{"2 × 20 min", "Not in any catalogue", 0.9, CatalogRowDetail::target(0.9)},
                    CatalogRow{"5 min", "Spin", std::nullopt, CatalogRowDetail::note("easy")}};
    // 2,730 s are 45.5 minutes: 46.
    EXPECT_EQ(CatalogCard::subtitle(workout), QString("46 min \u00B7 Bike \u00B7 ready-made"));
    EXPECT_EQ(CatalogCard::rows(workout, 250),
              QStringList({"10 min  Warm up  from 145 W", "2 × 20 min  Not in any catalogue  225 W \u00B7 90 %",
                           "5 min  Spin  easy"}));
    // Without an FTP no watts can be worked out, so only the percentage stays.
    EXPECT_EQ(CatalogCard::rows(workout, std::nullopt)[1], QString("2 × 20 min  Not in any catalogue  90 %"));
}

// Any interval wins over the profile; whether there are bars matters only at 0 intervals.
TEST(RideCards, FinishedRideShowsIntervalsOrItsProfile)
{
    using FinishedRideCard::Detail;
    const std::tuple<qint64, bool, Detail> cases[] = {
        {0, true, Detail::profile},
        {0, false, Detail::nothing},
        {1, true, Detail::intervals},
        {3, false, Detail::intervals},
    };
    for (const auto& [intervals, bars, expected] : cases)
        EXPECT_EQ(FinishedRideCard::detail(intervals, bars), expected) << intervals << bars;
}
