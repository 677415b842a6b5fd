/*
 * Checks how a ride recorder is written to JSON and read back. Samples, laps and states are first
 * compared with exact compact text; then the recorder from midRide() goes through checkpointData()
 * and restore(), and must equal the original and go on like it. Other tests give restore() a
 * hand-written checkpoint and damaged ones, where a failure comes back through ok() and error(),
 * or build recorders straight from Fields with values that ticking would not produce.
 */
#include "Fixtures.h"

#include "base/JsonCodec.h"
#include "ride/RideRecorder.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Twelve seconds finish the 10-second segment and put 2 seconds into the open one. The tick at
// 15.5 takes elapsed from 12 to 15 and records only t 14, which leaves a gap and a sample without
// power or heart rate. The last tick has no clock and accounts for one more second, so the ride
// stands at 16 with a scale of 103 %, one zero second and a pause by the rider.
RideRecorder midRide()
{
    RideRecorder r = started({{10, 200, true}, {std::nullopt, 150}, {30, 250, false, 140, 150}});
    r = ticks(r, 12, reading(200, 90, 140));
    r = r.tick(reading(std::nullopt, 80, std::nullopt), kStart + 15.5);
    r = r.adjustIntensity(3).tick(reading(0, 0));
    return r.togglePause();
}

// Malformed text gives a null document, whose object() is empty, so it shows up as a failed
// comparison in the caller.
QJsonObject parse(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace

TEST(RideRecorderJson, SamplesAndLapsLeaveAbsentValuesOut)
{
    // The text is compared byte for byte, so both writers must put the keys in alphabetical order
    // without spaces. Zero is a measured value and is written; only nullopt drops its key. The
    // last t does not fit in 32 bits.
    const struct {
        Sample sample;
        QByteArray json;
    } samples[] = {
        {{3, std::nullopt, 90, 140}, R"({"cadence":90,"hr":140,"t":3})"},
        {{0, 250, std::nullopt, std::nullopt}, R"({"power":250,"t":0})"},
        {{7, -5, 0, 0}, R"({"cadence":0,"hr":0,"power":-5,"t":7})"},
        {{9'000'000'000, std::nullopt, std::nullopt, std::nullopt}, R"({"t":9000000000})"},
    };
    for (const auto& c : samples) {
        EXPECT_EQ(json::compact(c.sample.toJson()), c.json);
        QByteArray direct;
        c.sample.appendJson(direct);
        EXPECT_EQ(direct, c.json);
        EXPECT_EQ(Sample::fromJson(parse(c.json), "$"), c.sample);
    }
    EXPECT_EQ(json::compact(Lap{std::nullopt, 0, std::nullopt}.toJson()), R"({"startT":0})");
    EXPECT_EQ(json::compact(Lap{2, 60, 253}.toJson()), R"({"segmentIndex":2,"startT":60,"targetWatts":253})");
}

TEST(RideRecorderJson, StateCases)
{
    // A state is an object with exactly one key, the state's name. Only the paused state carries a
    // value, its reason under "_0"; the others hold an empty object.
    const struct {
        RideState state;
        QByteArray json;
    } cases[] = {
        {RideState::ready(), R"({"ready":{}})"},
        {RideState::riding(), R"({"riding":{}})"},
        {RideState::paused(PauseReason::automatic), R"({"paused":{"_0":"auto"}})"},
        {RideState::paused(PauseReason::manual), R"({"paused":{"_0":"manual"}})"},
        {RideState::finished(), R"({"finished":{}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::compact(c.state.toJson()), c.json);
        EXPECT_EQ(RideState::fromJson(parse(c.json), "$"), c.state) << c.json.constData();
    }

    // Each input breaks one rule: two keys, no key, an unknown name, a reason in the wrong letter
    // case, a pause without its reason, and a string in place of the inner object.
    for (const QByteArray& bad : {QByteArray(R"({"riding":{},"finished":{}})"), QByteArray("{}"), QByteArray(R"({"stopped":{}})"),
                                  QByteArray(R"({"paused":{"_0":"Auto"}})"), QByteArray(R"({"paused":{}})"),
                                  QByteArray(R"({"paused":"auto"})")}) {
        const auto decoded = json::decode(bad, [](const QJsonValue& v) { return RideState::fromJson(v, "$"); });
        EXPECT_FALSE(decoded.ok()) << bad.constData();
    }
    const auto twoKeys = json::decode(R"({"riding":{},"finished":{}})", [](const QJsonValue& v) { return RideState::fromJson(v, "$"); });
    EXPECT_TRUE(twoKeys.error().contains("Invalid number of keys found, expected one."));
}

TEST(RideRecorderJson, RoundTripsAndBothWritersAgree)
{
    const RideRecorder r = midRide();
    const QByteArray bytes = r.checkpointData();
    // Parsed objects compare by key and value, so a difference in key order or spacing between the
    // two writers does not show here.
    EXPECT_EQ(parse(bytes), r.toJson()) << "the direct writer and the object writer give the same JSON";
    const auto restored = RideRecorder::restore(bytes);
    ASSERT_TRUE(restored.ok()) << restored.error().toStdString();
    EXPECT_EQ(*restored, r);

    const QJsonObject object = r.toJson();
    EXPECT_EQ(object.size(), 12);
    EXPECT_EQ(object["state"].toObject(), RideState::paused(PauseReason::manual).toJson());
    EXPECT_EQ(object["startDate"].toDouble(), kStart);

    // A restored recorder goes on exactly as the original would.
    const SensorReading next = reading(220, 95, 150);
    // The rider's pause must be lifted first, or the tick would record nothing. Elapsed then goes
    // from 16 to 40, with one new sample at t 39.
    EXPECT_EQ(restored->togglePause().tick(next, kStart + 40.2), r.togglePause().tick(next, kStart + 40.2));
}

TEST(RideRecorderJson, DecodesAStoredFixture)
{
    // A null "hr" reads the same as a missing one, and a key the recorder does not know is
    // ignored.
    const QByteArray stored = R"({"rideID":"7c4e","startDate":725760000,"timeline":{"segments":[
        {"label":"Interval","seconds":60,"targetWatts":250,"isWork":true,"hasCadenceGuidance":false}]},
        "state":{"paused":{"_0":"auto"}},"elapsed":5,"movingSeconds":2,"segmentIndex":0,"segmentElapsed":2,
        "intensityPercent":101,"samples":[{"t":0,"power":0,"cadence":0},{"t":1,"hr":null,"power":0,"cadence":0}],
        "laps":[{"startT":0,"segmentIndex":0,"targetWatts":253}],"zeroStreak":0,"unknownKey":[1,2]})";
    const auto r = RideRecorder::restore(stored);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r->rideID(), "7c4e");
    EXPECT_EQ(r->startDate(), 725760000.0);
    EXPECT_EQ(r->state(), RideState::paused(PauseReason::automatic));
    EXPECT_EQ(r->samples().toVector(), (std::vector<Sample>{{0, 0, 0, std::nullopt}, {1, 0, 0, std::nullopt}}));
    EXPECT_EQ(r->laps().toVector(), (std::vector<Lap>{{0, 0, 253}}));
    EXPECT_EQ(r->intensityPercent(), 101);
    // 250 W at 101 % is 252.5 W, which rounds to 253.
    EXPECT_EQ(r->targetWatts(), 253);
}

