/*
 * Sums up recorded samples, for a lap or a whole ride, and judges how many intervals were ridden
 * on target. One pass over the samples feeds the tallies and the power series from which
 * normalized power is computed. RideStats summarises the whole recording, then has lapSamples
 * split it by lap and compares each lap's averages with the target of its segment. The summaries
 * and ride statistics can be written to JSON and read back.
 */
#include "ride/Stats.h"

#include "base/JsonBytes.h"
#include "base/JsonCodec.h"
#include "base/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrano {

namespace Stats {

std::optional<int> mean(const std::vector<int>& values)
{
    if (values.empty())
        return std::nullopt;
    // Summed in 64 bits, since the total of many ints need not fit an int.
    qint64 sum = 0;
    for (int value : values)
        sum += value;
    // Halves round away from zero: 100 and 101 average 100.5 and give 101.
    return int(roundHalfAway(double(sum) / double(values.size())));
}

std::optional<int> normalizedPower(const std::vector<int>& watts)
{
    const size_t n = watts.size();
    // Less than one full window has no normalized power at all, which differs from a result of 0.
    if (n < size_t(npWindowSeconds))
        return std::nullopt;
    // The sum of the first window. Later windows are reached by adding the value that enters and
    // taking off the one that leaves, so the cost does not grow with the window's length.
    qint64 windowSum = 0;
    for (size_t i = 0; i < size_t(npWindowSeconds); ++i)
        windowSum += watts[i];
    double fourthPowers = 0;
    // Pass k handles the window that starts at sample k. The exit sits before the slide, so the
    // last window is still counted and exactly one window's worth of samples makes one pass.
    for (size_t k = 0;; ++k) {
        const double m = double(windowSum) / npWindowSeconds;
        // The fourth power gives hard stretches more weight than a plain mean does. The fourth
        // root below brings the result back to watts, so a steady 200 W gives 200.
        fourthPowers += (m * m) * (m * m);
        const size_t entering = k + size_t(npWindowSeconds);
        if (entering >= n)
            break;
        // Widened first: the difference of two ints read from a damaged file need not fit an int.
        windowSum += qint64(watts[entering]) - qint64(watts[k]);
    }
    const double windows = double(n - size_t(npWindowSeconds) + 1);
    // Windows of the most negative watts give one watt more than an int holds.
    const double np = roundHalfAway(std::pow(fourthPowers / windows, 0.25));
    return int(std::min(np, double(std::numeric_limits<int>::max())));
}

std::vector<LapSamples> lapSamples(const RideRecorder& recorder)
{
    const LapList& laps = recorder.laps();
    const SampleList& samples = recorder.samples();
    std::vector<LapSamples> out;
    out.reserve(laps.size());
    // Each lap gets an entry even if no sample falls into it, so positions in the result match
    // those in the lap list.
    for (const Lap& lap : laps)
        out.push_back(LapSamples{lap, {}});
    if (laps.empty())
        return out;

    // Equal start times still count as ordered. The samples then go to the last of the equal laps
    // and the earlier ones stay empty.
    const bool ordered = std::is_sorted(laps.begin(), laps.end(), [](const Lap& a, const Lap& b) { return a.startT < b.startT; });
    if (ordered) {
        // With start times in order, a sample belongs to the last lap that
        // starts at or before it.
        std::vector<qint64> starts;
        starts.reserve(laps.size());
        for (const Lap& lap : laps)
            starts.push_back(lap.startT);
        for (const Sample& sample : samples) {
            // With starts 0, 60 and 120, a sample at 60 finds 120 as the first later start, and
            // the lap before that, index 1, takes it.
            const auto after = std::upper_bound(starts.begin(), starts.end(), sample.t);
            if (after == starts.begin())
                continue; // before the first lap
            out[size_t(after - starts.begin()) - 1].samples.push_back(sample);
        }
        return out;
    }
    // Only a damaged recorder has laps out of order: test every lap's range.
    for (size_t i = 0; i < laps.size(); ++i) {
        // A lap ends where the next one in the list starts, and the last has no end. With starts
        // 0, 100 and 50, a sample at 60 lands in both the first and the third lap, and the second
        // stays empty.
        const qint64 from = laps[i].startT;
        const bool last = i + 1 == laps.size();
        for (const Sample& sample : samples)
            if (sample.t >= from && (last || sample.t < laps[i + 1].startT))
                out[i].samples.push_back(sample);
    }
    return out;
}

} // namespace Stats

