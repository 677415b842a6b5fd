/*
 * Turns an instant into three date texts: the zone is applied once to find the day, and the other
 * dates are shifted from it.
 */
#include "workout/PlanWindow.h"

#include "base/LocalCalendar.h"

namespace veltrano {

PlanWindow PlanWindow::around(Instant now, const QTimeZone& zone)
{
    const QDate day = dateTimeFromInstant(now).toTimeZone(zone).date();
    const auto text = [&](int days) {
        const QDate d = day.addDays(days);
        // A shift that leaves the range of QDate falls back to the day itself; an invalid day
        // prints as "0000-00-00".
        const QDate date = d.isValid() ? d : day;
        return QString::asprintf("%04d-%02d-%02d", date.isValid() ? date.year() : 0, date.isValid() ? date.month() : 0,
                                 date.isValid() ? date.day() : 0);
    };
    return PlanWindow{text(-1), text(0), text(6)};
}

PlanWindow PlanWindow::around(Instant now)
{
    return around(now, LocalCalendar::timeZone());
}

} // namespace veltrano
