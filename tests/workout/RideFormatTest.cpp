/*
 * Pins the text and counters shown during a ride: clock times, signed numbers, intensity, segment
 * names, and the place of a segment among the efforts. The formatting cases are plain input and
 * output, while the counters run on timelines expanded from catalog workouts at an FTP of 250.
 * Those cases rely on the segment order of the workouts, so a change to the catalog can move the
 * indexes used here.
 */
#include "workout/RideFormat.h"
#include "workout/WorkoutCatalog.h"

#include <gtest/gtest.h>

using namespace veltrano;

TEST(RideFormat, Clock)
{
    // Negative times show as zero. Hours appear from 3,600 s on and don't wrap at a day: 86,400 s
    // is 24:00:00.
    const std::pair<qint64, const char*> cases[] = {
        {-1, "0:00"},    {0, "0:00"},       {59, "0:59"},         {60, "1:00"},          {754, "12:34"},
        {3599, "59:59"}, {3600, "1:00:00"}, {45296, "12:34:56"}, {86400, "24:00:00"}, {-3600, "0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(RideFormat::clock(seconds), QString(text)) << seconds;
}

TEST(RideFormat, SignsAndIntensity)
{
    const QString minus = QString(QChar(0x2212));
    EXPECT_EQ(RideFormat::minus(), minus);
    EXPECT_EQ(RideFormat::signedNumber(-12), minus + "12");
    EXPECT_EQ(RideFormat::signedNumber(0), "+0");
    EXPECT_EQ(RideFormat::signedNumber(7), "+7");
    // The magnitude, 2^63, is one more than qint64 holds, so negating the value before printing
    // would overflow.
    EXPECT_EQ(RideFormat::signedNumber(std::numeric_limits<qint64>::min()), minus + "9223372036854775808");
    EXPECT_EQ(RideFormat::signedWatts(-15), minus + "15 W");
    EXPECT_EQ(RideFormat::signedBPM(0), "+0 bpm");
    // Full intensity has no text.
    EXPECT_EQ(RideFormat::intensity(100), std::nullopt);
    EXPECT_EQ(RideFormat::intensity(50), QString("50 %"));
    EXPECT_EQ(RideFormat::intensity(150), QString("150 %"));
}

TEST(RideFormat, SegmentNames)
{
    // One counter at the end is dropped if a name stands before it. "3/8" alone stays, and "Rest
    // 1/2 2/2" loses just the last.
    const std::pair<const char*, const char*> cases[] = {
        {"Interval 3/8", "Interval"}, {"Step 12/15", "Step"},          {"Warm up", "Warm up"},
        {"3/8", "3/8"},               {"Interval 3/8 hard", "Interval 3/8 hard"}, {"Rest 1/2 2/2", "Rest 1/2"},
    };
    for (const auto& [label, name] : cases) {
        Segment s;
        s.label = label;
        EXPECT_EQ(s.name(), QString(name)) << label;
    }
}

TEST(RideFormat, WorkRepAndRecoveryProgress)
{
    const Timeline overUnders = WorkoutCatalog::workout("over-unders-3x9")->timeline(250);
    // Block two holds segments 9 to 14.
    for (int i = 9; i <= 14; ++i)
        EXPECT_EQ(RideFormat::workRep(overUnders, i), (WorkRep{2, 3})) << i;
    // Segments that are no work have no rep, and neither has an index one past the end.
    EXPECT_FALSE(RideFormat::workRep(overUnders, 8)); // a recovery
    EXPECT_FALSE(RideFormat::workRep(overUnders, 0)); // warm-up
    EXPECT_FALSE(RideFormat::workRep(overUnders, int(overUnders.segments.size())));
    EXPECT_FALSE(RideFormat::recoveryProgress(overUnders, 9)); // work

    const Timeline fourByEight = WorkoutCatalog::workout("threshold-4x8")->timeline(250);
    // The pair is the number of efforts before this recovery and the number in the whole timeline.
    EXPECT_EQ(RideFormat::recoveryProgress(fourByEight, 7), (RecoveryProgress{3, 4}));

    const Timeline thirtyThirty = WorkoutCatalog::workout("vo2max-30-30")->timeline(250);
    // Segment 19 gives the same 8 as segment 18 in the loop below, as no effort starts between
    // them.
    EXPECT_EQ(RideFormat::recoveryProgress(thirtyThirty, 19), (RecoveryProgress{8, 16}));
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(RideFormat::recoveryProgress(thirtyThirty, 2 + 2 * k), (RecoveryProgress{k, 16})) << k;

    // A recovery before the first effort, and a timeline with no effort at all.
    Timeline early{{Segment::make("Recovery", 60, {}, {}, {}, {}, {}, false, false, {}, true, false),
                    Segment::make("Interval", 60, {}, {}, {}, {}, {}, true, false, {}, false, false)}};
    EXPECT_EQ(RideFormat::recoveryProgress(early, 0), (RecoveryProgress{0, 1}));
    // Without its one effort the timeline gives no progress, rather than 0 of 0.
    early.segments.pop_back();
    EXPECT_FALSE(RideFormat::recoveryProgress(early, 0));
    EXPECT_FALSE(RideFormat::workRep(Timeline{}, 0));
    EXPECT_FALSE(RideFormat::recoveryProgress(Timeline{}, 0));
}
