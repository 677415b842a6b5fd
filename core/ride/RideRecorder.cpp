/*
 * Advances a ride one second at a time and writes it to and from JSON. The public operations come
 * in pairs, one working on a copy and one in place, and both go through the same private apply
 * step. A clock tick first settles how many whole seconds have passed, then hands over to the
 * plain tick, which handles pauses, records a sample and moves the timeline on; entering a segment
 * adds a lap. Elapsed time runs on through pauses, while samples, moving time and segment time do
 * not. A ride must be started before ticks count, and once finished it ignores them.
 */
#include "ride/RideRecorder.h"

#include "base/JsonBytes.h"
#include "base/JsonCodec.h"
#include "base/Saturating.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrano {

namespace {

// Whole seconds from `from` to `to`, rounded down (up when `roundUp`), held
// within the range of qint64 so that no date, however odd, overflows a counter.
std::optional<qint64> wholeSeconds(double seconds, bool roundUp)
{
    // NaN has to be caught here: std::clamp would let it through, and converting it to an integer
    // is undefined. Infinities need no such case, as the clamp below brings them to the limit.
    if (std::isnan(seconds))
        return std::nullopt;
    const double whole = roundUp ? std::ceil(seconds) : std::floor(seconds);
    constexpr double limit = 4.0e18; // well inside qint64, far beyond any ride
    return qint64(std::clamp(whole, -limit, limit));
}

} // namespace

// The timeline goes behind a shared pointer to const, so every copy made by an operation refers to
// the same one and none can alter it.
RideRecorder::RideRecorder(QString rideID, Instant startDate, Timeline timeline)
    : m_rideID(std::move(rideID))
    , m_startDate(startDate)
    , m_timeline(std::make_shared<const Timeline>(std::move(timeline)))
{
}

RideRecorder::RideRecorder(Fields fields)
    : m_rideID(std::move(fields.rideID))
    , m_startDate(fields.startDate)
    , m_timeline(std::make_shared<const Timeline>(std::move(fields.timeline)))
    , m_state(fields.state)
    , m_elapsed(fields.elapsed)
    , m_movingSeconds(fields.movingSeconds)
    , m_segmentIndex(fields.segmentIndex)
    , m_segmentElapsed(fields.segmentElapsed)
    , m_intensityPercent(fields.intensityPercent)
    , m_samples(std::move(fields.samples))
    , m_laps(std::move(fields.laps))
    , m_zeroStreak(fields.zeroStreak)
{
}

// ---- operations

RideRecorder RideRecorder::start() const&
{
    RideRecorder copy = *this;
    copy.applyStart();
    return copy;
}

// The in-place form for an expiring recorder. It returns a new value moved out of this one, so the
// caller must store the result: the recorder it was called on is left moved-from.
RideRecorder RideRecorder::start() &&
{
    applyStart();
    return std::move(*this);
}

RideRecorder RideRecorder::tick(const SensorReading& reading) const&
{
    RideRecorder copy = *this;
    copy.applyTick(reading);
    return copy;
}

RideRecorder RideRecorder::tick(const SensorReading& reading) &&
{
    applyTick(reading);
    return std::move(*this);
}

RideRecorder RideRecorder::tick(const SensorReading& reading, Instant now) const&
{
    RideRecorder copy = *this;
    copy.applyTick(reading, now);
    return copy;
}

RideRecorder RideRecorder::tick(const SensorReading& reading, Instant now) &&
{
    applyTick(reading, now);
    return std::move(*this);
}

RideRecorder RideRecorder::togglePause() const&
{
    RideRecorder copy = *this;
    copy.applyTogglePause();
    return copy;
}

RideRecorder RideRecorder::togglePause() &&
{
    applyTogglePause();
    return std::move(*this);
}

RideRecorder RideRecorder::skipSegment() const&
{
    RideRecorder copy = *this;
    copy.applySkipSegment();
    return copy;
}

RideRecorder RideRecorder::skipSegment() &&
{
    applySkipSegment();
    return std::move(*this);
}

RideRecorder RideRecorder::adjustIntensity(int steps) const&
{
    RideRecorder copy = *this;
    copy.applyAdjustIntensity(steps);
    return copy;
}

RideRecorder RideRecorder::adjustIntensity(int steps) &&
{
    applyAdjustIntensity(steps);
    return std::move(*this);
}

RideRecorder RideRecorder::end() const&
{
    RideRecorder copy = *this;
    copy.applyEnd();
    return copy;
}

