/*
 * Checks that a Screen maps to the place of its kind and compares by both its kind and the value
 * it carries.
 */
#include "screens/Screen.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {

// Only the ride id and the saving time vary, so two checkpoints differ in nothing but what a test
// passes.
RideCheckpoint checkpointOf(const QString& rideID, Instant savedAt)
{
    RideCheckpoint checkpoint{RideRecorder(rideID, 725760000, Timeline()), savedAt, QStringLiteral("Ride"),
                              std::nullopt, std::nullopt, QStringLiteral("u1"), std::nullopt, std::nullopt};
    return checkpoint;
}

TEST(Screen, EveryScreenHasThePlaceOfTheSameName)
{
    // Comparing raw values ties the two enums together by spelling, so renaming a case in just one
    // of them fails.
    for (const Screen::Kind kind : kAllScreenKinds)
        EXPECT_EQ(rawValue(place(kind)), rawValue(kind));
    EXPECT_EQ(place(Screen::resume(checkpointOf(QStringLiteral("a"), 1))), Place::resume);
    EXPECT_EQ(place(Screen()), Place::loading);
}

TEST(Screen, EqualityComparesTheCaseAndTheCarriedValue)
{
    const Screen a = Screen::resume(checkpointOf(QStringLiteral("a"), 1));
    EXPECT_EQ(a, Screen::resume(checkpointOf(QStringLiteral("a"), 1)));
    EXPECT_NE(a, Screen::resume(checkpointOf(QStringLiteral("a"), 2)));
    EXPECT_NE(a, Screen::resume(checkpointOf(QStringLiteral("b"), 1)));
    EXPECT_NE(Screen::today(), Screen::welcome());
    EXPECT_EQ(Screen::today(), Screen::today());
    EXPECT_EQ(a.checkpoint()->recorder.rideID(), QStringLiteral("a"));
    // Asking for a value the screen does not carry gives a null pointer.
    EXPECT_EQ(a.outcome(), nullptr);
    EXPECT_EQ(Screen::today().checkpoint(), nullptr);
}

} // namespace
