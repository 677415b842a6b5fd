/*
 * Checks that the rules for starting a ride and for the card on show agree with each other. One
 * table covers when starting is allowed, a loop compares card, chosen ride and start rule for each
 * mix of choices, and the last test feeds the result of plannedWorkoutCounts into both rules.
 */
#include "ride/TodayCard.h"

#include <gtest/gtest.h>

using namespace veltrano;

TEST(TodayRules, StartNeedsARideToStartAndNoneUnderWay)
{
    struct Case {
        const char* what;
        bool starting;
        bool riding;
        bool free;
        bool readyMade;
        bool planned; // a planned ride whose own workout is loaded
        bool enabled;
    };
    // The last two rows set all three choices and still expect false: a start or a ride under way
    // outranks whatever is chosen.
    const Case cases[] = {
        {"free ride", false, false, true, false, false, true},
        {"free ride beside a built-in pick", false, false, true, true, false, true},
        {"built-in pick", false, false, false, true, false, true},
        {"planned ride loaded", false, false, false, false, true, true},
        {"nothing to ride", false, false, false, false, false, false},
        {"a start under way", true, false, true, true, true, false},
        {"a ride runs", false, true, true, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canStartRide(c.starting, c.riding, c.free, c.readyMade, c.planned), c.enabled) << c.what;
}

TEST(TodayRules, TheCardShownIsTheRideStartWouldStart)
{
    // Every combination of choices: Start is enabled exactly when the card
    // shows a ride, and the card names what chosenRide() starts.
    for (int bits = 0; bits < 8; ++bits) {
        // Bit 0 is free, bit 1 readyMade and bit 2 planned, so bits = 6 is a built-in pick beside
        // a loaded planned ride.
        const bool free = bits & 1, readyMade = bits & 2, planned = bits & 4;
        const TodayCard card = todayCard(free, readyMade, planned, true, true);
        const RideChoice started = chosenRide(free, readyMade, planned);
        // With both trailing arguments true, having no choice shows finished; the next test passes
        // false for both and gets empty.
        const TodayCard expected = started == RideChoice::freeRide  ? TodayCard::freeRide
                                   : started == RideChoice::builtIn ? TodayCard::readyMade
                                   : started == RideChoice::planned ? TodayCard::planned
                                                                    : TodayCard::finished;
        EXPECT_EQ(card, expected) << bits;
        EXPECT_EQ(canStartRide(false, false, free, readyMade, planned), started != RideChoice::nothing) << bits;
    }
}

TEST(TodayRules, AStaleWorkoutNeitherShowsNorStarts)
{
    WorkoutDetail rideA;
    rideA.id = QStringLiteral("a");
    PlannedSession sessionB;
    sessionB.id = QStringLiteral("b");
    // The workout was loaded for "a" but "b" is the session, so it must not count as planned.
    const bool counts = plannedWorkoutCounts(&rideA, QStringLiteral("a"), &sessionB);
    EXPECT_EQ(todayCard(false, false, counts, false, false), TodayCard::empty);
    EXPECT_FALSE(canStartRide(false, false, false, false, counts));
}
