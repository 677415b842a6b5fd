#pragma once

// A ride's timeline: a flat list of segments, each with its length (none for an
// open segment that lasts until the rider skips it) and its targets resolved to
// watts, beats per minute and cadence guidance. Built once when a ride starts
// and carried unchanged inside the recorder and its checkpoints.
//
// Every rounding here is to the nearest integer with halves away from zero.

#include "base/JsonCodec.h"
#include "workout/Models.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace veltrano {

// An inclusive range of revolutions per minute.
struct RpmRange {
    qint64 low = 0;
    qint64 high = 0;

    bool contains(qint64 rpm) const { return rpm >= low && rpm <= high; }
    bool operator==(const RpmRange&) const = default;
};

struct Segment {
    QString label;
    std::optional<qint64> seconds;     // absent: open
    std::optional<qint64> lowW;
    std::optional<qint64> highW;
    std::optional<qint64> targetWatts; // the single ERG target
    std::optional<qint64> hrLow;
    std::optional<qint64> hrHigh;
    std::optional<QString> cue;
    bool isWork = false;
    bool hasCadenceGuidance = false;
    std::optional<double> intensity;   // fraction of FTP; built-in workouts only
    std::optional<bool> recovery;      // built as true or absent
    std::optional<bool> continuesEffort; // built as true or absent

    // The constructor of every built segment: `targetWatts` is the middle of the
    // band rounded to 5 W (timed segments with a band only), cadence guidance
    // comes from a cadence target or an rpm range in the cue, and the two flags
    // are kept as true or absent.
    static Segment make(QString label, std::optional<qint64> seconds, std::optional<qint64> lowW,
                        std::optional<qint64> highW, std::optional<qint64> hrLow, std::optional<qint64> hrHigh,
                        std::optional<QString> cue, bool isWork, bool hasCadenceTarget,
                        std::optional<double> intensity, bool recovery, bool continuesEffort);

    bool isOpen() const { return !seconds.has_value(); }
    bool isHeartRate() const { return hrLow.has_value() && hrHigh.has_value(); }
    bool isRecovery() const { return recovery.value_or(false); }
    std::optional<RpmRange> cadenceRange() const { return rpmRange(cue); }
    // The label without a trailing repeat counter: "Interval 3/8" -> "Interval".
    QString name() const;

    // The first "<digits> – <digits> rpm" in the text, ignoring case.
    static std::optional<RpmRange> rpmRange(const std::optional<QString>& text);

    // The form kept in the program's own files; reading takes every stored value
    // as it is, nothing is computed again.
    QJsonObject toJson() const;
    static Segment fromJson(const QJsonValue& value, const QString& path = QStringLiteral("$"));

    bool operator==(const Segment&) const = default;
};

// Where one elapsed second falls.
struct TimelinePosition {
    int index = 0;
    Segment segment;
    qint64 secondsIntoSegment = 0;
    std::optional<qint64> secondsLeft; // absent for an open segment
    std::optional<Segment> next;

    bool operator==(const TimelinePosition&) const = default;
};

struct WattBand {
    qint64 low = 0;
    qint64 high = 0;

    bool operator==(const WattBand&) const = default;
};

struct Timeline {
    std::vector<Segment> segments; // empty: a free ride

    // Sum of the segments' lengths; open segments count 0.
    qint64 totalSeconds() const;
    // One entry per segment: the index of the effort a work segment belongs to.
    std::vector<std::optional<int>> efforts() const;
    // The segment holding elapsed second `t`; an open segment holds every second
    // from its start on. Absent past the end and for a free ride.
    std::optional<TimelinePosition> position(qint64 t) const;

    // A service workout for an FTP: its `structure` when not empty, else `steps`.
    static Timeline fromWorkout(const WorkoutDetail& workout, std::optional<qint64> ftp);
    static std::vector<Segment> flatten(const std::vector<WorkoutStep>& steps, std::optional<qint64> ftp,
                                        const QString& suffix = {});
    static Segment segment(const WorkoutStep& step, std::optional<qint64> ftp, const QString& suffix = {});
    static std::optional<WattBand> wattBand(const WorkoutStep& step, std::optional<qint64> ftp);
    static QString displayName(const QString& stepType);
    static std::optional<qint64> seconds(const WorkoutStep& step);
    static qint64 roundTo5(double x);

    QJsonObject toJson() const;
    static Timeline fromJson(const QJsonValue& value, const QString& path = QStringLiteral("$"));

    bool operator==(const Timeline&) const = default;
};

// round(x) as a 64-bit integer; values beyond its range are clamped to it.
qint64 roundToInteger(double x);

} // namespace veltrano
