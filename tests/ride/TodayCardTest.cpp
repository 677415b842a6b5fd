/*
 * Runs a table of workout, fetched-for id and selected session through plannedWorkoutCounts, then
 * feeds each answer into todayCard, so the two are checked as they chain together: a workout that
 * does not count must leave the loading card up rather than a card that belongs to another
 * session.
 */
#include "ride/TodayCard.h"

#include <gtest/gtest.h>

using namespace veltrano;

TEST(TodayCard, ALoadedWorkoutCountsOnlyForTheSessionItWasFetchedFor)
{
    WorkoutDetail rideA;
    rideA.id = QStringLiteral("a");
    // A service may answer a session's address with a document of another id.
    WorkoutDetail ownID;
    ownID.id = QStringLiteral("w-77");
    PlannedSession sessionA;
    sessionA.id = QStringLiteral("a");
    PlannedSession sessionB;
    sessionB.id = QStringLiteral("b");
    const std::optional<QString> forA = QStringLiteral("a");
    const std::optional<QString> forB = QStringLiteral("b");
    struct Case {
        const char* name;
        const WorkoutDetail* workout;
        std::optional<QString> fetchedFor;
        const PlannedSession* selected;
        bool counts;
    };
    const Case cases[] = {
        {"its own session", &rideA, forA, &sessionA, true},
        {"a document with an id of its own, fetched for the session", &ownID, forA, &sessionA, true},
        {"another session selected while A is still held", &rideA, forA, &sessionB, false},
        {"the session's id inside, fetched for another", &rideA, forB, &sessionA, false},
        {"not known what it was fetched for", &rideA, std::nullopt, &sessionA, false},
        {"nothing selected", &rideA, forA, nullptr, false},
        {"not loaded yet", nullptr, forB, &sessionB, false},
    };
    for (const Case& c : cases) {
        // What is compared is the id the workout was fetched for, not the id inside it: ownID
        // carries "w-77" yet counts for session "a", while rideA, whose own id is "a", does not
        // when fetched for "b".
        const bool counts = plannedWorkoutCounts(c.workout, c.fetchedFor, c.selected);
        EXPECT_EQ(counts, c.counts) << c.name;
        // Without another choice, ride A's card never shows under session B.
        EXPECT_EQ(todayCard(false, false, counts, false, true), c.counts ? TodayCard::planned : TodayCard::loading)
            << c.name;
    }
}
