/*
 * Checks the built-in workout catalogue against tables written out by hand: the workouts and their
 * order, lookup by id, the timelines they expand to, and the estimates of load. Most tests fetch a
 * workout by id, expand it at an FTP with timeline() and compare the segments; 250 W is the usual
 * FTP because it is also the one an estimate falls back to. The first test fixes the order of
 * all(), and two others use positions in that list. Changing a workout's steps therefore touches
 * several tables here: counts, rows, watts and estimates.
 */
#include "workout/WorkoutCatalog.h"

#include <gtest/gtest.h>

#include <limits>

using namespace veltrano;

namespace {
// Collects one entry per segment, with -1 standing for a segment that has no target, so a missing
// target shows up in a comparison instead of shortening the list.
std::vector<qint64> targetWatts(const Timeline& t)
{
    std::vector<qint64> out;
    for (const Segment& s : t.segments)
        out.push_back(s.targetWatts.value_or(-1));
    return out;
}

// efforts() gives each segment an optional zero-based effort number, so the count is the highest
// number plus one: numbers 0 and 1 give 2. A timeline without efforts gives 0.
int effortCount(const Timeline& t)
{
    int count = 0;
    for (const auto& e : t.efforts())
        count = std::max(count, e ? *e + 1 : 0);
    return count;
}
} // namespace

TEST(WorkoutCatalog, TheThirteenWorkouts)
{
    // One row per workout, in catalogue order. The columns from steps on are counts that follow
    // from the workout's structure, so they change together when a step is added or removed.
    struct Expected {
        const char* id;
        const char* name;
        WorkoutKind kind;
        const char* summary;
        size_t steps;
        qint64 minutes;
        int efforts;
        size_t rows;
    };
    const Expected expected[] = {
        {"recovery-spin", "Recovery Spin", WorkoutKind::recovery, "Easy at 58 %", 3, 30, 0, 3},
        {"easy-aerobic", "Easy Aerobic", WorkoutKind::endurance, "35 min at 65 %", 3, 45, 0, 3},
        {"steady-endurance", "Steady Endurance", WorkoutKind::endurance, "55 min at 75 %", 4, 75, 0, 3},
        {"long-endurance", "Long Endurance", WorkoutKind::endurance, "100 min at 67 %", 3, 120, 0, 3},
        {"cadence-drills", "Cadence Drills", WorkoutKind::endurance, "6 × 2 min fast spin", 15, 45, 6, 4},
        {"threshold-2x15", "Threshold Blocks 2 × 15", WorkoutKind::threshold, "2 × 15 min at 95 %", 6, 60, 2, 4},
        {"threshold-4x8", "Threshold 4 × 8", WorkoutKind::threshold, "4 × 8 min at 98 %", 11, 60, 4, 4},
        {"over-unders-3x9", "Over-Unders 3 × 9", WorkoutKind::threshold, "3 × 9 min around FTP", 24, 55, 3, 4},
        {"vo2max-6x3", "VO2 Max 6 × 3", WorkoutKind::vo2max, "6 × 3 min at 118 %", 16, 50, 6, 4},
        {"vo2max-30-30", "VO2 Max 30/30s", WorkoutKind::vo2max, "2 × 8 × 30 s at 125 %", 38, 45, 16, 5},
        {"sprints-8x15", "Sprints 8 × 15 s", WorkoutKind::sprint, "8 × 15 s all out", 19, 40, 8, 4},
        {"ftp-20-v1", "FTP Test · 20 min", WorkoutKind::test, "20 min best effort", 3, 45, 1, 3},
        {"ftp-ramp", "FTP Test · Ramp", WorkoutKind::test, "+15 W every minute", 17, 25, 15, 3},
    };
    const auto& all = WorkoutCatalog::all();
    // Stops the test on a size mismatch, because the loop reads expected[i] for every catalogue
    // index.
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < all.size(); ++i) {
        const CatalogWorkout& w = all[i];
        const Expected& e = expected[i];
        EXPECT_EQ(w.id, QString(e.id));
        EXPECT_EQ(w.name, QString::fromUtf8(e.name)) << e.id;
        EXPECT_EQ(w.kind, e.kind) << e.id;
        EXPECT_EQ(w.summary, QString::fromUtf8(e.summary)) << e.id;
        EXPECT_FALSE(w.blurb.isEmpty());
        EXPECT_EQ(w.steps.size(), e.steps) << e.id;
        EXPECT_EQ(w.minutes(), e.minutes) << e.id;
        // Durations must come to whole minutes; minutes() alone could hide leftover seconds.
        EXPECT_EQ(w.seconds(), e.minutes * 60) << e.id;
        EXPECT_EQ(w.rows.size(), e.rows) << e.id;
        const Timeline t = w.timeline(250);
        // Each step becomes exactly one segment, so a step's index is also its segment's index.
        // The ramp test relies on this.
        EXPECT_EQ(t.segments.size(), e.steps) << e.id;
        EXPECT_EQ(t.totalSeconds(), w.seconds()) << e.id;
        EXPECT_EQ(effortCount(t), e.efforts) << e.id;
        for (const Segment& s : t.segments)
            EXPECT_FALSE(s.isOpen());
        EXPECT_TRUE(w.estimate(250)) << e.id;
    }
    // The special characters are the real ones.
    EXPECT_TRUE(all[5].name.contains(QChar(0x00D7)));
    // Index 11 is ftp-20-v1, whose name has a middle dot; index 5 above is threshold-2x15, with a
    // multiplication sign. Reordering the catalogue means changing these indexes too.
    EXPECT_TRUE(all[11].name.contains(QChar(0x00B7)));
    EXPECT_EQ(all[4].steps[2].cue, QString("100\u2013110 rpm"));
}

