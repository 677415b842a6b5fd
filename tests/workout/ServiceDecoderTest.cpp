/*
 * Checks how JSON from the service becomes typed values, and which documents are turned down. Keys
 * are first brought to camel case, then fields are read by strict type: an optional field may be
 * absent or null, but a wrong type or a missing required field fails the whole document. Workouts
 * face a further check on how long, how numerous and how deeply nested their steps would be.
 * Results carry either a value or an error, so the tests look at ok() before they read the value.
 */
#include "service/AccountProfile.h"
#include "service/ServiceDecoder.h"

#include <gtest/gtest.h>

using namespace veltrano;
using service::decodeDocument;

TEST(ServiceDecoder, KeyConversion)
{
    // Underscores split a key into pieces. The first piece becomes lower case and later ones get a
    // capital followed by lower case, so AUTO_FTP gives autoFtp. Underscores at either end stay,
    // and a run of them inside counts as one break: "_auto__ftp_" gives "_autoFtp_". A key with a
    // single piece keeps its case.
    const std::pair<const char*, const char*> cases[] = {
        {"target_value_low", "targetValueLow"},
        {"auto_ftp", "autoFtp"},
        {"targetValueLow", "targetValueLow"}, // one piece: unchanged
        {"autoFTP", "autoFTP"},
        {"AUTO_FTP", "autoFtp"},
        {"_auto__ftp_", "_autoFtp_"},
        {"__id", "__id"},
        {"___", "___"},
        {"", ""},
    };
    for (const auto& [key, converted] : cases)
        EXPECT_EQ(service::convertKey(key), QString(converted)) << key;
}

TEST(ServiceDecoder, Thresholds)
{
    const auto empty = decodeDocument<Thresholds>("{}");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(*empty, Thresholds{});

    // "autoFTP" has no inner underscore, so it keeps its capitals and doesn't match autoFtp. Its 1
    // therefore can't replace the 241, and the null leaves lthr absent.
    const auto set = decodeDocument<Thresholds>(R"({"ftp":250,"auto_ftp":241,"lthr":null,"autoFTP":1})");
    ASSERT_TRUE(set.ok());
    EXPECT_EQ(*set, (Thresholds{250, 241, std::nullopt, std::nullopt}));

    // Already camel-cased keys fill their fields too.
    const auto camel = decodeDocument<Thresholds>(R"({"autoLthr":170})");
    ASSERT_TRUE(camel.ok());
    EXPECT_EQ(camel->autoLthr, 170);
}

TEST(ServiceDecoder, AccountProfileWritesItsKeysInOrderAndReadsBack)
{
    const AccountProfile profile{QStringLiteral("u1"), QString(), QStringLiteral("Zoë \"Z\" Rider")};
    // The bytes are compared in full, so the order id, email, name counts. A QJsonObject would
    // sort email first. The empty email is written as an empty string, not left out.
    EXPECT_EQ(profile.toJson(), QByteArray(R"({"id":"u1","email":"","name":"Zoë \"Z\" Rider"})"));
    const auto back = decodeDocument<AccountProfile>(profile.toJson());
    ASSERT_TRUE(back.ok());
    // Reading back shows that the escaped quotes and the non-ASCII letter survive the round trip.
    EXPECT_EQ(*back, profile);
}

TEST(ServiceDecoder, PlanDocument)
{
    // Holds keys with no matching field, "created_at" and the nested "extra", which must not fail
    // the decoding. The null duration and the absent session type of the first entry both read as
    // no value.
    const auto plan = decodeDocument<PlanCalendar>(R"({
        "start":"2025-03-03","end":"2025-03-10","created_at":"x",
        "workouts":[
          {"id":"a","name":"Ride","sport":"bike","scheduled_date":"2025-03-04T23:59:00+02:00","status":"planned",
           "duration_minutes":null,"target_tss":55,"extra":{"nested":[1]}},
          {"id":"b","name":"Run","sport":"run","session_type":"easy","scheduled_date":"2025-3-4","status":"skipped"}
        ]})");
    ASSERT_TRUE(plan.ok()) << plan.error().toStdString();
    ASSERT_EQ(plan->workouts.size(), 2u);
    const PlannedSession& ride = plan->workouts[0];
    EXPECT_EQ(ride, (PlannedSession{"a", "Ride", "bike", std::nullopt, "2025-03-04T23:59:00+02:00", "planned",
                                    std::nullopt, 55}));
    // The decoded date keeps its time and offset, and day() does the cutting when asked.
    EXPECT_EQ(ride.day(), "2025-03-04");
    EXPECT_EQ(plan->workouts[1].day(), "2025-3-4");
    EXPECT_EQ(plan->workouts[1].sessionType, QString("easy"));

    // An empty list is a valid plan, unlike a list that is null or absent.
    const auto none = decodeDocument<PlanCalendar>(R"({"start":"a","end":"b","workouts":[]})");
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->workouts.empty());
}

