#pragma once

// The rules behind the Today screen's ride cards: the planned card's icon and
// subtitle, the built-in card's subtitle and rows, and what the finished-ride
// card shows below its statistics.

#include "screens/Theme.h"
#include "workout/Models.h"
#include "workout/WorkoutCatalog.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veltrano {

// A symbol by name and its colour.
struct CardIcon {
    QString symbol;
    Theme::Color color = Theme::Color::green;

    bool operator==(const CardIcon&) const = default;
};

namespace WorkoutCard {
// The flame for a hard session, else the moon for a recovery, else the wind.
CardIcon icon(const PlannedSession& session);
// "1 h 05 min · Bike · from your plan": the workout's estimated length, else the
// plan's minutes, else no length.
QString subtitle(const WorkoutDetail& workout, const PlannedSession& session);
} // namespace WorkoutCard

namespace CatalogCard {
// "90 min · Bike · ready-made".
QString subtitle(const CatalogWorkout& workout);
// One text per structure row: its length, its label and its target.
QStringList rows(const CatalogWorkout& workout, std::optional<qint64> ftp);
} // namespace CatalogCard

namespace FinishedRideCard {
enum class Detail { nothing, profile, intervals };
// The intervals summary when the ride had targeted intervals, else its profile
// when it has bars, else nothing.
Detail detail(qint64 intervalsTotal, bool hasBars);
} // namespace FinishedRideCard

} // namespace veltrano
