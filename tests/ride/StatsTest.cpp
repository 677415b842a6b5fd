/*
 * Tests the figures computed from a ride: means, normalized power, per-lap samples and the count
 * of efforts ridden on target. Small helpers build sample series and recorders directly from
 * fields, so a test can hold laps that ticking would not produce, such as laps out of order. Other
 * tests drive a recorder through ticks and skips to see the same figures arise from a real
 * sequence. The later tests rely on the rounding and window rules that the first ones fix.
 */
#include "Fixtures.h"

#include "base/JsonCodec.h"
#include "ride/Stats.h"

#include <gtest/gtest.h>

#include <limits>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// Each pair is a count followed by a value, so {{30, 100}, {30, 300}} gives 60 numbers. Counts
// must not be negative, since they are converted to size_t.
std::vector<int> repeated(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> out;
    for (const auto& [count, value] : runs)
        out.insert(out.end(), size_t(count), value);
    return out;
}

// The index becomes the sample's second, and an absent power stays absent instead of turning into
// 0. Cadence and heart rate are constant so that only power varies.
std::vector<Sample> powerSamples(const std::vector<std::optional<int>>& watts)
{
    std::vector<Sample> samples;
    for (size_t i = 0; i < watts.size(); ++i)
        samples.push_back(Sample{qint64(i), watts[i], 90, 140});
    return samples;
}

// A recorder with the given laps and one sample per second over [0, seconds).
RideRecorder withLaps(const Timeline& timeline, std::vector<Lap> laps, const std::vector<Sample>& samples)
{
    // Setting the fields directly skips the recorder's own bookkeeping, so moving and elapsed
    // seconds have to be filled in to agree with the samples.
    RideRecorder::Fields f;
    f.rideID = QStringLiteral("r");
    f.timeline = timeline;
    f.state = RideState::finished();
    f.laps = LapList::from(laps);
    f.samples = SampleList::from(samples);
    f.movingSeconds = qint64(samples.size());
    // The last sample covers a whole second, so samples 0 to 129 give 130 elapsed seconds. The
    // empty case is handled apart because back() needs an element.
    f.elapsed = samples.empty() ? 0 : samples.back().t + 1;
    return RideRecorder(std::move(f));
}

} // namespace

TEST(Stats, MeanAndNormalizedPower)
{
    // Halves round away from zero: 100.5 gives 101 and -2.5 gives -3. No values give no mean,
    // which differs from a mean of 0.
    EXPECT_EQ(Stats::mean({100, 101}), 101);
    EXPECT_EQ(Stats::mean({}), std::nullopt);
    EXPECT_EQ(Stats::mean({-3, -2}), -3);
    EXPECT_EQ(Stats::mean({0, 0, 1}), 0);

    EXPECT_EQ(Stats::normalizedPower(repeated({{29, 250}})), std::nullopt);
    EXPECT_EQ(Stats::normalizedPower(repeated({{30, 250}})), 250);
    EXPECT_EQ(Stats::normalizedPower(repeated({{30, 100}, {30, 300}})), 223);
    EXPECT_EQ(Stats::normalizedPower(repeated({{3600, 0}})), 0);
}

TEST(Stats, NormalizedPowerOfTheExtremesADamagedCheckpointMayHold)
{
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        std::vector<int> watts;
        int expected;
    };
    // A fourth power is never negative, so negative watts weigh by their size. The second row has
    // 31 samples and thus two windows, one with the least value in it and one without. In the last
    // row the result has to stop at the largest int instead of overflowing.
    const Case cases[] = {
        {"the least watts enter, the most leave", repeated({{30, most}, {30, least}}), 1482691592},
        {"the most watts enter, the least leave", repeated({{1, least}, {30, most}}), 2079594282},
        // The fourth root of 2^124 is 2^31, one more than an int holds.
        {"nothing but the least watts", repeated({{30, least}}), most},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stats::normalizedPower(c.watts), c.expected) << c.what;
}

