/*
 * These tests check how a built-in workout or a planned session is turned into the values shown
 * for it: name, type and colour, minutes, stress, segments, day and summary. The two sources go
 * through different overloads of `WorkoutPick::of` and follow different rules, for instance in
 * rounding minutes and in what happens without an FTP. Expected estimates and lines are mostly
 * computed through the same model code the pick should agree with, while the rounding cases use
 * literal numbers. The last two tests cover the target text of a row and the minute marks of a
 * chart.
 */
#include "WorkoutFixtures.h"

#include "base/LocalCalendar.h"
#include "screens/WorkoutPick.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::fixtures;

namespace {

// The length is the whole ride: a fixed 600 s warm-up plus the remainder as work, so 2970 gives
// 600 + 2370. It must be above 600 for the work step to have a positive length. The single row
// does not mirror the two steps, which is enough because rows are expected to be carried over as
// they are.
CatalogWorkout builtIn(qint64 seconds, WorkoutKind kind = WorkoutKind::threshold)
{
    CatalogWorkout w;
    w.id = QStringLiteral("test");
    w.name = QStringLiteral("Not in any catalogue");
    w.kind = kind;
    w.blurb = QStringLiteral("Steady work.");
    CatalogStep warmUp;
    warmUp.seconds = 600;
    warmUp.intensity = 0.55;
    warmUp.label = QStringLiteral("Warm up");
    CatalogStep work;
    work.seconds = seconds - 600;
    work.intensity = 0.9;
    work.label = QStringLiteral("Work");
    work.isWork = true;
    w.steps = {warmUp, work};
    w.rows = {CatalogRow{QStringLiteral("10 min"), QStringLiteral("Warm up"), 0.55, CatalogRowDetail::target(0.55)}};
    return w;
}

// The session has a name, sport and date from the fixture, so only the plan's figures and type
// vary between cases.
PlannedSession planned(std::optional<qint64> minutes, std::optional<qint64> tss,
                       std::optional<QString> type = std::nullopt)
{
    PlannedSession s = session(std::move(type));
    s.durationMinutes = minutes;
    s.targetTss = tss;
    return s;
}

} // namespace

TEST(WorkoutPick, BuiltInWithoutFTPIsEstimatedForTheReferenceRider)
{
    const CatalogWorkout workout = builtIn(2970);
    const WorkoutPick pick = WorkoutPick::of(workout, std::nullopt);
    EXPECT_EQ(pick.name, workout.name); // no entry: shown as stored
    EXPECT_EQ(pick.type, QString("Threshold"));
    EXPECT_EQ(pick.typeColor, Theme::Color::orange);
    EXPECT_EQ(pick.blurb, QString("Steady work."));
    // 2970 s is 49.5 minutes, and the half goes up to 50.
    EXPECT_EQ(pick.minutes, 50);
    ASSERT_EQ(pick.segments.size(), 2u);
    // The assumed FTP of 250 feeds the estimate only. The segments keep their relative intensity
    // and carry no watts, so nothing shows the rider a target made for someone else.
    EXPECT_EQ(pick.segments[1].targetWatts, std::nullopt);
    EXPECT_EQ(pick.segments[1].intensity, 0.9);
    const auto atReference = PlanEstimate::make(workout.timeline(250).segments, 250);
    ASSERT_TRUE(atReference);
    EXPECT_EQ(pick.estimate, atReference);
    EXPECT_EQ(pick.tss, atReference->tss);
    EXPECT_EQ(pick.day, std::nullopt);
    EXPECT_EQ(pick.rows, workout.rows);
    EXPECT_TRUE(pick.lines.empty());
    EXPECT_EQ(pick.planTag(), (PickTag{"Extra ride", Theme::Color::secondaryText}));
    EXPECT_EQ(pick.summary(),
              QString("50 min \u00B7 est. TSS %1 \u00B7 %2 kJ").arg(atReference->tss).arg(atReference->kilojoules));

    // With an FTP the segments carry watts; 2,910 s round to 49 minutes.
    const WorkoutPick withFTP = WorkoutPick::of(builtIn(2910), 200);
    // 2910 s is 48.5 minutes. Rounding halves to even would give 48, so this case tells the two
    // roundings apart.
    EXPECT_EQ(withFTP.minutes, 49);
    // 0.9 of an FTP of 200 is 180 W.
    EXPECT_EQ(withFTP.segments[1].targetWatts, 180);
    EXPECT_EQ(withFTP.estimate, builtIn(2910).estimate(200));
}