RideRecorder RideRecorder::end() &&
{
    applyEnd();
    return std::move(*this);
}

void RideRecorder::applyStart()
{
    // Only a ready recorder starts, so a second start cannot wipe the laps of a ride under way.
    if (!m_state.isReady())
        return;
    m_state = RideState::riding();
    m_laps = LapList();
    // The first lap opens at second 0. On a free ride there is no segment to refer to, so the lap
    // carries neither a segment index nor a target.
    appendLap(0);
}

void RideRecorder::applyTick(const SensorReading& reading)
{
    if (!m_state.isActive())
        return;
    // Counters saturate rather than overflow: only a damaged file could bring
    // them near the limit.
    const qint64 t = m_elapsed;
    // Elapsed time advances before the pause checks, so a paused second still counts as elapsed.
    // The sample uses the old value `t`: the first second of a ride is recorded at 0 and leaves
    // the counter at 1.
    m_elapsed = saturatingAdd(t, 1);

    if (m_state.isPaused(PauseReason::manual))
        return;
    if (m_state.isPaused(PauseReason::automatic)) {
        // Only turning pedals end an automatic pause; power without cadence, or a missing cadence,
        // does not. The second that resumes the ride falls through and is recorded like any other.
        if (!(reading.cadence && *reading.cadence > 0))
            return;
        m_state = RideState::riding();
    }

    // Both readings must be present and zero. A missing value compares unequal to 0, so a sensor
    // dropout clears the streak instead of pausing the ride.
    if (reading.power == 0 && reading.cadence == 0) {
        m_zeroStreak = saturatingAdd(m_zeroStreak, 1);
        // With a limit of 3, the first two zero seconds are recorded as samples and the third
        // pauses the ride without one. It therefore adds nothing to moving time or to the segment.
        if (m_zeroStreak >= autoPauseSeconds) {
            m_state = RideState::paused(PauseReason::automatic);
            m_zeroStreak = 0;
            return;
        }
    } else {
        m_zeroStreak = 0;
    }

    m_samples.push_back(Sample{t, reading.power, reading.cadence, reading.heartRate});
    m_movingSeconds = saturatingAdd(m_movingSeconds, 1);
    // A segment that ends with this second hands over at the following one, so the next lap starts
    // at t + 1. A 60-second first segment ridden without a break ends on the sample at 59, and the
    // next lap starts at 60.
    advance(saturatingAdd(t, 1));
}

void RideRecorder::applyTick(const SensorReading& reading, Instant now)
{
    if (!m_state.isActive())
        return;
    // Rounded down, so a second is recorded only once it has passed in full. At 15.4 seconds after
    // the start, x is 15.
    const std::optional<qint64> x = wholeSeconds(now - m_startDate, false);
    // Covers a timer that fires early or twice within a second, and a clock set back: elapsed time
    // never decreases.
    if (!x || m_elapsed >= *x)
        return;
    if (saturatingAdd(m_elapsed, 1) < *x) {
        // The timer fell behind: the seconds in between are skipped over.
        m_elapsed = *x - 1;
        // Zero seconds on either side of a gap are not consecutive, so they must not add up to an
        // automatic pause.
        m_zeroStreak = 0;
    }
    applyTick(reading);
}

void RideRecorder::applyTogglePause()
{
    if (m_state.isRiding()) {
        // A manual pause ends only by toggling again, as the tick returns early for it whatever
        // the sensors say. Toggling also resumes an automatic pause.
        m_state = RideState::paused(PauseReason::manual);
    } else if (m_state.isPaused()) {
        m_state = RideState::riding();
        // A fresh streak gives the rider the full number of zero seconds before the automatic
        // pause can set in again.
        m_zeroStreak = 0;
    }
}

void RideRecorder::applySkipSegment()
{
    // Skipping also works while paused, and the pause stays in force unless the last segment was
    // skipped, which finishes the ride. On a free ride the segment count is 0, so this does
    // nothing.
    if (!m_state.isActive() || m_segmentIndex >= segmentCount())
        return;
    beginNextSegment(m_elapsed);
}

void RideRecorder::applyAdjustIntensity(int steps)
{
    // The sum is made in 64 bits and saturates, then is clamped to the range the rider can set.
    // The state is not looked at, so intensity can be changed before the start or during a pause.
    // Laps already added keep the target they were given.
    const qint64 wanted = saturatingAdd(m_intensityPercent, steps);
    m_intensityPercent = Erg::intensityRange.clamp(wanted);
}