TEST(ServiceDecoder, WholeDocumentFailures)
{
    // Fields of one valid session without the braces, so that a case can close the object or
    // append one more field to it.
    const char* session = R"("id":"a","name":"R","sport":"bike","scheduled_date":"2025-03-04","status":"planned")";
    const QByteArray good = QByteArray(R"({"start":"a","end":"b","workouts":[{)") + session + "}]}";
    // Shows that the shared text decodes by itself, so a failure below comes from what the case
    // adds.
    ASSERT_TRUE(decodeDocument<PlanCalendar>(good).ok());

    // One fault in a session fails the plan: a valid first entry doesn't save a second one without
    // its date or status. Numbers aren't bent to fit either, so 45.5 is no whole number of
    // minutes, true is no TSS and 7 is no id.
    const QByteArray plans[] = {
        R"({"start":"a","end":"b"})",                                           // no workouts
        R"({"start":"a","end":"b","workouts":null})",                           // null required list
        QByteArray(R"({"start":"a","end":"b","workouts":[{)") + session + R"(},{"id":"b","name":"R","sport":"bike","status":"open"}]})",
        QByteArray(R"({"start":"a","end":"b","workouts":[{)") + session + R"(},{"id":"b","name":"R","sport":"bike","scheduled_date":"x"}]})",
        R"({"start":"a","end":"b","workouts":[{"id":7,"name":"R","sport":"bike","scheduled_date":"x","status":"s"}]})",
        QByteArray(R"({"start":"a","end":"b","workouts":[{)") + session + R"(,"duration_minutes":45.5}]})",
        QByteArray(R"({"start":"a","end":"b","workouts":[{)") + session + R"(,"target_tss":true}]})",
        QByteArray(R"({"start":"a","end":"b","workouts":[{)") + session + R"(,"session_type":3}]})",
        R"(["start"])",
        R"("text")",
        "not json",
        "",
    };
    for (const QByteArray& bytes : plans) {
        const auto r = decodeDocument<PlanCalendar>(bytes);
        EXPECT_FALSE(r.ok()) << bytes.toStdString();
    }

    // Digits inside a string aren't read as a number, and 250.5 isn't rounded to fit a
    // whole-number field.
    EXPECT_FALSE(decodeDocument<Thresholds>(R"({"ftp":"250"})").ok());
    EXPECT_FALSE(decodeDocument<Thresholds>(R"({"ftp":250.5})").ok());
    EXPECT_FALSE(decodeDocument<AuthToken>(R"({"token":null})").ok());
    EXPECT_EQ(decodeDocument<AuthToken>(R"({"token":"abc"})").value(), AuthToken{"abc"});
}

namespace {
// Puts the given JSON under "steps" unchecked, so a case can also pass something that is no array.
QByteArray workout(const QByteArray& steps)
{
    return R"({"id":"w1","name":"Threshold","sport":"bike","steps":)" + steps + "}";
}
} // namespace

TEST(ServiceDecoder, WorkoutSteps)
{
    // The list sits under "structure" and "steps" is absent, which must stay distinct from an
    // empty list. The inner step has a distance type with no duration value, and its null target
    // reads as absent.
    const auto w = decodeDocument<WorkoutDetail>(R"({
        "id":"w1","name":"Threshold","sport":"bike","estimated_duration_seconds":3600,"description":null,
        "structure":[
          {"step_type":"warmup","duration_type":"time","duration_value":600,"target_type":"power",
           "target_value_low":50,"target_value_high":65,"notes":"Easy","zone":"Z2","display_target":"50-65%",
           "target":{"kind":"power","low":125,"high":162.5}},
          {"step_type":"repeat","duration_type":"time","repeat_count":3,"steps":[
             {"step_type":"interval","duration_type":"distance","estimated_seconds":299.5,"target":null}]}
        ]})");
    ASSERT_TRUE(w.ok()) << w.error().toStdString();
    EXPECT_FALSE(w->steps.has_value());
    EXPECT_FALSE(w->description.has_value());
    EXPECT_EQ(w->estimatedDurationSeconds, 3600);
    ASSERT_EQ(w->structure->size(), 2u);
    const WorkoutStep& warm = w->structure->at(0);
    EXPECT_EQ(warm.targetValueHigh, 65.0);
    EXPECT_EQ(warm.zone, QString("Z2"));
    EXPECT_EQ(warm.displayTarget, QString("50-65%"));
    // The whole number 125 and the fraction 162.5 are both accepted, since the bounds are real
    // numbers.
    EXPECT_EQ(warm.target, (ResolvedTarget{"power", 125, 162.5}));
    const WorkoutStep& group = w->structure->at(1);
    EXPECT_EQ(group.repeatCount, 3);
    ASSERT_EQ(group.steps->size(), 1u);
    EXPECT_FALSE(group.steps->at(0).target.has_value());
    EXPECT_EQ(group.steps->at(0).estimatedSeconds, 299.5);

    // The same strictness holds inside nested steps: a child without "step_type" fails the
    // document. A target needs both bounds, a repeat count must be whole, and a lone object can't
    // stand in for the list.
    const QByteArray bad[] = {
        workout(R"([{"step_type":"repeat","duration_type":"time","repeat_count":3.5,"steps":[]}])"),
        workout(R"([{"step_type":"a","duration_type":"time","target":{"kind":"power","low":1}}])"),
        workout(R"([{"step_type":"a"}])"),
        workout(R"([{"step_type":"repeat","duration_type":"time","steps":[{"duration_type":"time"}]}])"),
        workout(R"({"step_type":"a","duration_type":"time"})"),
        R"({"id":1,"name":"n","sport":"bike"})",
    };
    for (const QByteArray& bytes : bad)
        EXPECT_FALSE(decodeDocument<WorkoutDetail>(bytes).ok()) << bytes.toStdString();
}