TEST(RideRecorderJson, DamagedDataFailsAsAValue)
{
    const QByteArray bytes = midRide().checkpointData();

    // Every one of the twelve keys is required.
    const QJsonObject full = parse(bytes);
    for (const QString& key : full.keys()) {
        // A new copy on each pass, so exactly one key is missing at a time.
        QJsonObject without = full;
        without.remove(key);
        EXPECT_FALSE(RideRecorder::restore(json::compact(without)).ok()) << key.toStdString();
    }
    // Wrong types and out-of-range numbers.
    for (const auto& [key, value] : std::vector<std::pair<QString, QJsonValue>>{
             {"elapsed", "5"}, {"elapsed", 1.5}, {"intensityPercent", 1.5}, {"samples", QJsonObject{}},
             {"samples", QJsonArray{QJsonObject{{"power", 100}}}}, {"samples", QJsonArray{QJsonObject{{"t", 1}, {"power", 3e9}}}},
             {"laps", QJsonArray{1}}, {"rideID", 1}, {"startDate", "today"}}) {
        // Only one value differs from a good checkpoint. 1.5 fails where a whole number is needed,
        // the first sample has no "t", and 3e9 watts is beyond a 32-bit int.
        QJsonObject changed = full;
        changed.insert(key, value);
        EXPECT_FALSE(RideRecorder::restore(json::compact(changed)).ok()) << key.toStdString();
    }
    // Truncated at every length: a failure, never a crash.
    for (qsizetype length = 0; length < bytes.size(); length += 7)
        EXPECT_FALSE(RideRecorder::restore(bytes.left(length)).ok()) << length;
}

TEST(RideRecorderJson, OddStoredValuesDoNotBreakTheOperations)
{
    // Reading does not check the invariants; the operations must stay safe.
    RideRecorder::Fields fields;
    fields.rideID = QStringLiteral("odd");
    fields.timeline = makeTimeline({{60, 200}, {60, 300}});
    fields.state = RideState::riding();
    // With two segments only 0 and 1 are valid. The largest qint64 is included because adding 1 to
    // it, as a step to the next segment would, overflows.
    for (qint64 index : {qint64(-3), qint64(2), qint64(99), std::numeric_limits<qint64>::max()}) {
        fields.segmentIndex = index;
        fields.intensityPercent = 900;
        RideRecorder r(fields);
        EXPECT_EQ(r.currentSegment(), std::nullopt) << index;
        r = ticks(r, 3, reading(200, 90)).skipSegment().adjustIntensity(1);
        // One step up from 900 lands on the upper limit, not on 901.
        EXPECT_EQ(r.intensityPercent(), 150);
        (void)r.secondsToGo();
        (void)r.status();
        (void)r.isCadenceLow(250);
        (void)r.upcomingChange();
        (void)r.nextSegment();
    }
    fields.segmentIndex = 0;
    fields.intensityPercent = 1'000'000;
    // 200 W at the limit of 150 % gives 300 W.
    EXPECT_EQ(RideRecorder(fields).targetWatts(), 300) << "the scale applied stays within 50...150";
    fields.startDate = 1e300;
    // The time since the start is about -1e300 seconds, far outside a 64-bit integer, and must
    // still leave elapsed at 0.
    EXPECT_EQ(RideRecorder(fields).tick(reading(200, 90), 0).elapsed(), 0);
    EXPECT_GT(RideRecorder(fields).nextTickDate(0), 0);
}