TEST(Stats, SampleSummary)
{
    // 40 samples, 10 of them without power.
    std::vector<std::optional<int>> watts;
    // Every fourth sample has no power. The last one, i = 39, is among them, so the highest power
    // is 138 from i = 38.
    for (int i = 0; i < 40; ++i)
        watts.push_back(i % 4 == 3 ? std::nullopt : std::optional<int>(100 + i));
    const std::vector<Sample> samples = powerSamples(watts);
    const SampleSummary s(samples);
    std::vector<int> present;
    std::vector<int> series;
    qint64 work = 0;
    // Two series are kept: present drops the gaps and has 30 values, while series keeps all 40
    // seconds with 0 in the gaps. Adding the watts gives joules because each sample lasts one
    // second.
    for (const auto& w : watts) {
        if (w) {
            present.push_back(*w);
            work += *w;
        }
        series.push_back(w.value_or(0));
    }
    EXPECT_EQ(s.seconds, 40);
    EXPECT_EQ(s.avgPower, Stats::mean(present));
    EXPECT_EQ(s.maxPower, 138);
    EXPECT_EQ(s.workJ, work);
    EXPECT_EQ(s.normalizedPower, Stats::normalizedPower(series)) << "missing power counts as 0 in the rolling series";
    // Guards the line above: if both series gave the same number, that check could not tell which
    // of them was used.
    EXPECT_NE(s.normalizedPower, Stats::normalizedPower(present));

    // Zeros are values: a cadence of 0 throughout averages 0.
    const SampleSummary still(std::vector<Sample>{{0, 0, 0, std::nullopt}, {1, 0, 0, std::nullopt}});
    EXPECT_EQ(still.avgCadence, 0);
    EXPECT_EQ(still.maxCadence, 0);
    EXPECT_EQ(still.avgPower, 0);
    EXPECT_EQ(still.avgHeartRate, std::nullopt);

    const SampleSummary empty(std::vector<Sample>{});
    EXPECT_EQ(empty, SampleSummary());

    // Rounds to the nearest kilojoule: 1500 J gives 2 and 1499 J gives 1.
    SampleSummary kj;
    kj.workJ = 1500;
    EXPECT_EQ(kj.kilojoules(), 2);
    kj.workJ = 1499;
    EXPECT_EQ(kj.kilojoules(), 1);
}

TEST(Stats, LapSamples)
{
    std::vector<Sample> samples = powerSamples(std::vector<std::optional<int>>(130, 200));
    const Timeline timeline = makeTimeline({{60, 200}, {0, 200}, {60, 200}, {60, 200}});
    // A lap holds a segment index, a start second and a target. Its samples run from its start up
    // to the next lap's start, so lap 0 takes seconds 0 to 59 and lap 1, from 60 to 60, takes
    // none.
    const RideRecorder r = withLaps(timeline, {{0, 0, 200}, {1, 60, 200}, {2, 60, 200}, {3, 120, 200}}, samples);
    const auto laps = Stats::lapSamples(r);
    ASSERT_EQ(laps.size(), 4u);
    EXPECT_EQ(laps[0].samples.size(), 60u);
    EXPECT_TRUE(laps[1].samples.empty()) << "its successor starts at the same second";
    EXPECT_EQ(laps[2].samples.front().t, 60);
    EXPECT_EQ(laps[2].samples.back().t, 119);
    EXPECT_EQ(laps[3].samples.size(), 10u) << "the last lap takes every sample from its start on";

    // Samples before the first lap belong to none; no laps, no pairs.
    EXPECT_EQ(Stats::lapSamples(withLaps(timeline, {{0, 100, 200}}, samples))[0].samples.size(), 30u);
    EXPECT_TRUE(Stats::lapSamples(withLaps(timeline, {}, samples)).empty());
    // Laps out of order (only a damaged file has them) are still split by their ranges.
    const auto unordered = Stats::lapSamples(withLaps(timeline, {{0, 100, 200}, {1, 50, 200}}, samples));
    // Lap 0 would run from 100 to 50, which is empty; lap 1 is last and takes seconds 50 to 129,
    // which is 80 samples.
    EXPECT_TRUE(unordered[0].samples.empty());
    EXPECT_EQ(unordered[1].samples.size(), 80u);
}

