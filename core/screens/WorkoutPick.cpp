/*
 * Turns a catalog workout or a planned session into a WorkoutPick and supplies the labels, colours
 * and axis ticks around it. Both of() overloads fill the same struct, but only the planned one
 * sets day, which planTag() later uses to tell the two apart. In a planned pick the session's own
 * minutes and TSS come first and the estimate stands in for them. summary() then reads the
 * finished fields without working anything out again.
 */
#include "screens/WorkoutPick.h"

#include "base/LocalCalendar.h"
#include "base/Rounding.h"
#include "base/Text.h"

#include <QLocale>

namespace veltrano {

namespace {

Theme::Color kindColor(WorkoutKind kind)
{
    switch (kind) {
    case WorkoutKind::threshold:
        return Theme::Color::orange;
    case WorkoutKind::vo2max:
    case WorkoutKind::sprint:
        return Theme::Color::red;
    case WorkoutKind::test:
        return Theme::Color::link;
    case WorkoutKind::endurance:
    case WorkoutKind::recovery:
        break;
    }
    return Theme::Color::green;
}

// First letter of each word upper case, the rest lower case; words are
// separated by white space.
QString capitalized(const QString& text)
{
    // Lower-casing first makes the result independent of the letter case received: "SWEET spot"
    // becomes "Sweet Spot". A digit also ends the word start, so "2x20" keeps its small x.
    QString out = text.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart)
            c = c.toUpper();
        wordStart = false;
    }
    return out;
}

QString percentText(double fraction)
{
    return QString::number(qint64(roundHalfAway(fraction * 100.0))) + QStringLiteral(" %");
}

// The weekday of the local date of Formats::date(day), none where that is
// none. Worked out with one look-up of the rider's time zone: each look-up
// asks the file system whether the system zone changed.
std::optional<int> localWeekday(const QString& day)
{
    const std::optional<QDate> parsed = LocalCalendar::dateFromDayText(day);
    if (!parsed)
        return std::nullopt;
    const QTimeZone zone = LocalCalendar::timeZone();
    // startOfDay gives the first moment that exists on that date, which matters in zones where a
    // clock change skips midnight.
    const QDateTime start = parsed->startOfDay(zone);
    if (!start.isValid())
        return std::nullopt;
    // The result runs from 1 for Monday to 7 for Sunday, the numbering QLocale::dayName expects.
    return dateTimeFromInstant(instantFromDateTime(start)).toTimeZone(zone).date().dayOfWeek();
}

} // namespace

WorkoutPick WorkoutPick::of(const CatalogWorkout& workout, std::optional<qint64> ftp)
{
    WorkoutPick pick;
    pick.name = Formats::lookedUp(workout.name);
    pick.type = WorkoutText::kind(workout.kind);
    pick.typeColor = kindColor(workout.kind);
    pick.blurb = Formats::lookedUp(workout.blurb);
    pick.segments = workout.timeline(ftp).segments;
    pick.minutes = workout.minutes();
    pick.estimate = workout.estimate(ftp);
    if (pick.estimate)
        pick.tss = pick.estimate->tss;
    pick.rows = workout.rows;
    return pick;
}

WorkoutPick WorkoutPick::of(const PlannedSession& session, const WorkoutDetail* loaded, std::optional<qint64> ftp,
                            const QString& today)
{
    WorkoutPick pick;
    pick.name = loaded ? loaded->name : session.name;
    const bool typed = session.sessionType && !session.sessionType->isEmpty();
    pick.type = typed ? Formats::lookedUp(capitalized(*session.sessionType)) : text("Bike");
    pick.typeColor = RideIcon::isHard(session) ? Theme::Color::orange : Theme::Color::green;
    if (loaded) {
        pick.blurb = loaded->description;
        pick.segments = Timeline::fromWorkout(*loaded, ftp).segments;
        pick.lines = Formats::stepLines(*loaded, ftp);
    }
    // Needs the segments set above, and has to come before the minutes and TSS, which fall back on
    // it.
    pick.estimate = PlanEstimate::make(pick.segments, ftp);
    // The session's own minutes win over the estimate's. The division drops part minutes: 3570 s
    // gives 59.
    if (session.durationMinutes)
        pick.minutes = session.durationMinutes;
    else if (pick.estimate)
        pick.minutes = pick.estimate->seconds / 60;
    // A target below 1 counts as no target, so a session with 0 takes the estimate's TSS if there
    // is one.
    if (session.targetTss && *session.targetTss >= 1)
        pick.tss = session.targetTss;
    else if (pick.estimate)
        pick.tss = pick.estimate->tss;

    const QString day = session.day();
    Day d;
    d.isToday = day == today;
    // Where no weekday can be worked out, the raw day text stands in for the name, so a planned
    // pick still has a day.
    if (const std::optional<int> weekday = localWeekday(day)) {
        const QLocale locale;
        d.shortName = d.isToday ? text("Today") : locale.dayName(*weekday, QLocale::ShortFormat);
        d.longName = locale.dayName(*weekday, QLocale::LongFormat);
    } else {
        d.shortName = d.isToday ? text("Today") : day;
        d.longName = day;
    }
    pick.day = d;
    return pick;
}

