// When a moving part needs a new frame: a pulse's beats, their frames and
// opacities, and a rolling figure's half-pixel rule.

#include "screens/DigitRoll.h"
#include "screens/Pulse.h"

#include <gtest/gtest.h>

using namespace veltrano;

TEST(PulseBeat, ABeatIsShortAndAFastHeartStillRests)
{
    struct Case {
        double perSecond;
        double period;
        double length;
        int frames;
    };
    for (const Case& c : {Case{1, 1, 0.3, 9},          // the reconnecting note, a heart at 60
                          Case{148.0 / 60, 60 / 148.0, 0.3, 9},
                          Case{4, 0.25, 0.1875, 6},   // 240 a minute: a quarter of each period still
                          Case{0, 10, 0.3, 9}}) {     // no rate: one beat every ten seconds
        SCOPED_TRACE(c.perSecond);
        const Pulse::Beat beat = Pulse::beat(c.perSecond);
        EXPECT_DOUBLE_EQ(beat.period, c.period);
        EXPECT_DOUBLE_EQ(beat.length, c.length);
        EXPECT_EQ(beat.frames, c.frames);
    }
}

TEST(PulseBeat, FramesStepThroughTheBeatAndHoldStillAfterIt)
{
    const Pulse::Beat beat = Pulse::beat(1);
    struct Case {
        double seconds;
        int frame;
    };
    for (const Case& c : {Case{-0.1, 0}, Case{0, 0}, Case{0.0333, 0}, Case{0.034, 1}, Case{0.15, 4},
                          Case{0.299, 8}, Case{0.3, 9}, Case{0.9, 9}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Pulse::frameAt(beat, c.seconds), c.frame);
    }
    // Full strength at both ends, down and up again, the deepest point midway.
    EXPECT_DOUBLE_EQ(Pulse::opacity(beat, 0), 1);
    EXPECT_DOUBLE_EQ(Pulse::opacity(beat, beat.frames), 1);
    EXPECT_LT(Pulse::opacity(beat, 2), Pulse::opacity(beat, 1));
    EXPECT_GT(Pulse::opacity(beat, 8), Pulse::opacity(beat, 7));
    EXPECT_NEAR(Pulse::opacity({1, 0.3, 10}, 5), Pulse::lowest, 1e-12);
}

TEST(DigitRollFrames, ANewFrameOnceTheCharactersMoveHalfAPixelAtMost30ASecond)
{
    struct Case {
        double shown;
        double progress;
        double rise;
        double sinceMs;
        bool due;
    };
    for (const Case& c : {Case{0, 0.02, 40, 40, true},       // 0.8 px
                          Case{0, 0.01, 40, 40, false},      // 0.4 px
                          Case{0.99, 0.9999, 40, 40, false}, // the spring's tail
                          Case{1.004, 0.99, 40, 40, true},   // back from its overshoot
                          Case{0.5, 0.6, 0, 40, false},      // never painted: nothing known to move
                          Case{0, 0.2, 40, 16, false},       // 8 px, but one 60 Hz step after the last frame
                          Case{0, 0.2, 40, 33, true}}) {     // a thirtieth of a second on
        SCOPED_TRACE(testing::Message() << c.shown << " → " << c.progress << " at " << c.rise << " after "
                                        << c.sinceMs << " ms");
        EXPECT_EQ(DigitRoll::frameDue(c.shown, c.progress, c.rise, c.sinceMs), c.due);
    }
    // Within half a pixel of its end a roll is as good as at rest.
    EXPECT_TRUE(DigitRoll::settled(0.99, 40));
    EXPECT_FALSE(DigitRoll::settled(0.98, 40));
    EXPECT_TRUE(DigitRoll::settled(1.004, 40));
    EXPECT_FALSE(DigitRoll::settled(0.999, 0)) << "never painted";
}