TEST(WorkoutCatalog, LookupAndKinds)
{
    // Index 6 is the seventh row of the table above. Ids match exactly, including case, and an
    // unknown or empty id gives no workout.
    EXPECT_EQ(WorkoutCatalog::workout("threshold-4x8"), WorkoutCatalog::all()[6]);
    EXPECT_FALSE(WorkoutCatalog::workout("Threshold-4x8"));
    EXPECT_FALSE(WorkoutCatalog::workout(""));
    QStringList raw;
    for (WorkoutKind kind : kAllWorkoutKinds)
        raw << rawValue(kind);
    // Raw values differ from the enumerator names: vo2max is written "VO2 max", and parsing
    // accepts only that spelling.
    EXPECT_EQ(raw, QStringList({"Endurance", "Threshold", "VO2 max", "Sprint", "Recovery", "Test"}));
    EXPECT_EQ(workoutKindFromRawValue("VO2 max"), WorkoutKind::vo2max);
    EXPECT_FALSE(workoutKindFromRawValue("vo2max"));
}

TEST(WorkoutCatalog, WattsRoundHalvesToEven)
{
    // Watts are rounded to a multiple of 5, and a tie goes to the even multiple. 0.65 × 250 =
    // 162.5 is 32.5 fives, which becomes 32 and 160 W; 0.55 × 250 = 137.5 is 27.5 fives, which
    // becomes 28 and 140 W. Plain rounding up would give 165 for the first.
    const std::pair<double, qint64> cases[] = {{0.65, 160}, {0.45, 110}, {1.05, 260}, {1.25, 310}, {0.55, 140}, {0.70, 175}};
    for (const auto& [fraction, watts] : cases)
        EXPECT_EQ(WorkoutCatalog::watts(fraction, 250), watts) << fraction;

    const auto threshold = WorkoutCatalog::workout("threshold-2x15")->timeline(250);
    EXPECT_EQ(targetWatts(threshold), (std::vector<qint64>{140, 175, 240, 140, 240, 140}));
    for (size_t i = 0; i < threshold.segments.size(); ++i) {
        EXPECT_EQ(threshold.segments[i].lowW, threshold.segments[i].targetWatts);
        // Only the 140 W step between the two blocks is a recovery. The first and last steps have
        // the same watts, so power alone does not decide it.
        EXPECT_EQ(threshold.segments[i].isRecovery(), i == 3);
    }
}

