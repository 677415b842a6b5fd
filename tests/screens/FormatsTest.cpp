/*
 * Checks the texts made from dates, durations, targets and workout steps. Dates depend on the
 * local time zone and names on the locale, so the tests concerned set these up before they call
 * Formats. Expected days come from at(), and texts() turns step lines into a list of strings so
 * that a whole workout is compared at once. The last test installs a German catalogue and has to
 * remove it again, because the other tests expect English.
 */
#include "WorkoutFixtures.h"

#include "base/LocalCalendar.h"
#include "screens/Formats.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimeZone>
#include <QTranslator>

using namespace veltrano;
using namespace veltrano::fixtures;

namespace {

// Takes the zone as an argument, so the expected instant does not depend on the local zone that
// Formats::date goes by. It asks for midnight, so it suits only days on which midnight exists.
Instant at(const char* isoLocal, const QTimeZone& zone)
{
    return instantFromDateTime(QDateTime(QDate::fromString(isoLocal, Qt::ISODate), QTime(0, 0), zone));
}

// The [repeat] mark is added here and is no part of the shown text. It lets a plain string
// comparison cover isRepeat too.
QStringList texts(const std::vector<StepLine>& lines)
{
    QStringList out;
    for (const StepLine& line : lines)
        out << line.text + (line.isRepeat ? QStringLiteral(" [repeat]") : QString());
    return out;
}

} // namespace

TEST(Formats, DateIsTheStartOfThePlanDayInTheRidersZone)
{
    // Must come before the first call, since the same day starts at a different instant in each
    // zone.
    ScopedTimeZone zone("Europe/Berlin");
    const QTimeZone berlin("Europe/Berlin");
    EXPECT_EQ(Formats::date("2025-03-07"), at("2025-03-07", berlin));
    EXPECT_EQ(Formats::date("2025-10-26"), at("2025-10-26", berlin)); // a 25-hour day
    // Only a real calendar day in the padded form with nothing around it is accepted. 2025-02-29
    // fails because 2025 is no leap year, and the leading space fails although the rest is valid.
    for (const char* bad : {"", "2025-3-7", "2026-13-40", "2025-02-29", "2025-03-07T10:00", " 2025-03-07", "today"})
        EXPECT_EQ(Formats::date(bad), std::nullopt) << bad;
}

TEST(Formats, DateOfADayWhoseMidnightWasSkippedIsItsFirstHour)
{
    // Santiago moved its clocks from 00:00 to 01:00 on 2022-09-11.
    ScopedTimeZone zone("America/Santiago");
    const std::optional<Instant> day = Formats::date("2022-09-11");
    // Stops the test here, as the next lines dereference the value.
    ASSERT_TRUE(day);
    // Reading the instant back as local time proves both halves: the date is still the requested
    // one, and the day begins at 01:00 instead of slipping to the evening before.
    const QDateTime local = LocalCalendar::localDateTime(*day);
    EXPECT_EQ(local.date(), QDate(2022, 9, 11));
    EXPECT_EQ(local.time(), QTime(1, 0));
}

TEST(Formats, DurationsAndStepLengths)
{
    // The input is in minutes. Once there are hours, the minutes are padded to two digits: 125 is
    // 2 hours and 5 minutes, written 2 h 05 min.
    const std::pair<qint64, const char*> durations[] = {
        {0, "0 min"}, {59, "59 min"}, {60, "1 h 00 min"}, {125, "2 h 05 min"}, {600, "10 h 00 min"},
    };
    for (const auto& [minutes, expected] : durations)
        EXPECT_EQ(Formats::duration(minutes), QString(expected)) << minutes;

    // The input is in seconds. Whole minutes stay minutes even at an hour, so 3600 is 60 min. A
    // remainder switches to clock form: 330 is 5:30, and 3690 is 1:01:30. No length at all means
    // open.
    const std::pair<std::optional<qint64>, const char*> lengths[] = {
        {std::nullopt, "open"}, {300, "5 min"}, {330, "5:30"}, {90, "1:30"}, {3600, "60 min"}, {3690, "1:01:30"},
    };
    for (const auto& [seconds, expected] : lengths)
        EXPECT_EQ(Formats::stepLength(seconds), QString(expected)) << seconds.value_or(-1);
}

