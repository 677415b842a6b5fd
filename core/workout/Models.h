#pragma once

// The coaching service's documents: workouts, the plan, thresholds and the
// session token. The program only reads them (see ServiceDecoder.h); it never
// writes them or keeps them on disk.

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace veltrano {

// A step target the service has already resolved to absolute values.
struct ResolvedTarget {
    QString kind; // "power" (W), "heart_rate" (bpm), "cadence" (rpm) or anything else
    double low = 0;
    double high = 0;

    bool operator==(const ResolvedTarget&) const = default;
};

// One step of a service workout. A "repeat" step is a group whose `steps` run
// `repeatCount` times; groups may hold groups.
struct WorkoutStep {
    QString stepType;
    QString durationType;
    std::optional<double> durationValue;
    std::optional<double> estimatedSeconds;
    std::optional<QString> targetType;
    std::optional<double> targetValueLow;
    std::optional<double> targetValueHigh;
    std::optional<QString> notes;
    std::optional<QString> zone;
    std::optional<qint64> repeatCount;
    std::optional<QString> displayTarget;
    std::optional<ResolvedTarget> target;
    std::optional<std::vector<WorkoutStep>> steps;

    bool operator==(const WorkoutStep&) const = default;
};

struct WorkoutDetail {
    QString id;
    QString name;
    QString sport;
    std::optional<QString> sessionType;
    std::optional<QString> description;
    std::optional<qint64> estimatedDurationSeconds;
    std::optional<std::vector<WorkoutStep>> steps;
    std::optional<std::vector<WorkoutStep>> structure;

    bool operator==(const WorkoutDetail&) const = default;
};

// One session of the training plan.
struct PlannedSession {
    QString id;
    QString name;
    QString sport;
    std::optional<QString> sessionType;
    QString scheduledDate;
    QString status;
    std::optional<qint64> durationMinutes;
    std::optional<qint64> targetTss;

    // The first ten characters of `scheduledDate` (characters as the rider
    // sees them); no parsing and no time-zone conversion.
    QString day() const;
    bool isBike() const { return sport == QLatin1String("bike"); }
    bool isFinished() const { return status == QLatin1String("completed") || status == QLatin1String("skipped"); }

    bool operator==(const PlannedSession&) const = default;
};

// The plan for a window of days; `workouts` keeps the plan order.
struct PlanCalendar {
    QString start;
    QString end;
    std::vector<PlannedSession> workouts;

    std::vector<PlannedSession> bikeSessions() const;
    // The first open ride of `today` in plan order that is not in `ridden`.
    std::optional<PlannedSession> defaultRide(const QString& today, const QSet<QString>& ridden = {}) const;
    // Today's rides whose status is exactly "completed", in plan order.
    std::vector<PlannedSession> completedRides(const QString& today) const;

    bool operator==(const PlanCalendar&) const = default;
};

struct Thresholds {
    std::optional<qint64> ftp;
    std::optional<qint64> autoFtp;
    std::optional<qint64> lthr;
    std::optional<qint64> autoLthr;

    // The set value when above 0, else the automatic one when above 0.
    std::optional<qint64> effectiveFTP() const;
    std::optional<qint64> effectiveLTHR() const;

    bool operator==(const Thresholds&) const = default;
};

struct AuthToken {
    QString token;

    bool operator==(const AuthToken&) const = default;
};

} // namespace veltrano
