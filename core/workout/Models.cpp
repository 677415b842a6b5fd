/*
 * Selects sessions from the plan by sport, day and status, and picks which threshold values apply.
 * Days are compared as plain text, so `today` must have the same form as the text that day() cuts
 * from the scheduled date.
 */
#include "workout/Models.h"

#include <QTextBoundaryFinder>

namespace veltrano {

QString PlannedSession::day() const
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, scheduledDate);
    int characters = 0;
    while (characters < 10) {
        // The text ended before ten characters were counted, so it is returned whole.
        if (finder.toNextBoundary() < 0)
            return scheduledDate;
        ++characters;
    }
    // The position counts UTF-16 units, as left() does, so a character made of several units is
    // not cut.
    return scheduledDate.left(finder.position());
}

std::vector<PlannedSession> PlanCalendar::bikeSessions() const
{
    std::vector<PlannedSession> out;
    for (const PlannedSession& session : workouts) {
        if (session.isBike())
            out.push_back(session);
    }
    return out;
}

std::optional<PlannedSession> PlanCalendar::defaultRide(const QString& today, const QSet<QString>& ridden) const
{
    for (const PlannedSession& session : workouts) {
        if (session.isBike() && session.day() == today && !session.isFinished() && !ridden.contains(session.id))
            return session;
    }
    return std::nullopt;
}

std::vector<PlannedSession> PlanCalendar::completedRides(const QString& today) const
{
    std::vector<PlannedSession> out;
    for (const PlannedSession& session : workouts) {
        if (session.isBike() && session.day() == today && session.status == QLatin1String("completed"))
            out.push_back(session);
    }
    return out;
}

namespace {
// Zero and negative values count as unset: 0 with an automatic 240 gives 240.
std::optional<qint64> firstSet(std::optional<qint64> set, std::optional<qint64> automatic)
{
    if (set && *set > 0)
        return set;
    if (automatic && *automatic > 0)
        return automatic;
    return std::nullopt;
}
} // namespace

std::optional<qint64> Thresholds::effectiveFTP() const { return firstSet(ftp, autoFtp); }
std::optional<qint64> Thresholds::effectiveLTHR() const { return firstSet(lthr, autoLthr); }

} // namespace veltrano
