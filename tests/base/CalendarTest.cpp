/*
 * Checks how instants turn into calendar days in a local zone, around year end and the spring
 * clock change, and how day text is read and written. Instants are built from UTC fields, so the
 * inputs do not depend on the zone being tested. The tests that convert instants hold a
 * ScopedTimeZone, set up before the first conversion; the parsing test deals in plain dates and
 * sets no zone.
 */
#include "base/LocalCalendar.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {
Instant utc(int y, int mo, int d, int h, int mi = 0)
{
    return instantFromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC));
}
} // namespace

TEST(LocalCalendar, DayTextFollowsTheLocalZone)
{
    ScopedTimeZone zone("America/New_York");
    struct Case {
        Instant at;
        const char* day;
    };
    const Case cases[] = {
        {utc(2024, 1, 1, 4, 59), "2023-12-31"}, // year end: still the old year in New York
        {utc(2024, 1, 1, 5, 0), "2024-01-01"},
        {utc(2024, 3, 10, 4, 59), "2024-03-09"}, // before the spring change (UTC-5)
        {utc(2024, 3, 10, 7, 0), "2024-03-10"},  // after it (UTC-4)
        {utc(2024, 3, 11, 3, 59), "2024-03-10"},
        {utc(2024, 3, 11, 4, 0), "2024-03-11"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalCalendar::dayText(c.at), QString(c.day)) << c.day;
}

TEST(LocalCalendar, AddingCalendarDaysAcrossDaylightSavingAndYearEnd)
{
    ScopedTimeZone zone("Europe/Berlin");
    // Noon on the day before the spring change; a calendar day later is noon
    // again, only 23 hours on.
    const Instant before = utc(2024, 3, 30, 11);
    const Instant after = LocalCalendar::addingDays(before, 1);
    EXPECT_EQ(after - before, 23 * 3600.0);
    EXPECT_EQ(LocalCalendar::dayText(after), QString("2024-03-31"));
    EXPECT_EQ(LocalCalendar::addingDays(after, -1), before);

    const Instant newYearsEve = utc(2024, 12, 31, 22, 30); // 23:30 in Berlin
    EXPECT_EQ(LocalCalendar::dayText(newYearsEve), QString("2024-12-31"));
    EXPECT_EQ(LocalCalendar::dayText(LocalCalendar::addingDays(newYearsEve, 1)), QString("2025-01-01"));
    // 2024 is a leap year, so 366 days back from 31 December is 31 December 2023; 365 would give 1
    // January 2024.
    EXPECT_EQ(LocalCalendar::dayText(LocalCalendar::addingDays(newYearsEve, -366)), QString("2023-12-31"));

    // Berlin is at UTC+1 in winter, so its 31 December starts at 23:00 UTC on the 30th, and the
    // offset is 3600 seconds.
    EXPECT_EQ(LocalCalendar::startOfDay(newYearsEve), utc(2024, 12, 30, 23));
    EXPECT_EQ(LocalCalendar::offsetFromUtc(newYearsEve), 3600);
}

TEST(LocalCalendar, DayTextParsing)
{
    EXPECT_EQ(LocalCalendar::dateFromDayText("2024-02-29"), QDate(2024, 2, 29));
    for (const char* bad : {"2023-02-29", "2024-2-29", "2024-02-29T00", "", "abcd-ef-gh"})
        EXPECT_FALSE(LocalCalendar::dateFromDayText(bad).has_value()) << bad;
    EXPECT_EQ(LocalCalendar::dayText(QDate(987, 3, 4)), QString("0987-03-04"));
}
