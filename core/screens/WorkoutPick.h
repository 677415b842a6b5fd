#pragma once

// The display model of one offered workout, a built-in one or a planned session,
// with every field resolved once at the rider's FTP so the views only lay text
// out; and the small text rules around it.

#include "screens/Formats.h"
#include "screens/Theme.h"
#include "workout/Models.h"
#include "workout/PlanEstimate.h"
#include "workout/Timeline.h"
#include "workout/WorkoutCatalog.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace veltrano {

// A small coloured tag.
struct PickTag {
    QString text;
    Theme::Color color = Theme::Color::secondaryText;

    bool operator==(const PickTag&) const = default;
};

struct WorkoutPick {
    // The plan day of a planned pick.
    struct Day {
        bool isToday = false;
        QString shortName; // "Today" or the abbreviated weekday name
        QString longName;  // the full weekday name, also for today

        bool operator==(const Day&) const = default;
    };

    QString name;
    QString type;
    Theme::Color typeColor = Theme::Color::green;
    std::optional<QString> blurb;
    std::vector<Segment> segments; // empty for a planned session whose workout is not loaded
    std::optional<qint64> minutes;
    std::optional<PlanEstimate> estimate;
    std::optional<qint64> tss;
    std::optional<Day> day;        // exactly for planned picks
    std::vector<CatalogRow> rows;  // built-in picks only
    std::vector<StepLine> lines;   // planned picks only

    // A built-in workout. Its estimate is worked out at the reference FTP when
    // the rider has none; its segments keep the rider's (possibly absent) FTP.
    static WorkoutPick of(const CatalogWorkout& workout, std::optional<qint64> ftp);
    // A planned session with its workout document when that has been loaded;
    // `today` is the plan window's day text of today.
    static WorkoutPick of(const PlannedSession& session, const WorkoutDetail* loaded, std::optional<qint64> ftp,
                          const QString& today);

    // Minutes, training stress and work, those that are known, on one line.
    QString summary() const;
    // Whether the pick counts toward the plan.
    PickTag planTag() const;

    bool operator==(const WorkoutPick&) const = default;
};

namespace RideIcon {
// A hard session by the keywords of its type.
bool isHard(const PlannedSession& session);
} // namespace RideIcon

namespace WorkoutText {
// The label of a built-in workout's kind, looked up.
QString kind(WorkoutKind kind);
// The right-hand text of a built-in workout's structure row.
QString target(const CatalogRow& row, std::optional<qint64> ftp);
// The labels of the minute axis under a chart of `minutes`: 0 and each step
// below the end.
QStringList ticks(qint64 minutes);
} // namespace WorkoutText

} // namespace veltrano