void RideRecorder::applyEnd()
{
    // Unconditional: it finishes the ride from any state, and calling it again changes nothing.
    m_state = RideState::finished();
}

// ---- timeline steps

qint64 RideRecorder::segmentCount() const
{
    return qint64(m_timeline->segments.size());
}

const Segment& RideRecorder::segment(qint64 index) const
{
    // Unchecked access; callers test the index with hasSegment or against segmentCount first.
    return m_timeline->segments[size_t(index)];
}

void RideRecorder::advance(qint64 nextT)
{
    // On a free ride the segment clock stays where it is, since there is no segment to time.
    if (!hasSegment(m_segmentIndex))
        return;
    m_segmentElapsed = saturatingAdd(m_segmentElapsed, 1);
    const Segment& current = segment(m_segmentIndex);
    // A segment without a length never ends by itself; only a skip leaves it.
    if (current.seconds && m_segmentElapsed >= *current.seconds)
        beginNextSegment(nextT);
}

void RideRecorder::beginNextSegment(qint64 startT)
{
    m_segmentIndex = saturatingAdd(m_segmentIndex, 1);
    m_segmentElapsed = 0;
    // Past the last segment the ride finishes without a further lap. The index then equals the
    // segment count, so the current segment and its target become absent.
    if (m_segmentIndex >= segmentCount()) {
        m_state = RideState::finished();
        return;
    }
    appendLap(startT);
}

void RideRecorder::appendLap(qint64 startT)
{
    Lap lap;
    lap.startT = startT;
    if (hasSegment(m_segmentIndex)) {
        lap.segmentIndex = m_segmentIndex;
        // The target is fixed at the intensity in force when the segment is entered.
        lap.targetWatts = targetWatts(segment(m_segmentIndex));
    }
    m_laps.push_back(lap);
}

// ---- derived values

const Segment* RideRecorder::currentSegmentPointer() const
{
    // Points into the shared timeline, so it stays valid only while some recorder still holds that
    // timeline. currentSegment() gives an independent copy instead.
    return hasSegment(m_segmentIndex) ? &segment(m_segmentIndex) : nullptr;
}

std::optional<Segment> RideRecorder::currentSegment() const
{
    if (const Segment* current = currentSegmentPointer())
        return *current;
    return std::nullopt;
}

std::optional<Segment> RideRecorder::nextSegment() const
{
    // The limit is tested first so that adding 1 cannot overflow on an index read from a file.
    if (m_segmentIndex < std::numeric_limits<qint64>::max() && hasSegment(m_segmentIndex + 1))
        return segment(m_segmentIndex + 1);
    return std::nullopt;
}

bool RideRecorder::isFreeRide() const
{
    return m_timeline->segments.empty();
}

std::optional<qint64> RideRecorder::targetWatts() const
{
    const Segment* current = currentSegmentPointer();
    return current ? targetWatts(*current) : std::nullopt;
}

std::optional<qint64> RideRecorder::targetWatts(const std::optional<Segment>& segment) const
{
    if (!segment)
        return std::nullopt;
    return targetWatts(*segment);
}

std::optional<qint64> RideRecorder::targetWatts(const Segment& segment) const
{
    // A recorder read from a damaged file may hold any intensity; the scale
    // applied never leaves the range the rider can set.
    return Erg::target(segment.targetWatts, Erg::intensityRange.clamp(m_intensityPercent));
}

std::optional<qint64> RideRecorder::secondsLeftInSegment() const
{
    const Segment* current = currentSegmentPointer();
    if (!current || !current->seconds)
        return std::nullopt;
    return saturatingSubtract(*current->seconds, m_segmentElapsed);
}

std::optional<qint64> RideRecorder::secondsToGo() const
{
    if (!hasSegment(m_segmentIndex))
        return std::nullopt;
    qint64 total = 0;
    for (qint64 i = m_segmentIndex; i < segmentCount(); ++i) {
        const Segment& s = segment(i);
        // One segment of open length, now or later, makes the remaining time unknowable, so there
        // is no partial sum.
        if (!s.seconds)
            return std::nullopt;
        total = saturatingAdd(total, *s.seconds);
    }
    // The sum holds the current segment in full, so the part already ridden comes off at the end.
    // With 120 seconds done of a 300-second segment and 600 seconds to follow, 780 remain.
    return std::max<qint64>(0, saturatingSubtract(total, m_segmentElapsed));
}