TEST(WorkoutPick, KindsGiveTheirLabelAndColour)
{
    const std::tuple<WorkoutKind, const char*, Theme::Color> cases[] = {
        {WorkoutKind::endurance, "Endurance", Theme::Color::green},
        {WorkoutKind::threshold, "Threshold", Theme::Color::orange},
        {WorkoutKind::vo2max, "VO2 max", Theme::Color::red},
        {WorkoutKind::sprint, "Sprint", Theme::Color::red},
        {WorkoutKind::recovery, "Recovery", Theme::Color::green},
        {WorkoutKind::test, "Test", Theme::Color::link},
    };
    for (const auto& [kind, label, color] : cases) {
        const WorkoutPick pick = WorkoutPick::of(builtIn(1800, kind), 250);
        EXPECT_EQ(pick.type, QString(label));
        EXPECT_EQ(pick.typeColor, color) << label;
    }
}

TEST(WorkoutPick, PlannedWithoutItsWorkoutKeepsThePlansFigures)
{
    // A null workout stands for a session whose details are not at hand. The FTP of 250 is given,
    // yet without segments there is nothing to estimate from.
    const WorkoutPick pick = WorkoutPick::of(planned(60, 0), nullptr, 250, "2025-03-07");
    EXPECT_EQ(pick.name, QString("Plan name"));
    EXPECT_TRUE(pick.segments.empty());
    EXPECT_EQ(pick.estimate, std::nullopt);
    EXPECT_EQ(pick.minutes, 60);
    // A planned stress of 0 counts as no value and drops out of the summary, unlike planned
    // minutes of 0, which are kept.
    EXPECT_EQ(pick.tss, std::nullopt);
    EXPECT_EQ(pick.blurb, std::nullopt);
    EXPECT_TRUE(pick.lines.empty());
    EXPECT_TRUE(pick.rows.empty());
    EXPECT_EQ(pick.summary(), QString("60 min"));
    EXPECT_EQ(pick.planTag(), (PickTag{"On your plan", Theme::Color::green}));

    // Neither minutes, stress nor an estimate: an empty summary.
    EXPECT_EQ(WorkoutPick::of(planned(std::nullopt, std::nullopt), nullptr, 250, "2025-03-07").summary(), QString());
    // Zero minutes from the plan are kept.
    EXPECT_EQ(WorkoutPick::of(planned(0, std::nullopt), nullptr, 250, "2025-03-07").minutes, 0);
}

TEST(WorkoutPick, PlannedWithItsWorkout)
{
    // One second short of an hour is chosen to expose truncation: 3599 / 60 is 59.98, which must
    // become 59. A built-in workout of this length would round to 60.
    WorkoutDetail loaded = workoutOf({powerStep("active", 3599, 200, 200)});
    loaded.name = QStringLiteral("Loaded name");
    loaded.description = QStringLiteral("Hold it <b>steady</b>.");

    // Without the plan's minutes they come from the estimate, truncated.
    const WorkoutPick pick = WorkoutPick::of(planned(std::nullopt, std::nullopt), &loaded, 250, "2025-03-07");
    EXPECT_EQ(pick.name, QString("Loaded name"));
    EXPECT_EQ(pick.blurb, loaded.description);
    ASSERT_TRUE(pick.estimate);
    EXPECT_EQ(pick.estimate->seconds, 3599);
    EXPECT_EQ(pick.minutes, 59);
    EXPECT_EQ(pick.tss, pick.estimate->tss);
    EXPECT_EQ(pick.segments, Timeline::fromWorkout(loaded, 250).segments);
    EXPECT_EQ(pick.lines, Formats::stepLines(loaded, 250));

    // The plan's stress wins over the estimate's.
    const WorkoutPick withTss = WorkoutPick::of(planned(60, 55), &loaded, 250, "2025-03-07");
    // Guards the next check: if the estimate happened to be 55 as well, the test could not tell
    // which of the two was used.
    ASSERT_NE(withTss.estimate->tss, 55);
    EXPECT_EQ(withTss.tss, 55);
    EXPECT_EQ(withTss.summary(), QString("60 min \u00B7 est. TSS 55 \u00B7 %1 kJ").arg(withTss.estimate->kilojoules));

    // Without an FTP there is no estimate and no fallback rider.
    const WorkoutPick noFTP = WorkoutPick::of(planned(std::nullopt, std::nullopt), &loaded, std::nullopt, "2025-03-07");
    EXPECT_EQ(noFTP.estimate, std::nullopt);
    // The plan gives no minutes and there is no estimate to take them from, so the length stays
    // unknown although the steps have durations.
    EXPECT_EQ(noFTP.minutes, std::nullopt);
    EXPECT_EQ(noFTP.summary(), QString());
}

