/*
 * Checks how a rider's plan is cut to days and read for today: the window of dates around an
 * instant, the threshold values in force, and the choice of rides from a calendar. Small builders
 * turn wall-clock times and literals into instants and sessions, and tables of cases run through
 * the functions. Days are compared as text taken from the session's date, so the results depend on
 * exact spelling and on the order of sessions in the plan. The window cases are the ones that
 * depend on a time zone.
 */
#include "base/LocalCalendar.h"
#include "workout/Models.h"
#include "workout/PlanWindow.h"

#include <gtest/gtest.h>

using namespace veltrano;

namespace {
// Reads the wall clock in the named zone, so the same figures give different instants in different
// zones.
Instant local(const char* zone, int y, int m, int d, int h, int min)
{
    return instantFromDateTime(QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone(zone)));
}

// The session type and the two trailing numbers stay absent, since the choices checked here rest
// on sport, date and status.
PlannedSession session(const char* id, const char* sport, const char* date, const char* status)
{
    return PlannedSession{id, "Session", sport, std::nullopt, date, status, std::nullopt, std::nullopt};
}

// Keeps the order of the sessions, so comparing the ids also checks that a filter doesn't reorder
// them.
QStringList ids(const std::vector<PlannedSession>& sessions)
{
    QStringList out;
    for (const PlannedSession& s : sessions)
        out << s.id;
    return out;
}
} // namespace