namespace {

// The mean (rounded as Stats::mean rounds it) and largest of the values added.
class Tally {
public:
    void add(int value)
    {
        m_sum += value;
        ++m_count;
        // The first value replaces the initial 0, so the largest of purely negative values comes
        // out right.
        m_max = m_count == 1 ? value : std::max(m_max, value);
    }
    qint64 sum() const { return m_sum; }
    std::optional<int> mean() const
    {
        if (m_count == 0)
            return std::nullopt;
        return int(roundHalfAway(double(m_sum) / double(m_count)));
    }
    std::optional<int> max() const { return m_count == 0 ? std::nullopt : std::optional<int>(m_max); }

private:
    qint64 m_sum = 0;
    qint64 m_count = 0;
    int m_max = 0;
};

// A template because the samples come either from a plain vector or from a SampleList, each with
// its own iterator type.
template <typename Iterator>
SampleSummary summarise(Iterator first, Iterator last)
{
    SampleSummary s;
    Tally power;
    Tally heartRate;
    Tally cadence;
    // The rolling series of normalized power, kept per thread: a FIT file sums
    // up every lap and the whole ride, and a fresh list each time costs more
    // than the arithmetic.
    thread_local std::vector<int> series;
    // The list outlives the call, so values of the previous summary must go first. Clearing a
    // vector keeps its memory for reuse.
    series.clear();
    for (; first != last; ++first) {
        const Sample& sample = *first;
        // Counts samples, one per recorded second, not the time between the first and the last.
        ++s.seconds;
        if (sample.power)
            power.add(*sample.power);
        if (sample.hr)
            heartRate.add(*sample.hr);
        if (sample.cadence)
            cadence.add(*sample.cadence);
        // A second without power counts as 0 here but is left out of the average. For 200, none,
        // 200 the average is 200, while the series holds 200, 0, 200 and keeps its place in time.
        series.push_back(sample.power.value_or(0));
    }
    s.avgPower = power.mean();
    s.maxPower = power.max();
    // One watt held for one second is one joule, so the sum of the power values is the work.
    s.workJ = power.sum();
    s.normalizedPower = Stats::normalizedPower(series);
    s.avgHeartRate = heartRate.mean();
    s.maxHeartRate = heartRate.max();
    s.avgCadence = cadence.mean();
    s.maxCadence = cadence.max();
    return s;
}

} // namespace

SampleSummary::SampleSummary(const std::vector<Sample>& samples) : SampleSummary(summarise(samples.begin(), samples.end())) {}
SampleSummary::SampleSummary(const SampleList& samples) : SampleSummary(summarise(samples.begin(), samples.end())) {}
// Takes the samples from index "from" up to, but not including, "to".
SampleSummary::SampleSummary(const SampleList& samples, std::size_t from, std::size_t to)
    : SampleSummary(summarise(SampleList::const_iterator(&samples, from), SampleList::const_iterator(&samples, to)))
{
}

qint64 SampleSummary::kilojoules() const
{
    // Rounded to the nearest whole number, so 1500 J gives 2.
    return qint64(roundHalfAway(double(workJ) / 1000.0));
}

QJsonObject SampleSummary::toJson() const
{
    json::Writer w;
    w.set(QStringLiteral("seconds"), seconds)
        .setOptional(QStringLiteral("avgPower"), avgPower)
        .setOptional(QStringLiteral("maxPower"), maxPower)
        .setOptional(QStringLiteral("normalizedPower"), normalizedPower)
        .setOptional(QStringLiteral("avgHeartRate"), avgHeartRate)
        .setOptional(QStringLiteral("maxHeartRate"), maxHeartRate)
        .setOptional(QStringLiteral("avgCadence"), avgCadence)
        .setOptional(QStringLiteral("maxCadence"), maxCadence)
        .set(QStringLiteral("workJ"), workJ);
    return w.object();
}

SampleSummary SampleSummary::fromJson(const QJsonValue& value, const QString& path)
{
    const json::Reader r(value, path);
    SampleSummary s;
    // The sample count and the work must be present. The averages and maxima may be missing, as
    // toJson leaves out those without a value.
    s.seconds = r.integer(QStringLiteral("seconds"));
    s.avgPower = jsonbytes::optionalInt(r, QStringLiteral("avgPower"));
    s.maxPower = jsonbytes::optionalInt(r, QStringLiteral("maxPower"));
    s.normalizedPower = jsonbytes::optionalInt(r, QStringLiteral("normalizedPower"));
    s.avgHeartRate = jsonbytes::optionalInt(r, QStringLiteral("avgHeartRate"));
    s.maxHeartRate = jsonbytes::optionalInt(r, QStringLiteral("maxHeartRate"));
    s.avgCadence = jsonbytes::optionalInt(r, QStringLiteral("avgCadence"));
    s.maxCadence = jsonbytes::optionalInt(r, QStringLiteral("maxCadence"));
    s.workJ = r.integer(QStringLiteral("workJ"));
    return s;
}

