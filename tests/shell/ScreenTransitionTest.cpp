#include "screens/ScreenTransition.h"

#include "screens/RootRoute.h"

#include <gtest/gtest.h>

#include <utility>

using namespace veltrano;
using namespace veltrano::ScreenTransition;

namespace {

TEST(ScreenTransition, FramesRunFromTheOutgoingScreenToTheIncomingAtRest)
{
    EXPECT_EQ(frameAt(0), (Frame{1, 0, RootRoute::incomingScale, RootRoute::incomingOffset}));
    EXPECT_EQ(frameAt(1), (Frame{0, 1, 1, 0}));
    // Past rest the opacities stay at their ends; the rise and growth follow.
    const Frame over = frameAt(1.01);
    EXPECT_EQ(over.outgoingOpacity, 0);
    EXPECT_EQ(over.incomingOpacity, 1);
    EXPECT_GT(over.scale, 1);
    EXPECT_LT(over.offset, 0);

    // A 760 x 720 screen at its start: the top corners lie 6 + 0.015 * 360 points off.
    EXPECT_NEAR(displacement(0, 760, 720, 1), 11.4, 1e-9);
    EXPECT_NEAR(displacement(0, 760, 720, 2), 22.8, 1e-9);
    // A wide one moves most across.
    EXPECT_NEAR(displacement(0, 2000, 100, 1), 15, 1e-9);
    EXPECT_NEAR(colourSteps(0.5), 127.5, 1e-9);
    EXPECT_EQ(colourSteps(1.2), 0);
}

TEST(ScreenTransition, TheIncomingScreenIsInSightFromHalfWay)
{
    const std::pair<double, bool> cases[] = {
        {0, false}, {0.3, false}, {0.4999, false}, {0.5, true}, {0.8, true}, {1, true}, {1.01, true}, {-0.1, false},
    };
    for (const auto& [progress, seen] : cases)
        EXPECT_EQ(inSight(progress), seen) << progress;
}

// Whether the frame `seconds` into the spring draws as the resting picture.
bool atRest(double seconds, double width, double height, double ratio)
{
    const double p = Theme::spring.position(seconds);
    return colourSteps(p) < 0.5 && displacement(p, width, height, ratio) < 0.5;
}

TEST(ScreenTransition, EndsOnceNoLaterFrameDiffersFromRest)
{
    const double whole = Theme::spring.settlingTime();
    struct Case {
        double width;
        double height;
        double ratio;
        double seconds;
    };
    const Case cases[] = {
        // The fade's last colour step comes last: the main window's sizes end
        // at the same time, long before the spring settles (0.585 s).
        {760, 720, 1, 0.3319},
        {760, 720, 2, 0.3319},
        {760, 320, 1, 0.3319},
        // Huge screens move by whole pixels longer, through the overshoot.
        {20000, 720, 2, 0.5494},
        {760, 20000, 1, 0.4914},
        // Never beyond the spring's own settling.
        {100000, 100000, 2, whole},
        // Nothing to draw.
        {0, 720, 1, 0},
        {760, 720, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " @" << c.ratio);
        const double end = settledAfter(Theme::spring, c.width, c.height, c.ratio);
        EXPECT_NEAR(end, c.seconds, 0.0006);
        if (end <= 0 || end >= whole)
            continue;
        EXPECT_FALSE(atRest(end - 0.001, c.width, c.height, c.ratio)) << "it ends no earlier than it must";
        for (double t = end; t < whole + 0.5; t += 0.0005)
            ASSERT_TRUE(atRest(t, c.width, c.height, c.ratio)) << "a frame at " << t << " s still differs";
    }
}

} // namespace