TEST(PlanWindow, DaysAroundToday)
{
    struct Case {
        const char* zone;
        Instant now;
        PlanWindow window;
    };
    // Each window is yesterday, today and the sixth day after today, counted in calendar days of
    // the zone. From 31 December 2024 that gives the 30th, the 31st and 6 January.
    const Case cases[] = {
        {"Europe/Berlin", local("Europe/Berlin", 2025, 3, 1, 0, 30), {"2025-02-28", "2025-03-01", "2025-03-07"}},
        {"Europe/Berlin", local("Europe/Berlin", 2024, 12, 31, 12, 0), {"2024-12-30", "2024-12-31", "2025-01-06"}},
        {"Europe/Berlin", local("Europe/Berlin", 2024, 2, 29, 8, 0), {"2024-02-28", "2024-02-29", "2024-03-06"}},
        // Clocks go forward on 9 March: adding 6 x 86,400 s would land on the 15th.
        {"America/New_York", local("America/New_York", 2025, 3, 8, 23, 30), {"2025-03-07", "2025-03-08", "2025-03-14"}},
        // Clocks went back that morning: 86,400 s before 23:30 is 00:30 of the same day.
        {"Europe/Berlin", local("Europe/Berlin", 2025, 10, 26, 23, 30), {"2025-10-25", "2025-10-26", "2025-11-01"}},
        // The same instant is another day elsewhere.
        {"Pacific/Auckland", local("Europe/Berlin", 2024, 12, 31, 12, 0), {"2024-12-31", "2025-01-01", "2025-01-07"}},
        {"America/Los_Angeles", local("Europe/Berlin", 2024, 12, 31, 2, 0), {"2024-12-29", "2024-12-30", "2025-01-05"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlanWindow::around(c.now, QTimeZone(c.zone)), c.window) << c.zone << " " << c.window.today.toStdString();
        // The call below gets no zone, so the case's zone has to be in force before it. The object
        // lives to the end of this round of the loop.
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(PlanWindow::around(c.now), c.window);
    }
}

TEST(Thresholds, EffectiveValues)
{
    using O = std::optional<qint64>;
    // A set value counts when it is above zero, else the automatic one on the same terms, else
    // there is none: {-5, 230} gives 230 and {-1, -1} gives nothing.
    const std::tuple<O, O, O> cases[] = {
        {250, 240, 250}, {0, 240, 240}, {std::nullopt, 0, std::nullopt}, {std::nullopt, std::nullopt, std::nullopt},
        {-5, 230, 230},  {std::nullopt, 172, 172}, {168, 172, 168}, {-1, -1, std::nullopt},
    };
    for (const auto& [set, automatic, effective] : cases) {
        // The pair under test fills one half of the struct and the other half stays empty, so
        // reading the wrong pair would give no value.
        EXPECT_EQ((Thresholds{set, automatic, std::nullopt, std::nullopt}.effectiveFTP()), effective);
        EXPECT_EQ((Thresholds{std::nullopt, std::nullopt, set, automatic}.effectiveLTHR()), effective);
    }
}

TEST(PlanCalendar, SessionsAndDays)
{
    const PlanCalendar plan{"2025-03-03", "2025-03-10",
                            {session("a", "bike", "2025-03-04", "planned"),
                             session("b", "Bike", "2025-03-04T23:59:00+02:00", "planned"),
                             session("c", "run", "2025-03-04", "completed"), session("d", "bike", "2025-3-4", "skipped"),
                             session("e", "bike", "2025-03-04", "Completed")}};
    // The sport must match in exact case: "Bike" drops b, just as "run" drops c.
    EXPECT_EQ(ids(plan.bikeSessions()), QStringList({"a", "d", "e"}));
    // The day is cut from the front of the text, with no conversion from +02:00 to another zone.
    EXPECT_EQ(plan.workouts[1].day(), "2025-03-04");
    // Shorter than ten characters, so the text stays whole and isn't padded to a standard date.
    EXPECT_EQ(plan.workouts[3].day(), "2025-3-4");
    EXPECT_TRUE(plan.workouts[3].isFinished());
    // The status is matched in exact case too, so "Completed" leaves the session open.
    EXPECT_FALSE(plan.workouts[4].isFinished());
    EXPECT_FALSE(plan.workouts[1].isBike());
    // Ten characters as the rider sees them, not ten code units.
    EXPECT_EQ(session("x", "bike", "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301zz", "").day(),
              QString("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"));
    EXPECT_EQ(session("x", "bike", "", "").day(), "");
}

TEST(PlanCalendar, DefaultRideAndCompletedRides)
{
    const QString today = "2025-03-01";
    struct Case {
        const char* what;
        std::vector<PlannedSession> sessions;
        QSet<QString> ridden;
        std::optional<QString> defaultRide;
        QStringList completed;
    };
    // The default ride is the first bike session of today that is neither finished nor in the
    // ridden set. A ridden session still marked "planned" is passed over, yet it isn't listed as
    // completed: that list goes by status.
    const Case cases[] = {
        {"first open ride of today wins",
         {session("y", "bike", "2025-02-28", "planned"), session("a", "bike", "2025-03-01", "planned"),
          session("b", "bike", "2025-03-01T18:00:00Z", "planned")},
         {}, "a", {}},
        {"a ride already ridden is passed over",
         {session("a", "bike", "2025-03-01", "planned"), session("b", "bike", "2025-03-01T18:00:00Z", "planned")},
         {"a"}, "b", {}},
        {"completed only",
         {session("a", "bike", "2025-03-01", "completed")}, {}, std::nullopt, {"a"}},
        {"skipped is finished but not completed",
         {session("a", "bike", "2025-03-01", "skipped"), session("b", "bike", "2025-03-01", "")}, {}, "b", {}},
        {"a run today and a ride tomorrow",
         {session("r", "run", "2025-03-01", "planned"), session("t", "bike", "2025-03-02", "planned")},
         {}, std::nullopt, {}},
        {"any other status is open",
         {session("a", "bike", "2025-03-01", "COMPLETED"), session("b", "bike", "2025-03-01", "completed")},
         {}, "a", {"b"}},
        {"empty plan", {}, {}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // The bounds "s" and "e" are no dates: the choice rests on the sessions and the day passed
        // in.
        const PlanCalendar plan{"s", "e", c.sessions};
        const auto ride = plan.defaultRide(today, c.ridden);
        EXPECT_EQ(ride ? std::optional(ride->id) : std::nullopt, c.defaultRide) << c.what;
        EXPECT_EQ(ids(plan.completedRides(today)), c.completed) << c.what;
    }
}
