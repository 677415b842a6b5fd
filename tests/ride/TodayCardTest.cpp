#include "ride/TodayCard.h"

#include <gtest/gtest.h>

using namespace veltrano;

TEST(TodayCard, ALoadedWorkoutCountsOnlyForItsOwnSession)
{
    WorkoutDetail rideA;
    rideA.id = QStringLiteral("a");
    PlannedSession sessionA;
    sessionA.id = QStringLiteral("a");
    PlannedSession sessionB;
    sessionB.id = QStringLiteral("b");
    struct Case {
        const char* name;
        const WorkoutDetail* workout;
        const PlannedSession* selected;
        bool counts;
    };
    const Case cases[] = {
        {"its own session", &rideA, &sessionA, true},
        {"another session selected while A is still held", &rideA, &sessionB, false},
        {"nothing selected", &rideA, nullptr, false},
        {"not loaded yet", nullptr, &sessionB, false},
    };
    for (const Case& c : cases) {
        const bool counts = plannedWorkoutCounts(c.workout, c.selected);
        EXPECT_EQ(counts, c.counts) << c.name;
        // Without another choice, ride A's card never shows under session B.
        EXPECT_EQ(todayCard(false, false, counts, false, true), c.counts ? TodayCard::planned : TodayCard::loading)
            << c.name;
    }
}
