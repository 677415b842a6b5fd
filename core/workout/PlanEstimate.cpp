#include "workout/PlanEstimate.h"

#include "base/Rounding.h"
#include "base/Saturating.h"

#include <cmath>
#include <limits>

namespace veltrano {

namespace {

// The per-second watts of a workout as runs of equal values.
struct Run {
    double watts;
    qint64 count;

    bool operator==(const Run&) const = default;
};

// Walks the seconds of a list of runs one by one.
class Cursor {
public:
    explicit Cursor(const std::vector<Run>& runs) : m_runs(runs) { skipEmpty(); }
    double value() const { return m_runs[m_run].watts; }
    void advance()
    {
        ++m_offset;
        skipEmpty();
    }

private:
    void skipEmpty()
    {
        while (m_run < m_runs.size() && m_offset >= m_runs[m_run].count) {
            ++m_run;
            m_offset = 0;
        }
    }
    const std::vector<Run>& m_runs;
    size_t m_run = 0;
    qint64 m_offset = 0;
};

double fourth(double x)
{
    return std::pow(x, 4.0);
}

// The fourth root of the mean fourth power of the rolling 30-second averages,
// over `n` seconds in all.
std::optional<double> rollingNormalizedPower(const std::vector<Run>& runs, qint64 n)
{
    if (n < 30)
        return std::nullopt;
    Cursor lead(runs);
    Cursor tail(runs);
    double sum = 0;
    for (int i = 0; i < 30; ++i) {
        sum += lead.value();
        lead.advance();
    }
    // Within a steady stretch the window's sum repeats; its fourth power is
    // worked out once and added second by second as before.
    double lastSum = sum;
    double lastTerm = fourth(sum / 30.0);
    double acc = lastTerm;
    for (qint64 j = 0; j + 30 < n; ++j) {
        sum = sum + lead.value() - tail.value();
        lead.advance();
        tail.advance();
        if (sum != lastSum) {
            lastSum = sum;
            lastTerm = fourth(sum / 30.0);
        }
        acc += lastTerm;
    }
    return std::pow(acc / double(n - 29), 0.25);
}

// The normalized power of the last few distinct run lists, per thread: the
// browser asks for the same workouts' estimates on every keystroke and paint,
// and the rolling average walks every second. The runs are the whole input, so
// an entry never goes stale.
std::optional<double> memoisedNormalizedPower(std::vector<Run> runs, qint64 n)
{
    struct Entry {
        std::vector<Run> runs;
        std::optional<double> np;
    };
    static constexpr size_t kEntries = 16;
    thread_local std::vector<Entry> entries;
    thread_local size_t next = 0;
    for (const Entry& entry : entries) {
        if (entry.runs == runs)
            return entry.np;
    }
    const std::optional<double> np = rollingNormalizedPower(runs, n);
    if (entries.size() < kEntries) {
        entries.push_back(Entry{std::move(runs), np});
    } else {
        entries[next] = Entry{std::move(runs), np};
        next = (next + 1) % kEntries;
    }
    return np;
}

} // namespace

std::optional<double> PlanEstimate::normalizedPowerOf(const std::vector<qint64>& values)
{
    std::vector<Run> runs;
    runs.reserve(values.size());
    for (qint64 v : values)
        runs.push_back(Run{double(v), 1});
    return rollingNormalizedPower(runs, qint64(values.size()));
}

std::optional<PlanEstimate> PlanEstimate::make(const std::vector<Segment>& segments, std::optional<qint64> ftp)
{
    if (!ftp || *ftp <= 0 || segments.empty())
        return std::nullopt;
    const double f = double(*ftp);

    std::vector<Run> runs;
    runs.reserve(segments.size());
    qint64 seconds = 0;
    double work = 0;
    for (const Segment& segment : segments) {
        if (!segment.seconds)
            return std::nullopt;
        double watts = 0;
        if (segment.targetWatts)
            watts = double(*segment.targetWatts);
        else if (segment.intensity)
            watts = double(saturatingMultiply(5, saturatingInteger(roundHalfEven(*segment.intensity * f / 5.0))));
        else
            return std::nullopt;
        const qint64 count = *segment.seconds;
        if (count <= 0)
            continue;
        if (count > kMaxSeconds - seconds)
            return std::nullopt;
        seconds += count;
        work += watts * double(count);
        runs.push_back(Run{watts, count});
    }

    const auto np = memoisedNormalizedPower(std::move(runs), seconds);
    if (!np)
        return std::nullopt;
    PlanEstimate estimate;
    estimate.seconds = seconds;
    estimate.normalizedPower = saturatingInteger(roundHalfAway(*np));
    estimate.intensityFactor = *np / f;
    estimate.tss = saturatingInteger(roundHalfEven(double(seconds) * *np * estimate.intensityFactor / (f * 3600.0) * 100.0));
    estimate.kilojoules = saturatingInteger(roundHalfEven(work / 1000.0));
    return estimate;
}

} // namespace veltrano
