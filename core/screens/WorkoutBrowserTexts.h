#pragma once

// The words and figures of the workout browser and its detail pane, looked up
// in the shown language: list rows, length menu, filter note, plan notes,
// statistics and the device lines.

#include "screens/WorkoutPick.h"
#include "workout/WorkoutCatalog.h"

#include <QString>

#include <optional>

namespace veltrano::WorkoutBrowserText {

// "Any length", or "Up to 45 min".
QString lengthName(std::optional<qint64> maxMinutes);
// "3 of 13 workouts".
QString filterCount(qint64 shown, qint64 total);
// The fact line of a planned row: "45 min", or "Bike" without minutes.
QString plannedDetail(const WorkoutPick& pick);
// The fact line of a built-in row: "50 min · <summary>".
QString builtInDetail(const CatalogWorkout& workout);
// "est. TSS 55".
QString estimatedTss(qint64 tss);
// The plan note's sentence for the pick's day.
QString planNote(const std::optional<WorkoutPick::Day>& day);
// "FTP 250 W".
QString ftp(qint64 watts);

// The seconds the pane's statistics and minute axis go by: the estimate's,
// else the planned minutes, else 0.
qint64 seconds(const WorkoutPick& pick);
// The intensity factor with two decimals.
QString intensity(double factor);

// The device lines under the pane.
enum class Link { none, connecting, connected };
QString trainerLine(const std::optional<QString>& name, Link link, bool ergUnavailable);
QString strapLine(const std::optional<QString>& name, Link link, std::optional<int> batteryPercent);

} // namespace veltrano::WorkoutBrowserText