std::optional<RideRecorder::UpcomingChange> RideRecorder::upcomingChange() const
{
    const std::optional<qint64> left = secondsLeftInSegment();
    // The warning begins with exactly 10 seconds left. The last segment gives none, as there is
    // nothing to change to.
    if (!left || *left > changeWarningSeconds)
        return std::nullopt;
    std::optional<Segment> next = nextSegment();
    if (!next)
        return std::nullopt;
    return UpcomingChange{std::move(*next), *left};
}

template <typename Pick>
std::optional<double> RideRecorder::averageOfLast(qint64 count, Pick pick) const
{
    // At most the samples there are, and none for a zero or negative count, so the start index
    // below cannot wrap around. The count is of samples, not clock seconds: a pause leaves none,
    // so the average reaches back across it.
    const size_t n = std::min<size_t>(size_t(std::max<qint64>(0, count)), m_samples.size());
    qint64 sum = 0;
    qint64 present = 0;
    for (size_t i = m_samples.size() - n; i < m_samples.size(); ++i) {
        if (const std::optional<int> value = pick(m_samples[i])) {
            sum += *value;
            ++present;
        }
    }
    // Missing values are left out of the divisor as well as the sum: 200, none and 220 average
    // 210. With no value at all the result is absent rather than 0.
    if (present == 0)
        return std::nullopt;
    return double(sum) / double(present);
}

std::optional<double> RideRecorder::averagePower(qint64 lastSeconds) const
{
    return averageOfLast(lastSeconds, [](const Sample& s) { return s.power; });
}

std::optional<double> RideRecorder::averageHeartRate(qint64 lastSeconds) const
{
    return averageOfLast(lastSeconds, [](const Sample& s) { return s.hr; });
}

ErgStatus RideRecorder::status() const
{
    const Segment* current = currentSegmentPointer();
    // The heart-rate band applies only when both its limits are set, and then takes precedence
    // over watts. Either way the last 3 samples are averaged, which steadies the status against
    // single readings.
    if (current && current->hrLow && current->hrHigh)
        return Erg::status(averageHeartRate(3), *current->hrLow, *current->hrHigh);
    return Erg::status(averagePower(3), targetWatts());
}

bool RideRecorder::isCadenceLow(std::optional<qint64> ftp) const
{
    std::optional<qint64> cadence;
    if (!m_samples.empty() && m_samples.back().cadence)
        cadence = *m_samples.back().cadence;
    return Erg::isCadenceLow(cadence, targetWatts(), ftp, currentSegmentPointer());
}

Instant RideRecorder::nextTickDate(Instant after) const
{
    const qint64 next = saturatingAdd(m_elapsed, 1);
    // The next whole second still to be recorded, or the first one not before `after` if that is
    // later. With 10 elapsed, 10.2 seconds after the start gives 11, and 15.4 gives 16. Rounding
    // up matches the rounding down in the clock tick, which finds a full new second at that time.
    // A date that is not a number falls back to the next second.
    const qint64 due = std::max(next, wholeSeconds(after - m_startDate, true).value_or(next));
    return m_startDate + double(due);
}

// ---- JSON

namespace {
// The member names are shared by writing and reading; changing one makes checkpoints already
// stored unreadable.
const QString kRideID = QStringLiteral("rideID");
const QString kStartDate = QStringLiteral("startDate");
const QString kTimeline = QStringLiteral("timeline");
const QString kState = QStringLiteral("state");
const QString kElapsed = QStringLiteral("elapsed");
const QString kMovingSeconds = QStringLiteral("movingSeconds");
const QString kSegmentIndex = QStringLiteral("segmentIndex");
const QString kSegmentElapsed = QStringLiteral("segmentElapsed");
const QString kIntensityPercent = QStringLiteral("intensityPercent");
const QString kSamples = QStringLiteral("samples");
const QString kLaps = QStringLiteral("laps");
const QString kZeroStreak = QStringLiteral("zeroStreak");
} // namespace

namespace {
// Holds all but the samples, so that toJson and appendJsonBytes share one list of members and
// differ only in how they add the samples.
json::Writer writerWithoutSamples(const RideRecorder& r)
{
    QJsonArray laps;
    for (const Lap& lap : r.laps())
        laps.append(lap.toJson());
    json::Writer w;
    w.set(kRideID, r.rideID())
        .setDate(kStartDate, r.startDate())
        .set(kTimeline, r.timeline().toJson())
        .set(kState, r.state().toJson())
        .set(kElapsed, r.elapsed())
        .set(kMovingSeconds, r.movingSeconds())
        .set(kSegmentIndex, r.segmentIndex())
        .set(kSegmentElapsed, r.segmentElapsed())
        .set(kIntensityPercent, r.intensityPercent())
        .set(kLaps, laps)
        .set(kZeroStreak, r.zeroStreak());
    return w;
}
} // namespace