// Documents that would expand to more than a day of riding, or to more segments
// than a ride could use, are refused from their size alone; were they expanded,
// this test would run out of memory instead.
TEST(ServiceDecoder, HostileWorkoutsAreRefusedQuickly)
{
    // Forty doublings make 2^40 segments, over a million million, from a text of a few kilobytes.
    // The size has to be worked out by multiplying, not by walking the copies.
    QByteArray deep = R"({"step_type":"interval","duration_type":"time","duration_value":1})";
    for (int i = 0; i < 40; ++i)
        deep = R"({"step_type":"repeat","duration_type":"time","repeat_count":2,"steps":[)" + deep + "]}";
    // These groups give no count and so run once: the whole document is one segment of one second.
    // Neither length nor number is too great, which leaves depth as the reason to refuse it.
    QByteArray narrowDeep = R"({"step_type":"interval","duration_type":"time","duration_value":1})";
    for (int i = 0; i < 100; ++i)
        narrowDeep = R"({"step_type":"repeat","duration_type":"time","steps":[)" + narrowDeep + "]}";

    // Deeper than any reader should follow.
    const QByteArray bottomless = QByteArray(R"({"step_type":"repeat","duration_type":"time","steps":[)").repeated(5000)
        + R"({"step_type":"interval","duration_type":"time","duration_value":1})" + QByteArray("]}").repeated(5000);

    // The cases break different limits. The huge count with an "open" step adds no seconds, so the
    // number of segments must be limited apart from the time. A length of 1e300 lies far outside
    // qint64 and has to be compared as a real before any conversion. The last case is one second
    // over a day, under "structure" rather than "steps".
    const QByteArray hostile[] = {
        workout("[" + bottomless + "]"),
        workout(R"([{"step_type":"repeat","duration_type":"time","repeat_count":1000000000,"steps":[
                    {"step_type":"interval","duration_type":"time","duration_value":30}]}])"),
        workout(R"([{"step_type":"repeat","duration_type":"time","repeat_count":9223372036854774784,"steps":[
                    {"step_type":"interval","duration_type":"open"}]}])"),
        workout(R"([{"step_type":"interval","duration_type":"time","duration_value":1e10}])"),
        workout(R"([{"step_type":"interval","duration_type":"distance","estimated_seconds":1e300}])"),
        workout("[" + deep + "]"),
        workout("[" + narrowDeep + "]"),
        R"({"id":"w","name":"n","sport":"bike","structure":[{"step_type":"a","duration_type":"time","duration_value":86401}]})",
    };
    for (const QByteArray& bytes : hostile) {
        const auto r = decodeDocument<WorkoutDetail>(bytes);
        // Some of these documents are very long, so a failure prints just the first 200 bytes.
        EXPECT_FALSE(r.ok()) << bytes.left(200).toStdString();
    }

    // At the limits a document is still fine, including groups that never run.
    const QByteArray fits[] = {
        workout(R"([{"step_type":"repeat","duration_type":"time","repeat_count":10000,"steps":[
                    {"step_type":"interval","duration_type":"time","duration_value":8.4}]}])"),
        workout(R"([{"step_type":"repeat","duration_type":"time","repeat_count":0,"steps":[
                    {"step_type":"interval","duration_type":"time","duration_value":1e12}]},
                   {"step_type":"steady","duration_type":"time","duration_value":86400}])"),
    };
    // The first document makes 10,000 segments and, at 8.4 s each, 84,000 s, which is under a day.
    // In the second the group with count 0 adds nothing, however long its child, and the other
    // step fills the day's 86,400 s exactly.
    for (const QByteArray& bytes : fits) {
        const auto r = decodeDocument<WorkoutDetail>(bytes);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().toStdString());
    }
}
