/*
 * Turns a planned session, a catalog workout or a finished ride's counts into a card's icon, its
 * lines of text or the choice of what it shows. No function keeps state, so they can be called in
 * any order.
 */
#include "screens/RideCards.h"

#include "base/Rounding.h"
#include "base/Text.h"
#include "screens/Formats.h"
#include "screens/WorkoutPick.h"

namespace veltrano {

CardIcon WorkoutCard::icon(const PlannedSession& session)
{
    if (RideIcon::isHard(session))
        return {QStringLiteral("flame.fill"), Theme::Color::orange};
    // A session without a type reads as an empty string and falls through to the wind.
    // Lower-casing first lets "Recovery" and "Active recovery" both match.
    if (session.sessionType.value_or(QString()).toLower().contains(QLatin1String("recover")))
        return {QStringLiteral("moon.fill"), Theme::Color::cyan};
    return {QStringLiteral("wind"), Theme::Color::green};
}

QString WorkoutCard::subtitle(const WorkoutDetail& workout, const PlannedSession& session)
{
    QStringList parts;
    if (workout.estimatedDurationSeconds)
        parts << Formats::duration(*workout.estimatedDurationSeconds / 60);
    else if (session.durationMinutes)
        parts << Formats::duration(*session.durationMinutes);
    parts << text("Bike") << text("from your plan");
    return parts.join(Formats::separator());
}

QString CatalogCard::subtitle(const CatalogWorkout& workout)
{
    // Dividing by 60.0 keeps the fraction for the rounding: 5430 seconds are 90.5 minutes, shown
    // as 91.
    const qint64 minutes = qint64(roundHalfAway(double(workout.seconds()) / 60.0));
    return QStringList{text("%1 min", minutes), text("Bike"), text("ready-made")}.join(Formats::separator());
}

QStringList CatalogCard::rows(const CatalogWorkout& workout, std::optional<qint64> ftp)
{
    QStringList out;
    for (const CatalogRow& row : workout.rows) {
        out << QStringList{Formats::lookedUp(row.duration), Formats::lookedUp(row.label), WorkoutText::target(row, ftp)}
                   .join(QStringLiteral("  "));
    }
    return out;
}

FinishedRideCard::Detail FinishedRideCard::detail(qint64 intervalsTotal, bool hasBars)
{
    // Intervals win even when there are bars; `hasBars` counts only for a total below 1.
    if (intervalsTotal >= 1)
        return Detail::intervals;
    return hasBars ? Detail::profile : Detail::nothing;
}

} // namespace veltrano
