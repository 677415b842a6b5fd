/*
 * Checks in one table how a text fits its room: the scale is the room divided by the ideal size,
 * capped at 1 and held at the smallest scale, and truncated is set only when even that floor
 * leaves the text too long.
 */
#include "screens/TextFit.h"

#include <gtest/gtest.h>

#include <limits>

using namespace veltrano;
using TextFit::Fit;

TEST(TextFit, ShrinksToItsSmallestScaleBeforeCuttingShort)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double ideal;
        double room;
        double minimumScale;
        Fit expected;
    };
    // A room of 79 would need 0.79, so the scale stops at 0.8 and the text is cut.
    const Case cases[] = {
        {"room to spare", 100, 140, 0.8, {1, false}},
        {"exactly fits", 100, 100, 0.8, {1, false}},
        {"a little short", 100, 90, 0.8, {0.9, false}},
        {"at the smallest scale", 100, 80, 0.8, {0.8, false}},
        {"past the smallest scale", 100, 79, 0.8, {0.8, true}},
        {"no room at all", 100, 0, 0.8, {0.8, true}},
        {"a room that is not a number", 100, nan, 0.8, {0.8, true}},
        {"an empty text", 0, 0, 0.8, {1, false}},
        {"never shrinks", 100, 90, 1, {1, true}},
        {"a smallest scale above 1 is 1", 100, 90, 1.5, {1, true}},
    };
    for (const Case& c : cases) {
        const Fit fit = TextFit::fit(c.ideal, c.room, c.minimumScale);
        EXPECT_DOUBLE_EQ(fit.scale, c.expected.scale) << c.what;
        EXPECT_EQ(fit.truncated, c.expected.truncated) << c.what;
    }
}
