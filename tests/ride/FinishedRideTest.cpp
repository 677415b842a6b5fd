/*
 * Tests the summary kept after a ride, the bars drawn from it, and the rules that pick what the
 * Today card shows. Recorders are ticked through the shared fixtures and handed to
 * FinishedRide::make, which gives nothing for a ride that is too short. The bars are checked
 * separately for ridden and planned segments, and the JSON test sends a summary through its writer
 * and reader. The last two tests walk the flags in order of precedence and check that the card and
 * the start choice agree.
 */
#include "Fixtures.h"

#include "ride/FinishedRide.h"
#include "base/JsonCodec.h"
#include "base/LocalCalendar.h"
#include "ride/TodayCard.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Title, workout and FTP are fixed, so a result differs by recorder and owner alone. The optional
// is empty when the ride is not kept, and callers that dereference it at once must pass at least
// 60 moving seconds.
std::optional<FinishedRide> finish(const RideRecorder& r, std::optional<QString> owner = QStringLiteral("user-1"))
{
    return FinishedRide::make(r, QStringLiteral("Threshold"), QStringLiteral("w-1"), 250, owner);
}

} // namespace

TEST(FinishedRide, KeptFromAMinuteOfMovingTime)
{
    // The day comes from the local calendar, so the zone is pinned. The start is midnight UTC,
    // 01:00 in Berlin and so still January 1; a zone west of UTC would give December 31.
    ScopedTimeZone zone("Europe/Berlin");
    // The limit is inclusive: 59 ticks give nothing, and the one tick added below reaches 60
    // moving seconds and is kept.
    const RideRecorder r = ticks(started({{600, 200}}), 59, reading(200, 90));
    EXPECT_EQ(finish(r), std::nullopt);
    const auto kept = finish(r.tick(reading(200, 90)));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->rideID, "ride-1");
    EXPECT_EQ(kept->startDate, kStart);
    EXPECT_EQ(kept->day, "2024-01-01");
    EXPECT_EQ(kept->ownerID, "user-1");
    EXPECT_EQ(kept->workoutID, "w-1");
    EXPECT_EQ(kept->ftp, 250);
    EXPECT_EQ(kept->stats.movingSeconds, 60);
    // The bar keeps the planned length of 600 seconds although 60 were ridden; its watts are the
    // average of the recorded power.
    EXPECT_EQ(kept->bars, (std::vector<ProfileBar>{{600, 200}}));
}

TEST(FinishedRide, DayFollowsTheLocalCalendarOfTheStart)
{
    // 2024-01-01 23:50 in New York is already 04:50 on the 2nd in UTC.
    ScopedTimeZone zone("America/New_York");
    // One day, 4 hours and 50 minutes after the start of the year in UTC; New York is five hours
    // behind in January, which gives 23:50 on the 1st.
    const Instant lateEvening = kStart + 86400 + 4 * 3600 + 50 * 60;
    RideRecorder r = RideRecorder(QStringLiteral("r"), lateEvening, Timeline{}).start();
    // Twenty minutes of riding pass local midnight and end at 00:10 on the 2nd, yet the day must
    // stay that of the start.
    r = ticks(r, 1200, reading(180, 85));
    const auto kept = finish(r);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->day, "2024-01-01");
    EXPECT_TRUE(kept->bars.empty()) << "a free ride has no bars";
    // A zone passed to make replaces the system's: the same instant is 13:50 on the 2nd in Tokyo.
    EXPECT_EQ(FinishedRide::make(r, QStringLiteral("Free ride"), std::nullopt, std::nullopt, std::nullopt, QTimeZone("Asia/Tokyo"))->day,
              "2024-01-02");
}

TEST(FinishedRide, RiddenBars)
{
    // Segment 1 ridden, segment 2 skipped at once, segment 3 never reached.
    RideRecorder r = started({{60, 200}, {120, 300}, {std::nullopt, 150}});
    r = ticks(r, 60, reading(190, 90));
    r = r.skipSegment().end();
    // The ridden segment shows its measured 190 W instead of the target 200. The skipped one has
    // no samples and falls back to its target of 300. The last has no length, and makeSegment
    // gives such a segment no target, so both of its values are empty.
    EXPECT_EQ(ProfileBar::ridden(r), (std::vector<ProfileBar>{{60, 190}, {120, 300}, {std::nullopt, std::nullopt}}));

    // One segment in two laps averages both; no power falls back to the target, or to nothing.
    RideRecorder::Fields f;
    f.timeline = makeTimeline({{60, 200}, {60, 250}, {60, std::nullopt}});
    // The laps start at 0, 2, 4 and 6, so segment 0 owns the samples at 0, 1, 4 and 5: (100 + 110
    // + 130 + 140) / 4 = 120. Segment 1 has samples but no power and takes 250; segment 2 has
    // neither power nor target.
    f.laps = {{0, 0, 200}, {1, 2, 250}, {0, 4, 200}, {2, 6, std::nullopt}};
    f.samples = {{0, 100, 90, {}}, {1, 110, 90, {}}, {2, {}, 90, {}}, {3, {}, 90, {}}, {4, 130, 90, {}}, {5, 140, 90, {}}, {6, {}, 80, {}}};
    EXPECT_EQ(ProfileBar::ridden(RideRecorder(f)), (std::vector<ProfileBar>{{60, 120}, {60, 250}, {60, std::nullopt}}));

    EXPECT_EQ(ProfileBar::planned(makeTimeline({{60, 200}, {std::nullopt, 100}}).segments),
              (std::vector<ProfileBar>{{60, 200}, {std::nullopt, std::nullopt}}));
}

