#pragma once

// The thirteen ready-made workouts that need no service document. Their watts
// round halves to even (5 W steps), unlike the timelines of service workouts.

#include "workout/PlanEstimate.h"
#include "workout/Timeline.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace veltrano {

enum class WorkoutKind { endurance, threshold, vo2max, sprint, recovery, test };

inline constexpr std::array<WorkoutKind, 6> kAllWorkoutKinds{WorkoutKind::endurance, WorkoutKind::threshold,
                                                             WorkoutKind::vo2max,    WorkoutKind::sprint,
                                                             WorkoutKind::recovery,  WorkoutKind::test};
QString rawValue(WorkoutKind kind);
std::optional<WorkoutKind> workoutKindFromRawValue(const QString& text);

struct CatalogStep {
    qint64 seconds = 0;
    double intensity = 0; // fraction of FTP
    QString label;
    bool isWork = false;
    bool free = false;    // no watt target: ridden with ERG off
    qint64 plusWatts = 0; // on top of the FTP fraction
    bool continuesEffort = false;
    std::optional<QString> cue;

    qint64 watts(qint64 ftp) const;

    bool operator==(const CatalogStep&) const = default;
};

// The right-hand detail of a display row: a target, a rising target or a note.
struct CatalogRowDetail {
    enum class Kind { target, from, note };

    static CatalogRowDetail target(double fraction) { return {Kind::target, fraction, 0, {}}; }
    static CatalogRowDetail from(double fraction, qint64 plusWatts) { return {Kind::from, fraction, plusWatts, {}}; }
    static CatalogRowDetail note(QString text) { return {Kind::note, 0, 0, std::move(text)}; }

    Kind kind = Kind::target;
    double fraction = 0;  // target, from
    qint64 plusWatts = 0; // from
    QString text;         // note

    bool operator==(const CatalogRowDetail&) const = default;
};

// One line of a workout's structure as the browser lists it; not ridden.
struct CatalogRow {
    QString duration;
    QString label;
    std::optional<double> intensity;
    CatalogRowDetail detail;

    bool operator==(const CatalogRow&) const = default;
};

struct CatalogWorkout {
    QString id;
    QString name;
    WorkoutKind kind = WorkoutKind::endurance;
    QString summary;
    QString blurb;
    std::vector<CatalogStep> steps;
    std::vector<CatalogRow> rows;

    qint64 seconds() const;
    qint64 minutes() const;
    // One segment per step; without an FTP of at least 1 the segments carry
    // intensities but no watts.
    Timeline timeline(std::optional<qint64> ftp) const;
    // At the FTP when above 0, else at the reference FTP.
    std::optional<PlanEstimate> estimate(std::optional<qint64> ftp) const;

    bool operator==(const CatalogWorkout&) const = default;
};

namespace WorkoutCatalog {

inline constexpr qint64 referenceFTP = 250;

// The thirteen workouts, built once.
const std::vector<CatalogWorkout>& all();
// 5 x rint(ftp x fraction / 5), halves to even.
qint64 watts(double fraction, qint64 ftp);
// The first workout whose id equals `id` exactly.
std::optional<CatalogWorkout> workout(const QString& id);

} // namespace WorkoutCatalog

} // namespace veltrano