QJsonObject RideRecorder::toJson() const
{
    QJsonArray samples;
    for (const Sample& sample : m_samples)
        samples.append(sample.toJson());
    json::Writer w = writerWithoutSamples(*this);
    w.set(kSamples, samples);
    return w.object();
}

qsizetype RideRecorder::estimatedJsonSize() const
{
    // Rough sizes per sample, lap and segment plus a fixed part: an hour of samples with 10 laps
    // and 10 segments gives 175872. It only sets the room reserved, so a wrong guess costs a
    // reallocation or some memory, not correctness.
    return qsizetype(m_samples.size()) * 48 + qsizetype(m_laps.size()) * 56 + qsizetype(segmentCount()) * 200 + 512;
}

QByteArray RideRecorder::toJsonBytes() const
{
    QByteArray out;
    out.reserve(estimatedJsonSize());
    appendJsonBytes(out);
    return out;
}

void RideRecorder::appendJsonBytes(QByteArray& out) const
{
    // Leaves the object open at the samples member, which makes the samples its last one. The
    // closing bracket and brace below complete it, so nothing may be written after them.
    jsonbytes::appendObjectUpToMember(out, writerWithoutSamples(*this).object(), kSamples);
    out.append('[');
    bool first = true;
    for (const Sample& sample : m_samples) {
        if (!first)
            out.append(',');
        first = false;
        sample.appendJson(out);
    }
    out.append("]}");
}

RideRecorder RideRecorder::fromJson(const QJsonValue& value, const QString& path)
{
    const json::Reader r(value, path);
    Fields f;
    f.rideID = r.string(kRideID);
    f.startDate = r.date(kStartDate);
    f.timeline = Timeline::fromJson(r.required(kTimeline), r.childPath(kTimeline));
    f.state = RideState::fromJson(r.required(kState), r.childPath(kState));
    f.elapsed = r.integer(kElapsed);
    f.movingSeconds = r.integer(kMovingSeconds);
    f.segmentIndex = r.integer(kSegmentIndex);
    f.segmentElapsed = r.integer(kSegmentElapsed);
    f.intensityPercent = r.integer(kIntensityPercent);
    const QJsonArray samples = r.array(kSamples);
    const QString samplesPath = r.childPath(kSamples);
    for (qsizetype i = 0; i < samples.size(); ++i) {
        // A long ride has thousands of samples: name the element only when it fails.
        try {
            f.samples.push_back(Sample::fromJson(samples.at(i), samplesPath));
        } catch (json::DecodeError& error) {
            // The samples are decoded under the array's own path, and the index is inserted right
            // after it on failure. This relies on the error message beginning with that path. The
            // bare rethrow passes on the same, now amended, error.
            error.message.insert(samplesPath.size(), QLatin1Char('[') + QString::number(i) + QLatin1Char(']'));
            throw;
        }
    }
    const QJsonArray laps = r.array(kLaps);
    const QString lapsPath = r.childPath(kLaps);
    for (qsizetype i = 0; i < laps.size(); ++i)
        f.laps.push_back(Lap::fromJson(laps.at(i), lapsPath + QLatin1Char('[') + QString::number(i) + QLatin1Char(']')));
    f.zeroStreak = r.integer(kZeroStreak);
    return RideRecorder(std::move(f));
}

Result<RideRecorder, QString> RideRecorder::restore(const QByteArray& data)
{
    return json::decode(data, [](const QJsonValue& root) { return fromJson(root, QStringLiteral("$")); });
}

bool RideRecorder::operator==(const RideRecorder& other) const
{
    // Copies share one timeline, so comparing the pointers first usually spares comparing every
    // segment. Separately built recorders, such as a restored one, are compared by content.
    return m_rideID == other.m_rideID && m_startDate == other.m_startDate
        && (m_timeline == other.m_timeline || *m_timeline == *other.m_timeline) && m_state == other.m_state
        && m_elapsed == other.m_elapsed && m_movingSeconds == other.m_movingSeconds
        && m_segmentIndex == other.m_segmentIndex && m_segmentElapsed == other.m_segmentElapsed
        && m_intensityPercent == other.m_intensityPercent && m_samples == other.m_samples && m_laps == other.m_laps
        && m_zeroStreak == other.m_zeroStreak;
}

} // namespace veltrano