TEST(Formats, TargetOfASegment)
{
    Segment heart = segment(60);
    heart.hrLow = 120;
    heart.hrHigh = 140;
    // Has a target but only one end of the watt band. The heart-rate limits make the fallback
    // visible, because without them an empty text could not be told from a rejected band.
    Segment onlyLow = segment(60, 200, std::nullopt, 205);
    onlyLow.hrLow = 120;
    onlyLow.hrHigh = 140;
    // Watts come first, then heart rate, then an empty text. The limit for showing a single figure
    // lies between a width of 10 W and one of 11 W, and that figure is the target 205, not an end
    // of the band.
    const std::pair<Segment, QString> cases[] = {
        {segment(60, 200, 210, 205), "205 W"},                   // a band of 10 W is one figure
        {segment(60, 200, 211, 205), "200\u2013211 W"},          // a wider one is the band
        {segment(60, 300, 300, 300), "300 W"},
        {segment(60, 200, 211), ""},                             // no single target: not a watt text
        {heart, "120\u2013140 bpm"},
        {onlyLow, "120\u2013140 bpm"},                           // an incomplete watt band falls to heart rate
        {segment(60), ""},
    };
    for (const auto& [s, expected] : cases)
        EXPECT_EQ(Formats::target(s), expected) << expected.toStdString();
}

TEST(Formats, LongDayAndWeekdayNamesFollowTheLocale)
{
    ScopedTimeZone zone("Europe/Berlin");
    const QTimeZone berlin("Europe/Berlin");
    // 23:30 UTC on the 6th is already the 7th in Berlin.
    const Instant lateUtc = instantFromDateTime(QDateTime(QDate(2025, 3, 6), QTime(23, 30), QTimeZone::utc()));
    struct Case {
        const char* locale;
        Instant date;
        const char* longDay;
        const char* weekday;
        const char* shortWeekday;
    };
    // The second row must read the same as the first, although its UTC date is a day earlier. The
    // German rows also change the order of day and month and keep the dot of the short weekday.
    const Case cases[] = {
        {"en_US", at("2025-03-07", berlin), "Friday, Mar 7", "Friday", "Fri"},
        {"en_US", lateUtc, "Friday, Mar 7", "Friday", "Fri"},
        {"en_US", at("2025-12-31", berlin), "Wednesday, Dec 31", "Wednesday", "Wed"},
        {"de_DE", at("2025-03-07", berlin), "Freitag, 7. März", "Freitag", "Fr."},
        {"de_DE", at("2025-06-02", berlin), "Montag, 2. Juni", "Montag", "Mo."},
    };
    for (const Case& c : cases) {
        // Lives until the end of the loop body, so all three calls of a row see the same locale.
        ScopedLocale locale(c.locale);
        EXPECT_EQ(Formats::longDay(c.date), QString(c.longDay)) << c.locale;
        EXPECT_EQ(Formats::weekday(c.date), QString(c.weekday)) << c.locale;
        EXPECT_EQ(Formats::shortWeekday(c.date), QString(c.shortWeekday)) << c.locale;
    }
}

// Removing the year alone would leave its separator behind. A form such as dddd, MMMM d, yyyy has
// to lose the last comma too and becomes dddd, MMM d with the short month. Text that joins day and
// month stays, like the quoted 'de' in Spanish.
TEST(Formats, LongDayPatternDropsTheYearWithItsJoiner)
{
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "dddd, MMM d"},
        {"de_DE", "dddd, d. MMM"},
        {"fr_FR", "dddd d MMM"},
        {"ja_JP", "M\u6708d\u65E5dddd"},
        {"ru_RU", "dddd, d MMM"},                  // the year's own suffix goes with it
        {"es_ES", "dddd, d 'de' MMM"},             // a quoted joiner
        {"ko_KR", "M\uC6D4 d\uC77C dddd"},        // a leading year takes the literal after it
        {"hu_HU", "MMM d., dddd"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Formats::longDayPattern(QLocale(name)), QString(expected)) << name;
}

