/*
 * Each builder default-constructs a model, fills in a small fixed set of fields and returns it by
 * value, so a test can change what it cares about afterwards. The power and heart-rate steps are
 * timed steps with a target added, and a list of steps becomes a workout through `workoutOf`. The
 * locale guard works on a process-wide setting, so it has to be a named local that outlives the
 * calls under test. The printers only shape what GoogleTest writes when a comparison fails.
 */
#pragma once

// Small builders of service workouts, segments and plan sessions, a locale that
// holds for one test, and printers of chart values, for the tests of the workout
// texts and charts.

#include "screens/ChartPaint.h"
#include "workout/Models.h"
#include "workout/Timeline.h"

#include <QLocale>
#include <QRectF>

#include <ostream>

#include <optional>
#include <vector>

namespace veltrano::fixtures {

inline WorkoutStep timedStep(const QString& type, std::optional<double> seconds)
{
    WorkoutStep s;
    s.stepType = type;
    s.durationType = QStringLiteral("time");
    s.durationValue = seconds;
    return s;
}

// The target is already resolved to absolute bounds: low and high are equal for a steady step, as
// in 200 to 200.
inline WorkoutStep powerStep(const QString& type, std::optional<double> seconds, double low, double high)
{
    WorkoutStep s = timedStep(type, seconds);
    s.target = ResolvedTarget{QStringLiteral("power"), low, high};
    return s;
}

inline WorkoutStep heartRateStep(const QString& type, std::optional<double> seconds, double low, double high)
{
    WorkoutStep s = timedStep(type, seconds);
    s.target = ResolvedTarget{QStringLiteral("heart_rate"), low, high};
    return s;
}

// Count and children are both optional, so a test can tell a missing list from an empty one.
inline WorkoutStep repeatStep(std::optional<qint64> count, std::optional<std::vector<WorkoutStep>> children)
{
    WorkoutStep s;
    s.stepType = QStringLiteral("repeat");
    s.repeatCount = count;
    s.steps = std::move(children);
    return s;
}

inline WorkoutDetail workoutOf(std::vector<WorkoutStep> structure, const QString& id = QStringLiteral("w1"))
{
    WorkoutDetail w;
    w.id = id;
    w.name = QStringLiteral("Over-unders");
    w.sport = QStringLiteral("bike");
    w.structure = std::move(structure);
    return w;
}

inline Segment segment(std::optional<qint64> seconds, std::optional<qint64> lowW = std::nullopt,
                       std::optional<qint64> highW = std::nullopt, std::optional<qint64> targetWatts = std::nullopt)
{
    Segment s;
    s.label = QStringLiteral("Interval");
    s.seconds = seconds;
    s.lowW = lowW;
    s.highW = highW;
    s.targetWatts = targetWatts;
    return s;
}

// The day is pasted in front of a midnight UTC time without any check, so a malformed day such as
// "2026-13-40" reaches the code under test unchanged.
inline PlannedSession session(std::optional<QString> type, const QString& day = QStringLiteral("2025-03-07"))
{
    PlannedSession s;
    s.id = QStringLiteral("s1");
    s.name = QStringLiteral("Plan name");
    s.sport = QStringLiteral("bike");
    s.sessionType = std::move(type);
    s.scheduledDate = day + QStringLiteral("T00:00:00Z");
    s.status = QStringLiteral("planned");
    return s;
}

// QLocale() is `name` until the end of the scope.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~ScopedLocale() { QLocale::setDefault(m_before); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    // Initialised before the constructor body runs, so it holds the default that was in force
    // before the change.
    QLocale m_before;
};

} // namespace veltrano::fixtures

namespace veltrano {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChartColor.
inline void PrintTo(const ChartColor& color, std::ostream* os)
{
    if (const auto* theme = std::get_if<Theme::Color>(&color.base))
        *os << Theme::name(*theme).toStdString();
    else if (const auto* rgb = std::get_if<Theme::Rgb8>(&color.base))
        *os << "rgb(" << rgb->red << ", " << rgb->green << ", " << rgb->blue << ")";
    *os << " at " << color.opacity;
}
} // namespace veltrano

// The same lookup needs this printer beside QRectF, which moves into Qt's own namespace when Qt is
// built with one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRectF& rect, std::ostream* os)
{
    *os << "QRectF(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
}
QT_END_NAMESPACE