// Works in three steps: collect the targeted work segments of each effort, mark the segments whose
// laps met their target, then count the efforts with nothing left unmet.
RideStats::RideStats(const RideRecorder& recorder)
    : summary(recorder.samples())
    , movingSeconds(recorder.movingSeconds())
    , elapsedSeconds(recorder.elapsed())
{
    const auto& segments = recorder.timeline().segments;
    const std::vector<std::optional<int>> efforts = recorder.timeline().efforts();
    // A lap's segment index comes from the recording and may lie outside the timeline. This check
    // also protects the access to segments further down.
    const auto effortOf = [&](qint64 index) -> std::optional<int> {
        if (index < 0 || index >= qint64(efforts.size()))
            return std::nullopt;
        return efforts[size_t(index)];
    };

    // Effort numbers start at 0, so the highest number plus one gives the size of the two lists.
    int effortCount = 0;
    for (const auto& effort : efforts)
        if (effort)
            effortCount = std::max(effortCount, *effort + 1);
    // Per effort: its targeted work segments, and those ridden on target.
    std::vector<std::vector<qint64>> required(static_cast<size_t>(effortCount));
    std::vector<std::vector<qint64>> hit(static_cast<size_t>(effortCount));

    for (size_t i = 0; i < segments.size(); ++i) {
        const auto& segment = segments[i];
        // One heart rate limit alone is no target; it takes both, or a power target.
        const bool targeted = segment.targetWatts || (segment.hrLow && segment.hrHigh);
        if (segment.isWork && targeted && efforts[i])
            required[size_t(*efforts[i])].push_back(qint64(i));
    }

    for (const Stats::LapSamples& lapSamples : Stats::lapSamples(recorder)) {
        if (!lapSamples.lap.segmentIndex)
            continue;
        const qint64 index = *lapSamples.lap.segmentIndex;
        const std::optional<int> effort = effortOf(index);
        if (!effort)
            continue;
        const auto& segment = segments[size_t(index)];
        // A lap is judged by its averages as a whole, not second by second.
        const SampleSummary s(lapSamples.samples);
        bool onTarget = false;
        // A heart rate range goes before a power target when there are both, and its limits count
        // as inside.
        if (segment.hrLow && segment.hrHigh) {
            onTarget = s.avgHeartRate && *segment.hrLow <= *s.avgHeartRate && *s.avgHeartRate <= *segment.hrHigh;
        } else if (lapSamples.lap.targetWatts) {
            // The target is the one stored with the lap, not the segment's. The tolerance is 5
            // percent but at least 5 W: a target of 250 accepts averages from 238 to 262, and 80
            // accepts 75 to 85.
            const double target = *lapSamples.lap.targetWatts;
            onTarget = s.avgPower && std::abs(double(*s.avgPower) - target) <= std::max(5.0, 0.05 * target);
        }
        auto& hits = hit[size_t(*effort)];
        // A segment ridden in several laps is entered once, and one lap on target is enough.
        // Duplicates would upset the size comparison below.
        if (onTarget && std::find(hits.begin(), hits.end(), index) == hits.end())
            hits.push_back(index);
    }

    for (size_t e = 0; e < required.size(); ++e) {
        // An effort without targeted work is left out of both counts.
        if (required[e].empty())
            continue;
        // An effort counts as a whole: with two targeted segments and one of them met, the total
        // rises by one and the on-target count does not.
        ++intervalsTotal;
        const auto& hits = hit[e];
        const bool allHit = std::all_of(required[e].begin(), required[e].end(), [&](qint64 index) {
            return std::find(hits.begin(), hits.end(), index) != hits.end();
        });
        // A hit outside the required set (only a damaged recorder makes one) also spoils equality.
        if (allHit && hits.size() == required[e].size())
            ++intervalsOnTarget;
    }
}

QJsonObject RideStats::toJson() const
{
    json::Writer w;
    w.set(QStringLiteral("summary"), summary.toJson())
        .set(QStringLiteral("movingSeconds"), movingSeconds)
        .set(QStringLiteral("elapsedSeconds"), elapsedSeconds)
        .set(QStringLiteral("intervalsOnTarget"), intervalsOnTarget)
        .set(QStringLiteral("intervalsTotal"), intervalsTotal);
    return w.object();
}

RideStats RideStats::fromJson(const QJsonValue& value, const QString& path)
{
    const json::Reader r(value, path);
    RideStats s;
    // The nested path lets an error inside the summary name its full position.
    s.summary = SampleSummary::fromJson(r.required(QStringLiteral("summary")), r.childPath(QStringLiteral("summary")));
    s.movingSeconds = r.integer(QStringLiteral("movingSeconds"));
    s.elapsedSeconds = r.integer(QStringLiteral("elapsedSeconds"));
    s.intervalsOnTarget = r.integer(QStringLiteral("intervalsOnTarget"));
    s.intervalsTotal = r.integer(QStringLiteral("intervalsTotal"));
    return s;
}

RideDoneHeadline rideDoneHeadline(bool discarded, bool saveFailed)
{
    // Discarding takes precedence, so a failed save is not reported for a ride that was discarded.
    if (discarded)
        return RideDoneHeadline::notSaved;
    return saveFailed ? RideDoneHeadline::saveFailed : RideDoneHeadline::saved;
}

} // namespace veltrano
