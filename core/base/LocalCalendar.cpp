/*
 * Turns instants into the rider's local dates, day texts and day boundaries, and back. The
 * conversions take their zone from timeZone(), which prefers the process-wide override and
 * otherwise asks Qt for the system zone on each call; no zone is kept here.
 */
#include "base/LocalCalendar.h"

#include <QRegularExpression>

namespace veltrano {

namespace {
std::optional<QTimeZone>& overridden()
{
    static std::optional<QTimeZone> zone;
    return zone;
}
} // namespace

QTimeZone LocalCalendar::timeZone()
{
    if (overridden())
        return *overridden();
    return QTimeZone::systemTimeZone();
}

void LocalCalendar::overrideTimeZone(std::optional<QTimeZone> zone)
{
    overridden() = std::move(zone);
}

QDateTime LocalCalendar::localDateTime(Instant instant)
{
    return dateTimeFromInstant(instant).toTimeZone(timeZone());
}

QDate LocalCalendar::localDate(Instant instant)
{
    return localDateTime(instant).date();
}

QString LocalCalendar::dayText(const QDate& date)
{
    return QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
}

QString LocalCalendar::dayText(Instant instant)
{
    return dayText(localDate(instant));
}

std::optional<QDate> LocalCalendar::dateFromDayText(const QString& text)
{
    // The pattern insists on zero-padded digits; fromString below then rejects days that don't
    // exist, so "2023-02-30" passes here and still gives nullopt.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

Instant LocalCalendar::startOfDay(Instant instant)
{
    return instantFromDateTime(localDate(instant).startOfDay(timeZone()));
}

// The date moves while the clock time stays, so one day added across a spring clock change
// advances the instant by 23 hours.
Instant LocalCalendar::addingDays(Instant instant, int days)
{
    const QDateTime local = localDateTime(instant);
    QDateTime moved(local.date().addDays(days), local.time(), timeZone());
    return instantFromDateTime(moved);
}

int LocalCalendar::offsetFromUtc(Instant instant)
{
    return timeZone().offsetFromUtc(dateTimeFromInstant(instant));
}

} // namespace veltrano
