#pragma once

#include "base/Instant.h"
#include "workout/ProfileBar.h"
#include "base/Result.h"
#include "ride/Stats.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace veltrano {

class RideRecorder;

// The short record of a finished ride kept for the rest of the day and saved
// as "last-ride.json".
struct FinishedRide {
    QString rideID;
    std::optional<QString> ownerID;
    std::optional<QString> workoutID;
    QString title;
    Instant startDate = 0;
    QString day; // "yyyy-MM-dd" of startDate in the rider's calendar
    std::optional<qint64> ftp;
    RideStats stats;
    std::vector<ProfileBar> bars;

    bool operator==(const FinishedRide&) const = default;

    // The record of a ride, its day taken in `zone` (the plan day of its start);
    // absent for a ride under a minute of moving time, which is not kept.
    static std::optional<FinishedRide> make(const RideRecorder& recorder, const QString& title,
                                            const std::optional<QString>& workoutID, std::optional<qint64> ftp,
                                            const std::optional<QString>& owner, const QTimeZone& zone);
    // The same in the rider's current time zone.
    static std::optional<FinishedRide> make(const RideRecorder& recorder, const QString& title,
                                            const std::optional<QString>& workoutID, std::optional<qint64> ftp,
                                            const std::optional<QString>& owner);

    // Whether this is the given rider's ride of the given day.
    bool isToday(const QString& day, const std::optional<QString>& userID) const;

    QJsonObject toJson() const;
    QByteArray toJsonBytes() const;
    static FinishedRide fromJson(const QJsonValue& value, const QString& path);
    static Result<FinishedRide, QString> decode(const QByteArray& bytes);
};

} // namespace veltrano
