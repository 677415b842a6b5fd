/*
 * Builds the short record of a ride from its recorder and converts it to and from JSON. The
 * overload without a zone supplies the current one and hands over to the other, which turns away
 * rides that are too short and computes the day, statistics and bars. Since the day is stored as
 * text, a later change of time zone does not move a saved ride to another day.
 */
#include "ride/FinishedRide.h"

#include "base/JsonCodec.h"
#include "base/LocalCalendar.h"
#include "workout/PlanWindow.h"
#include "ride/RideRecorder.h"

#include <QJsonArray>

namespace veltrano {

std::optional<FinishedRide> FinishedRide::make(const RideRecorder& recorder, const QString& title,
                                               const std::optional<QString>& workoutID, std::optional<qint64> ftp,
                                               const std::optional<QString>& owner)
{
    return make(recorder, title, workoutID, ftp, owner, LocalCalendar::timeZone());
}

std::optional<FinishedRide> FinishedRide::make(const RideRecorder& recorder, const QString& title,
                                               const std::optional<QString>& workoutID, std::optional<qint64> ftp,
                                               const std::optional<QString>& owner, const QTimeZone& zone)
{
    // A ride of exactly the minimum is kept; only less moving time gives no record.
    if (recorder.movingSeconds() < RideRecorder::minimumMovingSeconds)
        return std::nullopt;
    // Filled by position in the header's field order. Several neighbours are texts or optional
    // texts, so swapped values could still compile.
    return FinishedRide{
        recorder.rideID(),
        owner,
        workoutID,
        title,
        recorder.startDate(),
        PlanWindow::around(recorder.startDate(), zone).today,
        ftp,
        RideStats(recorder),
        ProfileBar::ridden(recorder),
    };
}

bool FinishedRide::isToday(const QString& today, const std::optional<QString>& userID) const
{
    // Both ids must be present: a ride without an owner belongs to nobody, even when no user is
    // given.
    return today == day && userID && ownerID && *userID == *ownerID;
}

QJsonObject FinishedRide::toJson() const
{
    // The bars keep their order, which is their only position in the profile as written here.
    QJsonArray barArray;
    for (const ProfileBar& bar : bars)
        barArray.append(bar.toJson());
    json::Writer w;
    w.set(QStringLiteral("rideID"), rideID)
        .setOptional(QStringLiteral("ownerID"), ownerID)
        .setOptional(QStringLiteral("workoutID"), workoutID)
        .set(QStringLiteral("title"), title)
        .setDate(QStringLiteral("startDate"), startDate)
        .set(QStringLiteral("day"), day)
        .setOptional(QStringLiteral("ftp"), ftp)
        .set(QStringLiteral("stats"), stats.toJson())
        .set(QStringLiteral("bars"), barArray);
    return w.object();
}

QByteArray FinishedRide::toJsonBytes() const
{
    return json::compact(toJson());
}

FinishedRide FinishedRide::fromJson(const QJsonValue& value, const QString& path)
{
    const json::Reader r(value, path);
    // Also filled by position, so a new field needs its place here, in make and in the header,
    // besides its key in toJson.
    return FinishedRide{
        r.string(QStringLiteral("rideID")),
        r.optionalString(QStringLiteral("ownerID")),
        r.optionalString(QStringLiteral("workoutID")),
        r.string(QStringLiteral("title")),
        r.date(QStringLiteral("startDate")),
        r.string(QStringLiteral("day")),
        r.optionalInteger(QStringLiteral("ftp")),
        RideStats::fromJson(r.required(QStringLiteral("stats")), r.childPath(QStringLiteral("stats"))),
        r.list(QStringLiteral("bars"), [](const QJsonValue& bar, const QString& barPath) { return ProfileBar::fromJson(bar, barPath); }),
    };
}

Result<FinishedRide, QString> FinishedRide::decode(const QByteArray& bytes)
{
    // Paths in the reader start at "$" for the root, and nested values extend it, as with the
    // stats.
    return json::decode(bytes, [](const QJsonValue& root) { return fromJson(root, QStringLiteral("$")); });
}

} // namespace veltrano