TEST(FinishedRide, IsTodayAndEquality)
{
    // No zone is pinned here because none is needed: midnight UTC on January 1 falls on December
    // 31 or January 1 everywhere, so the day "2024-01-02" below never matches.
    const FinishedRide ride = *finish(ticks(started({{600, 200}}), 90, reading(200, 90)));
    struct Case {
        QString day;
        std::optional<QString> user;
        bool expected;
    };
    const Case cases[] = {
        {ride.day, QStringLiteral("user-1"), true},
        {ride.day, std::nullopt, false},
        {ride.day, QStringLiteral("user-2"), false},
        {QStringLiteral("2024-01-02"), QStringLiteral("user-1"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ride.isToday(c.day, c.user), c.expected) << c.day.toStdString();
    // A ride without an owner belongs to nobody, so it is not today's ride for a signed-in user
    // even when the day matches.
    FinishedRide ownerless = ride;
    ownerless.ownerID.reset();
    EXPECT_FALSE(ownerless.isToday(ride.day, QStringLiteral("user-1")));

    FinishedRide other = ride;
    other.bars[0].watts = 201;
    EXPECT_NE(other, ride);
}

TEST(FinishedRide, JsonForm)
{
    // The explicit std::nullopt keeps the owner's key out of the JSON, and the open-ended second
    // segment, not reached after 90 seconds, supplies the bar without values.
    const FinishedRide ride = *finish(ticks(started({{600, 200, true}, {std::nullopt, 100}}), 90, reading(200, 90)), std::nullopt);
    const QByteArray bytes = ride.toJsonBytes();
    const auto decoded = FinishedRide::decode(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
    EXPECT_EQ(*decoded, ride);
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    EXPECT_FALSE(object.contains("ownerID"));
    EXPECT_EQ(object["bars"].toArray()[1].toObject(), QJsonObject()) << "a bar with neither value is an empty object";

    // An absent bars list is an error and not read as an empty one, while an absent FTP simply
    // decodes as no value.
    QJsonObject withoutBars = object;
    withoutBars.remove("bars");
    EXPECT_FALSE(FinishedRide::decode(json::compact(withoutBars)).ok());
    QJsonObject withoutFtp = object;
    withoutFtp.remove("ftp");
    const auto noFtp = FinishedRide::decode(json::compact(withoutFtp));
    ASSERT_TRUE(noFtp.ok());
    EXPECT_EQ(noFtp->ftp, std::nullopt);
    for (const char* key : {"rideID", "title", "startDate", "day", "stats"}) {
        QJsonObject without = object;
        without.remove(key);
        EXPECT_FALSE(FinishedRide::decode(json::compact(without)).ok()) << key;
    }
    EXPECT_FALSE(FinishedRide::decode(bytes.left(bytes.size() / 2)).ok());
}

TEST(TodayCard, FirstFlagThatHoldsDecides)
{
    struct Case {
        bool free, readyMade, planned, finished, busy;
        TodayCard expected;
    };
    // Each row clears the flag that won the row above and leaves the later ones set, so a change
    // in precedence makes a row fail.
    const Case cases[] = {
        {true, true, true, true, true, TodayCard::freeRide},
        {false, true, true, true, true, TodayCard::readyMade},
        {false, false, true, true, true, TodayCard::planned},
        {false, false, false, true, true, TodayCard::finished},
        {false, false, false, false, true, TodayCard::loading},
        {false, false, false, false, false, TodayCard::empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(todayCard(c.free, c.readyMade, c.planned, c.finished, c.busy), c.expected);
}

TEST(RideChoice, FreeRideThenBuiltInThenPlanned)
{
    struct Case {
        bool free, catalog, selected;
        RideChoice expected;
    };
    const Case cases[] = {
        {true, true, true, RideChoice::freeRide},   {true, false, true, RideChoice::freeRide},
        {false, true, true, RideChoice::builtIn},   {false, false, true, RideChoice::planned},
        {false, false, false, RideChoice::nothing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chosenRide(c.free, c.catalog, c.selected), c.expected) << c.free << c.catalog << c.selected;
        // The Today card shows the same ride Start would start.
        const TodayCard card = todayCard(c.free, c.catalog, c.selected, false, false);
        // Indexed by the numeric value of RideChoice, so the entries must stay in the order of its
        // enumerators: free ride, built-in, planned, nothing.
        const TodayCard shown[] = {TodayCard::freeRide, TodayCard::readyMade, TodayCard::planned, TodayCard::empty};
        EXPECT_EQ(card, shown[int(c.expected)]);
    }
}