QString WorkoutPick::summary() const
{
    QStringList parts;
    if (minutes)
        parts << text("%1 min", *minutes);
    if (tss)
        parts << text("est. TSS %1", *tss);
    if (estimate)
        parts << QString::number(estimate->kilojoules) + QStringLiteral(" kJ");
    return parts.join(Formats::separator());
}

PickTag WorkoutPick::planTag() const
{
    if (day)
        return PickTag{text("On your plan"), Theme::Color::green};
    return PickTag{text("Extra ride"), Theme::Color::secondaryText};
}

bool RideIcon::isHard(const PlannedSession& session)
{
    static const char* const keywords[] = {"interval", "threshold", "vo2", "tempo", "sweet", "race", "test"};
    // A missing type becomes an empty text, which contains no keyword and so is not hard.
    const QString type = session.sessionType.value_or(QString()).toLower();
    for (const char* keyword : keywords) {
        if (type.contains(QLatin1String(keyword)))
            return true;
    }
    return false;
}

QString WorkoutText::kind(WorkoutKind kind)
{
    switch (kind) {
    case WorkoutKind::endurance:
        return text("Endurance");
    case WorkoutKind::threshold:
        return text("Threshold");
    case WorkoutKind::vo2max:
        return text("VO2 max");
    case WorkoutKind::sprint:
        return text("Sprint");
    case WorkoutKind::recovery:
        return text("Recovery");
    case WorkoutKind::test:
        return text("Test");
    }
    return Formats::lookedUp(rawValue(kind));
}

QString WorkoutText::target(const CatalogRow& row, std::optional<qint64> ftp)
{
    const CatalogRowDetail& detail = row.detail;
    switch (detail.kind) {
    case CatalogRowDetail::Kind::note:
        return Formats::lookedUp(detail.text);
    case CatalogRowDetail::Kind::target:
        if (!ftp)
            return percentText(detail.fraction);
        return QString::number(WorkoutCatalog::watts(detail.fraction, *ftp)) + QStringLiteral(" W")
            + Formats::separator() + percentText(detail.fraction);
    case CatalogRowDetail::Kind::from:
        // Without an FTP plusWatts is left out, since an amount in watts cannot be added to a
        // percentage.
        if (!ftp)
            return percentText(detail.fraction);
        return text("from %1 W", WorkoutCatalog::watts(detail.fraction, *ftp) + detail.plusWatts);
    }
    return {};
}

// Takes the first step that divides the length evenly within its limit, which keeps the axis at
// six labels or fewer. The order matters: 60 is divisible by 10, 15, 20 and 30 and takes 10. So 45
// gives 0, 15, 30, and 120 gives 0 to 100 by 20. A length that fits no rule, such as 47, is its
// own step and shows only "0".
QStringList WorkoutText::ticks(qint64 minutes)
{
    const qint64 m = minutes;
    qint64 step = m;
    if (m <= 69 && m % 10 == 0)
        step = 10;
    else if (m <= 104 && m % 15 == 0)
        step = 15;
    else if (m <= 139 && m % 20 == 0)
        step = 20;
    else if (m <= 34 && m % 5 == 0)
        step = 5;
    else if (m <= 209 && m % 30 == 0)
        step = 30;
    else if (m < 7)
        step = 1;
    QStringList labels;
    // The step is at least 1 whenever minutes is positive, so the loop ends; 0 or less yields no
    // labels.
    for (qint64 t = 0; t < m; t += step)
        labels << QString::number(t);
    return labels;
}

} // namespace veltrano
