#pragma once

#include "base/AppendOnlyList.h"
#include "base/Instant.h"
#include "ride/Lap.h"
#include "base/Result.h"
#include "ride/RideState.h"
#include "ride/Sample.h"
#include "ride/SensorReading.h"
#include "workout/Timeline.h"
#include "workout/Zones.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

namespace veltrano {

using SampleList = AppendOnlyList<Sample, 1024>;
using LapList = AppendOnlyList<Lap, 64>;

// The record of one ride as it happens: the timeline being ridden, the state,
// the elapsed and moving seconds, the position in the timeline, the intensity
// scale, one sample per recorded second and one lap per segment entered.
//
// A plain value: every operation leaves the value it is called on alone and
// returns the changed copy, which the owner stores back. Copies share the
// timeline, the samples and the laps, so a tick costs the same at any length of
// ride; `std::move(recorder).tick(...)` also skips the copy itself.
class RideRecorder {
public:
    static constexpr int autoPauseSeconds = 3;
    static constexpr int minimumMovingSeconds = 60;
    static constexpr int changeWarningSeconds = 10;

    // A new recorder: ready, nothing recorded, intensity 100 %.
    RideRecorder(QString rideID, Instant startDate, Timeline timeline);

    // Every field as stored, for a recorder read back from its JSON form (and
    // tests). Nothing is checked: the operations stay safe whatever the values.
    struct Fields {
        QString rideID;
        Instant startDate = 0;
        Timeline timeline;
        RideState state = RideState::ready();
        qint64 elapsed = 0;
        qint64 movingSeconds = 0;
        qint64 segmentIndex = 0;
        qint64 segmentElapsed = 0;
        qint64 intensityPercent = Erg::defaultIntensityPercent;
        SampleList samples;
        LapList laps;
        qint64 zeroStreak = 0;
    };
    explicit RideRecorder(Fields fields);

    // ---- fields
    const QString& rideID() const { return m_rideID; }
    Instant startDate() const { return m_startDate; }
    const Timeline& timeline() const { return *m_timeline; }
    const RideState& state() const { return m_state; }
    qint64 elapsed() const { return m_elapsed; }
    qint64 movingSeconds() const { return m_movingSeconds; }
    qint64 segmentIndex() const { return m_segmentIndex; }
    qint64 segmentElapsed() const { return m_segmentElapsed; }
    qint64 intensityPercent() const { return m_intensityPercent; }
    const SampleList& samples() const { return m_samples; }
    const LapList& laps() const { return m_laps; }
    qint64 zeroStreak() const { return m_zeroStreak; }

    // ---- operations: each returns the changed copy
    RideRecorder start() const&;
    RideRecorder start() &&;
    // One recorded second with a reading.
    RideRecorder tick(const SensorReading& reading) const&;
    RideRecorder tick(const SensorReading& reading) &&;
    // The clock-driven step: a reading and the current time. Does nothing until a
    // whole new second since the start has passed; skips over seconds missed.
    RideRecorder tick(const SensorReading& reading, Instant now) const&;
    RideRecorder tick(const SensorReading& reading, Instant now) &&;
    RideRecorder togglePause() const&;
    RideRecorder togglePause() &&;
    RideRecorder skipSegment() const&;
    RideRecorder skipSegment() &&;
    RideRecorder adjustIntensity(int steps) const&;
    RideRecorder adjustIntensity(int steps) &&;
    RideRecorder end() const&;
    RideRecorder end() &&;

    // ---- derived values
    std::optional<Segment> currentSegment() const;
    std::optional<Segment> nextSegment() const;
    const Segment* currentSegmentPointer() const;
    bool isFreeRide() const;
    // The current segment's watt target scaled by the intensity.
    std::optional<qint64> targetWatts() const;
    std::optional<qint64> targetWatts(const std::optional<Segment>& segment) const;
    std::optional<qint64> targetWatts(const Segment& segment) const;
    std::optional<qint64> secondsLeftInSegment() const;
    std::optional<qint64> secondsToGo() const;
    struct UpcomingChange {
        Segment next;
        qint64 inSeconds = 0;
        bool operator==(const UpcomingChange&) const = default;
    };
    std::optional<UpcomingChange> upcomingChange() const;
    std::optional<double> averagePower(qint64 lastSeconds) const;
    std::optional<double> averageHeartRate(qint64 lastSeconds) const;
    // How the rider stands against the current target: the heart-rate band
    // when the segment has one, else the scaled watt target.
    ErgStatus status() const;
    // The low-cadence warning for the last recorded second.
    bool isCadenceLow(std::optional<qint64> ftp) const;
    Instant nextTickDate(Instant after) const;
    bool isDiscardable() const { return m_movingSeconds < minimumMovingSeconds; }
    Instant endDate() const { return m_startDate + double(m_elapsed); }

    // ---- JSON form (inside the ride checkpoint)
    QJsonObject toJson() const;
    // The same JSON as compact bytes, with the samples written straight into
    // the output rather than through a JSON object each.
    QByteArray toJsonBytes() const;
    void appendJsonBytes(QByteArray& out) const;
    // About how many bytes toJsonBytes() gives, to reserve room for them.
    qsizetype estimatedJsonSize() const;
    // Throws json::DecodeError on a missing key, a wrong type or an unknown state.
    static RideRecorder fromJson(const QJsonValue& value, const QString& path);

    // The recorder alone as JSON bytes, and back.
    QByteArray checkpointData() const { return toJsonBytes(); }
    static Result<RideRecorder, QString> restore(const QByteArray& data);

    bool operator==(const RideRecorder& other) const;

private:
    void applyStart();
    void applyTick(const SensorReading& reading);
    void applyTick(const SensorReading& reading, Instant now);
    void applyTogglePause();
    void applySkipSegment();
    void applyAdjustIntensity(int steps);
    void applyEnd();

    qint64 segmentCount() const;
    bool hasSegment(qint64 index) const { return index >= 0 && index < segmentCount(); }
    const Segment& segment(qint64 index) const;
    void advance(qint64 nextT);
    void beginNextSegment(qint64 startT);
    void appendLap(qint64 startT);
    template <typename Pick>
    std::optional<double> averageOfLast(qint64 count, Pick pick) const;

    QString m_rideID;
    Instant m_startDate = 0;
    std::shared_ptr<const Timeline> m_timeline;
    RideState m_state = RideState::ready();
    qint64 m_elapsed = 0;
    qint64 m_movingSeconds = 0;
    qint64 m_segmentIndex = 0;
    qint64 m_segmentElapsed = 0;
    qint64 m_intensityPercent = Erg::defaultIntensityPercent;
    SampleList m_samples;
    LapList m_laps;
    qint64 m_zeroStreak = 0;
};

} // namespace veltrano