TEST(Formats, StepLinesOfAWorkout)
{
    const WorkoutStep warmUp = powerStep("warmup", 600, 100, 150);
    const WorkoutStep steady = timedStep("active", 300);
    // Five rounds of 180 and 120 seconds become one line: the count, then 3 min at 300 W, then 2
    // min without a target.
    const WorkoutStep overUnders =
        repeatStep(5, std::vector{powerStep("interval", 180, 300, 300), timedStep("recovery", 120)});
    struct Case {
        const char* name;
        WorkoutDetail workout;
        QStringList expected;
    };
    // The structure is present but empty here, which is what makes the steps count. The next
    // workout has its structure removed and gets no steps, so nothing is left to list.
    WorkoutDetail fromSteps = workoutOf({});
    fromSteps.steps = std::vector{steady};
    WorkoutDetail neither = workoutOf({});
    neither.structure.reset();
    // A step without a target keeps the space after its label, so the expected texts end in a
    // blank. A repeat with a count keeps its line even when it has no children or a count of 0,
    // with nothing after the sign.
    const Case cases[] = {
        {"each kind of step",
         workoutOf({warmUp, overUnders, steady, heartRateStep("active", 90, 120, 140),
                    timedStep("cooldown", std::nullopt)}),
         {"10 min Warm up 100\u2013150 W", "5 \u00D7 3 min at 300 W \u00B7 2 min [repeat]", "5 min Steady ",
          "1:30 Steady 120\u2013140 bpm", "open Cool down "}},
        {"an empty structure uses the steps", fromSteps, {"5 min Steady "}},
        {"neither gives no lines", neither, {}},
        // A repeat without a count is an ordinary step: its first segment.
        {"repeat without a count", workoutOf({repeatStep(std::nullopt, std::vector{warmUp, steady})}),
         {"10 min Warm up 100\u2013150 W"}},
        // Without a count or children there is no segment and so no line.
        {"step without segments", workoutOf({repeatStep(std::nullopt, std::nullopt), steady}), {"5 min Steady "}},
        {"repeat without children", workoutOf({repeatStep(3, std::nullopt)}), {"3 \u00D7  [repeat]"}},
        {"repeat of nothing", workoutOf({repeatStep(0, std::vector{steady})}), {"0 \u00D7  [repeat]"}},
        // The first round only: one line per inner step.
        {"nested repeat", workoutOf({repeatStep(2, std::vector{repeatStep(3, std::vector{steady}), warmUp})}),
         {"2 \u00D7 5 min \u00B7 5 min [repeat]"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(Formats::stepLines(c.workout, std::nullopt)), c.expected) << c.name;
}

TEST(Formats, GermanCatalogueTranslatesEachTextWhole)
{
    QTranslator german;
    // Stops before anything is installed if the catalogue cannot be loaded; the checks below would
    // otherwise all fail on English text.
    ASSERT_TRUE(german.load(QStringLiteral("screens_de"), QStringLiteral(VELTRANO_TEST_CATALOGUES)));
    // Applies to the whole application, so from here on every translated text is German until the
    // translator is removed.
    QCoreApplication::installTranslator(&german);

    EXPECT_EQ(Formats::duration(125), QString("2 Std. 05 Min."));
    EXPECT_EQ(Formats::duration(45), QString("45 Min."));
    EXPECT_EQ(Formats::stepLength(std::nullopt), QString("offen"));
    const WorkoutDetail workout = workoutOf(
        {powerStep("warmup", 600, 100, 150), powerStep("threshold", 60, 250, 250),
         repeatStep(5, std::vector{powerStep("interval", 180, 300, 300), timedStep("recovery", 120)})});
    // The step's label is its own key; one without an entry stays as it is.
    EXPECT_EQ(texts(Formats::stepLines(workout, std::nullopt)),
              QStringList({"10 Min. Einfahren 100\u2013150 W", "1 Min. Threshold 250 W",
                           "5 \u00D7 3 Min. mit 300 W \u00B7 2 Min. [repeat]"}));

    // Failed EXPECT checks do not end a test, so this is reached even after one, and later tests
    // in the same process get English again. The same 125 minutes as above confirm the change
    // back.
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(Formats::duration(125), QString("2 h 05 min"));
}
