#pragma once

#include "base/Instant.h"

#include <QDate>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace veltrano {

// The rider's calendar: day texts and calendar-day arithmetic in the user's
// current time zone. Tests put a fixed zone in place with ScopedTimeZone.
class LocalCalendar {
public:
    static QTimeZone timeZone();

    // "yyyy-MM-dd" of the instant's local date.
    static QString dayText(Instant instant);
    static QString dayText(const QDate& date);
    static std::optional<QDate> dateFromDayText(const QString& text);

    static QDate localDate(Instant instant);
    static QDateTime localDateTime(Instant instant);
    // The first instant of the local day holding `instant`.
    static Instant startOfDay(Instant instant);
    // Same local time of day `days` calendar days later (not days * 86,400 s).
    static Instant addingDays(Instant instant, int days);
    // Offset of local time from UTC at `instant`, in seconds.
    static int offsetFromUtc(Instant instant);

    // For tests only: replaces the system zone until reset (nullopt).
    static void overrideTimeZone(std::optional<QTimeZone> zone);
};

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray& ianaId) { LocalCalendar::overrideTimeZone(QTimeZone(ianaId)); }
    ~ScopedTimeZone() { LocalCalendar::overrideTimeZone(std::nullopt); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
};

} // namespace veltrano