TEST(WorkoutCatalog, TimelinesWithoutAnFtpCarryOnlyIntensities)
{
    // An FTP of zero is treated like a missing one: the segments carry no watts, but keep their
    // fractions of FTP.
    for (std::optional<qint64> ftp : {std::optional<qint64>(), std::optional<qint64>(0)}) {
        const Timeline t = WorkoutCatalog::workout("easy-aerobic")->timeline(ftp);
        std::vector<double> intensities;
        for (const Segment& s : t.segments) {
            EXPECT_FALSE(s.lowW || s.highW || s.targetWatts);
            intensities.push_back(s.intensity.value_or(-1));
        }
        EXPECT_EQ(intensities, (std::vector<double>{0.55, 0.65, 0.55}));
    }
}

TEST(WorkoutCatalog, CuesFreeStepsAndTheRamp)
{
    for (const Segment& s : WorkoutCatalog::workout("cadence-drills")->timeline(250).segments) {
        EXPECT_EQ(s.hasCadenceGuidance, s.label == "Fast spin") << s.label.toStdString();
        EXPECT_EQ(s.cue.has_value(), s.label == "Fast spin");
    }

    for (const char* id : {"sprints-8x15", "ftp-20-v1"}) {
        for (const Segment& s : WorkoutCatalog::workout(id)->timeline(250).segments) {
            if (s.label == "Sprint" || s.label == "Test") {
                // Free steps have no target watts, yet keep an intensity, which the estimates
                // need.
                EXPECT_FALSE(s.targetWatts) << id;
                EXPECT_EQ(s.intensity, s.label == "Sprint" ? 2.00 : 1.05);
            } else {
                EXPECT_TRUE(s.targetWatts) << id;
            }
        }
    }

    const CatalogWorkout ramp = *WorkoutCatalog::workout("ftp-ramp");
    const Timeline at250 = ramp.timeline(250);
    ASSERT_EQ(at250.segments.size(), 17u);
    const Timeline at200 = ramp.timeline(200);
    const Timeline without = ramp.timeline(std::nullopt);
    for (int k = 1; k <= 15; ++k) {
        // The ramp starts at 0.46 of FTP, rounded to 5 W, and adds a fixed 15 W per step whatever
        // the FTP. At 250 W the base is 115, so step 1 is 130 W and step 15 is 340 W; at 200 W the
        // base is 92, rounded to 90.
        EXPECT_EQ(at250.segments[k].targetWatts, 115 + 15 * k);
        EXPECT_EQ(at200.segments[k].targetWatts, 90 + 15 * k);
        // The intensity uses the unrounded 0.46 plus 15 W as a share of FTP: 15 / 200 = 0.075 per
        // step. Without an FTP the share is taken at 250 W, hence 0.06 below.
        EXPECT_DOUBLE_EQ(*at200.segments[k].intensity, 0.46 + 0.075 * k);
        EXPECT_DOUBLE_EQ(*without.segments[k].intensity, 0.46 + 0.06 * k);
        EXPECT_FALSE(without.segments[k].targetWatts);
        EXPECT_EQ(ramp.steps[k].watts(250), 115 + 15 * k);
    }
    EXPECT_EQ(at250.segments[16].targetWatts, 110);
}