TEST(WorkoutPick, SessionTypeAndHardness)
{
    // "Recovery" alone is easy but "Recovery intervals" is hard, so the word recovery does not
    // settle it. Labels are capitalised word by word with the other letters lowered, which turns
    // "VO2max" into "Vo2max". A missing or empty type falls back to the sport, here "Bike".
    const std::tuple<std::optional<QString>, const char*, bool> cases[] = {
        {"sweet spot", "Sweet Spot", true},     {"VO2max", "Vo2max", true},      {"FTP Test", "Ftp Test", true},
        {"Recovery intervals", "Recovery Intervals", true},                       {"tempo", "Tempo", true},
        {"Race", "Race", true},                 {"threshold", "Threshold", true}, {"endurance", "Endurance", false},
        {"Recovery", "Recovery", false},        {"", "Bike", false},              {std::nullopt, "Bike", false},
    };
    for (const auto& [type, label, hard] : cases) {
        const PlannedSession s = session(type);
        EXPECT_EQ(RideIcon::isHard(s), hard) << label;
        const WorkoutPick pick = WorkoutPick::of(s, nullptr, 250, "2025-03-07");
        EXPECT_EQ(pick.type, QString(label));
        // Planned sessions have just two colours, by hardness, where built-in kinds each name
        // their own.
        EXPECT_EQ(pick.typeColor, hard ? Theme::Color::orange : Theme::Color::green) << label;
    }
}

TEST(WorkoutPick, PlanDayInTheRidersLocale)
{
    // The fixture stamps sessions with midnight UTC, which is 01:00 in Berlin in March, so the
    // calendar day is the same in both.
    ScopedTimeZone zone("Europe/Berlin");
    struct Case {
        const char* locale;
        const char* day;
        WorkoutPick::Day expected;
    };
    // Today is passed to the pick as 2025-03-07, a Friday, so no case depends on the clock. Only
    // the short label becomes "Today"; the long one remains the weekday. A date that cannot be
    // parsed is shown as its own text in both.
    const Case cases[] = {
        {"en_US", "2025-03-07", {true, "Today", "Friday"}},
        {"en_US", "2025-03-06", {false, "Thu", "Thursday"}},
        {"de_DE", "2025-03-06", {false, "Do.", "Donnerstag"}},
        {"en_US", "2026-13-40", {false, "2026-13-40", "2026-13-40"}},
    };
    for (const Case& c : cases) {
        // Set before the pick is built and restored at the end of each pass, so one case's
        // language cannot leak into the next.
        ScopedLocale locale(c.locale);
        const WorkoutPick pick = WorkoutPick::of(session(std::nullopt, c.day), nullptr, 250, "2025-03-07");
        EXPECT_EQ(pick.day, c.expected) << c.locale << " " << c.day;
    }
}

TEST(WorkoutText, TargetOfABuiltInRow)
{
    const auto row = [](CatalogRowDetail detail) { return CatalogRow{"5 min", "Work", std::nullopt, detail}; };
    // Watts snap to steps of 5: 0.95 of 250 is 237.5 and shows as 240. A "from" target adds its
    // offset after scaling, 0.46 × 250 + 30 = 145, and without an FTP shows the bare percentage
    // with the offset left out. A note ignores the FTP.
    const std::tuple<CatalogRowDetail, std::optional<qint64>, const char*> cases[] = {
        {CatalogRowDetail::target(0.95), 250, "240 W \u00B7 95 %"},
        {CatalogRowDetail::target(0.5), 225, "110 W \u00B7 50 %"}, // 22.5 fives round to the even 22
        {CatalogRowDetail::target(0.95), std::nullopt, "95 %"},
        {CatalogRowDetail::target(0.95), 0, "0 W \u00B7 95 %"},    // an FTP of 0 is an FTP
        {CatalogRowDetail::target(1.125), std::nullopt, "113 %"},  // the percent rounds halves away
        {CatalogRowDetail::from(0.46, 30), 250, "from 145 W"},
        {CatalogRowDetail::from(0.46, 30), std::nullopt, "46 %"},
        {CatalogRowDetail::note("all out"), 250, "all out"},
    };
    for (const auto& [detail, ftp, expected] : cases)
        EXPECT_EQ(WorkoutText::target(row(detail), ftp), QString(expected)) << expected;
}

TEST(WorkoutText, MinuteTicks)
{
    // Here `last` is included, so the cases name the final mark expected, not the length of the
    // ride.
    const auto range = [](int step, int last) {
        QStringList out;
        for (int t = 0; t <= last; t += step)
            out << QString::number(t);
        return out;
    };
    // The length itself never gets a mark: 45 minutes gives 0, 15 and 30. Lengths such as 35, 47,
    // 70 and 240 find no suitable even spacing and keep only the zero, and a length of zero or
    // less has no marks at all.
    const std::pair<qint64, QStringList> cases[] = {
        {45, {"0", "15", "30"}}, {60, range(10, 50)}, {90, range(15, 75)}, {120, range(20, 100)},
        {25, range(5, 20)},      {150, range(30, 120)}, {6, range(1, 5)}, {35, {"0"}},
        {47, {"0"}},             {70, {"0"}},          {240, {"0"}},     {0, {}},
        {1, {"0"}},              {-10, {}},
    };
    for (const auto& [minutes, expected] : cases)
        EXPECT_EQ(WorkoutText::ticks(minutes), expected) << minutes;
}
