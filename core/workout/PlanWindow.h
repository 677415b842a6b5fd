#pragma once

#include "base/Instant.h"

#include <QString>
#include <QTimeZone>

namespace veltrano {

// The eight days the plan is requested for: yesterday, today and the six days
// after, as "yyyy-MM-dd" texts. A snapshot: it does not move at midnight.
struct PlanWindow {
    QString start;
    QString today;
    QString end;

    // The window around the day of `now` in `zone`, counted in calendar days (a
    // daylight-saving change in between does not shift a day).
    static PlanWindow around(Instant now, const QTimeZone& zone);
    // The same in the rider's current time zone.
    static PlanWindow around(Instant now);

    bool operator==(const PlanWindow&) const = default;
};

} // namespace veltrano