TEST(WorkoutCatalog, WattsAtAnFtpNearTheLimitStayThere)
{
    // Multiplying the largest qint64 by more than 1 leaves the integer range, and converting such
    // a double back is undefined in C++. The result has to be clamped to the limit, and the added
    // 15 W must not wrap it round.
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    struct Case {
        const char* what;
        double fraction;
        qint64 plusWatts;
        qint64 expected;
    };
    const Case cases[] = {
        {"above FTP", 1.18, 0, most},
        {"above FTP, with watts added", 1.25, 15, most},
        {"a negative fraction", -1.25, 0, least},
    };
    for (const Case& c : cases) {
        CatalogStep step;
        step.intensity = c.fraction;
        step.plusWatts = c.plusWatts;
        EXPECT_EQ(step.watts(most), c.expected) << c.what;
    }
    // The browser estimates every workout at the rider's FTP, whatever it is.
    for (const CatalogWorkout& w : WorkoutCatalog::all()) {
        const auto estimate = w.estimate(most);
        ASSERT_TRUE(estimate) << w.id.toStdString();
        // A wrapped sum would typically come out zero or negative, so positive results are enough
        // to check here.
        EXPECT_GT(estimate->normalizedPower, 0) << w.id.toStdString();
        EXPECT_GT(estimate->kilojoules, 0) << w.id.toStdString();
    }
}

TEST(WorkoutCatalog, RowsAndEstimates)
{
    const auto sprints = WorkoutCatalog::workout("sprints-8x15")->rows;
    // A row sums up repeated steps, so eight sprints take one line. A free step's row has no
    // intensity and shows a note instead of a target.
    EXPECT_EQ(sprints[1], (CatalogRow{"8 × 15 s", "Sprint", std::nullopt, CatalogRowDetail::note("All out · ERG off")}));
    EXPECT_EQ(sprints[2], (CatalogRow{"2 min 45 s", "Easy after each", 0.50, CatalogRowDetail::target(0.50)}));
    EXPECT_EQ(WorkoutCatalog::workout("ftp-ramp")->rows[1].detail, CatalogRowDetail::from(0.46, 15));
    EXPECT_EQ(WorkoutCatalog::workout("over-unders-3x9")->rows[1].label, "2 min at 95 %, 1 min at 105 %");

    for (const CatalogWorkout& w : WorkoutCatalog::all()) {
        // A missing or negative FTP falls back to the 250 W reference, so the browser can still
        // show figures.
        EXPECT_EQ(w.estimate(std::nullopt), w.estimate(250)) << w.id.toStdString();
        EXPECT_EQ(w.estimate(-5), w.estimate(250)) << w.id.toStdString();
    }
}

// Worked out independently from the workouts' steps: free steps count at their
// intensity, everything else at its watts.
TEST(WorkoutCatalog, EstimatesAtTheReferenceFtp)
{
    struct Expected {
        const char* id;
        qint64 seconds, normalizedPower, tss, kilojoules;
    };
    // Kilojoules are watts times seconds over 1000: easy-aerobic is 2100 s at 160 W plus 600 s at
    // 140 W, 336 + 84 = 420. TSS follows from normalized power: threshold-2x15 lasts an hour at
    // 209 W, and (209 / 250)² × 100 is 69.9, so 70.
    const Expected expected[] = {
        {"recovery-spin", 1800, 139, 16, 249},    {"easy-aerobic", 2700, 156, 29, 420},
        {"steady-endurance", 4500, 181, 66, 801}, {"long-endurance", 7200, 166, 89, 1191},
        {"cadence-drills", 2700, 157, 29, 418},   {"threshold-2x15", 3600, 209, 70, 697},
        {"threshold-4x8", 3600, 215, 74, 714},    {"over-unders-3x9", 3300, 213, 67, 643},
        {"vo2max-6x3", 3000, 232, 72, 584},       {"vo2max-30-30", 2700, 194, 45, 455},
        {"sprints-8x15", 2400, 183, 36, 364},     {"ftp-20-v1", 2700, 220, 58, 544},
        {"ftp-ramp", 1500, 229, 35, 279},
    };
    for (const Expected& e : expected) {
        const auto estimate = WorkoutCatalog::workout(e.id)->estimate(std::nullopt);
        ASSERT_TRUE(estimate) << e.id;
        EXPECT_EQ(estimate->seconds, e.seconds) << e.id;
        EXPECT_EQ(estimate->normalizedPower, e.normalizedPower) << e.id;
        EXPECT_EQ(estimate->tss, e.tss) << e.id;
        EXPECT_EQ(estimate->kilojoules, e.kilojoules) << e.id;
    }
}