TEST(Stats, EffortsOnTarget)
{
    struct Case {
        const char* name;
        std::vector<SegmentShape> segments;
        // Average power (or heart rate where the segment has a band) ridden per
        // segment, one lap each; absent: the segment was never reached.
        std::vector<std::optional<int>> ridden;
        qint64 onTarget;
        qint64 total;
    };
    // The limits are inclusive: 315 W is 15 W from 300 W and counts, 316 W does not. The final
    // true in a shape joins the segment to the work just before it, making one effort of two;
    // after a recovery it has nothing to join and starts its own effort.
    const Case cases[] = {
        {"300 W within 15 W", {{60, 300, true}}, {315}, 1, 1},
        {"300 W at 16 W off", {{60, 300, true}}, {316}, 0, 1},
        {"under 100 W the tolerance is 5 W", {{60, 60, true}}, {65}, 1, 1},
        {"60 W at 6 W off", {{60, 60, true}}, {54}, 0, 1},
        {"a heart-rate band decides over watts", {{60, 300, true, 140, 150}}, {145}, 1, 1},
        {"outside the heart-rate band", {{60, 300, true, 140, 150}}, {151}, 0, 1},
        {"an inverted band is never on target", {{60, 300, true, 150, 140}}, {145}, 0, 1},
        {"joined work segments need both", {{60, 200, true}, {60, 250, true, std::nullopt, std::nullopt, true}}, {200, 200}, 0, 1},
        {"joined work segments both on target", {{60, 200, true}, {60, 250, true, std::nullopt, std::nullopt, true}}, {200, 250}, 1, 1},
        {"a recovery separates efforts", {{60, 200, true}, {60, 100}, {60, 250, true, std::nullopt, std::nullopt, true}}, {200, 100, 250}, 2, 2},
        {"efforts never reached count as missed",
         {{60, 200, true}, {60, 100}, {60, 200, true}, {60, 100}, {60, 200, true}},
         {200, 100, 200, std::nullopt, std::nullopt},
         2,
         3},
        {"untargeted work and non-work segments do not count", {{60, std::nullopt, true}, {60, 200}}, {150, 200}, 0, 0},
    };
    for (const Case& c : cases) {
        const Timeline timeline = makeTimeline(c.segments);
        std::vector<Lap> laps;
        std::vector<Sample> samples;
        qint64 t = 0;
        // Stops at the first segment without a value, so the segments from there on get neither
        // lap nor samples, as in a ride that ended early.
        for (size_t i = 0; i < c.ridden.size() && c.ridden[i]; ++i) {
            laps.push_back(Lap{qint64(i), t, timeline.segments[i].targetWatts});
            // t runs on across laps, so they start at 0, 60, 120 and so on, matching the 60-second
            // segments.
            for (int k = 0; k < 60; ++k, ++t) {
                // With a band, the ridden value goes into heart rate and power is set to 250 W.
                // That is 50 W off the 300 W target, so such a row can only be on target through
                // its band.
                const bool hr = c.segments[i].hrLow.has_value();
                samples.push_back(Sample{t, hr ? 250 : *c.ridden[i], 90, hr ? *c.ridden[i] : 120});
            }
        }
        const RideStats stats(withLaps(timeline, laps, samples));
        EXPECT_EQ(stats.intervalsOnTarget, c.onTarget) << c.name;
        EXPECT_EQ(stats.intervalsTotal, c.total) << c.name;
        EXPECT_EQ(stats.summary.seconds, qint64(samples.size())) << c.name;
    }
}

TEST(Stats, LapTargetIsTheScaledOneAndEmptyLapsSpoilTheirEffort)
{
    // Ridden at 105 %: 263 W against a lap target of 263 W is on target though
    // the plan said 250 W.
    RideRecorder r = RideRecorder(QStringLiteral("r"), kStart, makeTimeline({{60, 250, true}, {60, 100}, {60, 250, true}}))
                         .adjustIntensity(5)
                         .start();
    // Sixty ticks fill a 60-second segment, so the next readings fall into the following one:
    // first the effort, then the recovery.
    r = ticks(r, 60, reading(263, 90));
    r = ticks(r, 60, reading(100, 90));
    r = r.skipSegment(); // the second interval skipped before any sample
    // Skipping the last segment ends the ride, which leaves the second effort with a lap that has
    // no samples. It is counted in the total but not as on target.
    EXPECT_EQ(r.state(), RideState::finished());
    const RideStats stats(r);
    EXPECT_EQ(stats.intervalsTotal, 2);
    EXPECT_EQ(stats.intervalsOnTarget, 1);

    // No samples at all: zero counts, every optional absent, efforts still counted.
    const RideStats none(started({{60, 250, true}, {60, 100}, {60, 250, true}}));
    // The ride has started but never ticked. The total of 2 therefore comes from the planned
    // segments, not from what was ridden.
    EXPECT_EQ(none.summary, SampleSummary());
    EXPECT_EQ(none.intervalsTotal, 2);
    EXPECT_EQ(none.intervalsOnTarget, 0);
}

TEST(Stats, JsonAndHeadline)
{
    // The readings carry no heart rate, so the summary has an absent value to leave out when
    // written.
    RideStats stats(ticks(started({{60, 200, true}}), 45, reading(200, 90)));
    const QJsonObject object = stats.toJson();
    EXPECT_EQ(RideStats::fromJson(object, "$"), stats);
    EXPECT_FALSE(object["summary"].toObject().contains("avgHeartRate")) << "absent values are left out";
    // Each top-level key is required: taking out any one of them must make decoding fail instead
    // of filling in a default. A fresh copy per pass keeps the other keys in place.
    for (const QString& key : object.keys()) {
        QJsonObject without = object;
        without.remove(key);
        EXPECT_FALSE(json::decode(json::compact(without), [](const QJsonValue& v) { return RideStats::fromJson(v, "$"); }).ok())
            << key.toStdString();
    }

    // The first argument wins: when it is true, the second no longer matters.
    EXPECT_EQ(rideDoneHeadline(true, true), RideDoneHeadline::notSaved);
    EXPECT_EQ(rideDoneHeadline(true, false), RideDoneHeadline::notSaved);
    EXPECT_EQ(rideDoneHeadline(false, true), RideDoneHeadline::saveFailed);
    EXPECT_EQ(rideDoneHeadline(false, false), RideDoneHeadline::saved);
}
