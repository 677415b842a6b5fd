#pragma once

// The words and figures of the workout browser and its detail pane, looked up
// in the shown language: list rows, length menu, filter note, plan notes,
// statistics and the device lines.

#include "screens/WorkoutPick.h"
#include "workout/WorkoutCatalog.h"

#include <QString>

#include <optional>
#include <vector>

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

// One statistic of the pane: its caption, its value and the unit after it.
struct Stat {
    QString label;
    QString value;
    std::optional<QString> unit;

    bool operator==(const Stat&) const = default;
};
// The pane's statistics, by what the pick has: Duration with the estimate or
// the planned minutes, Est. TSS with a TSS, Est. work and Intensity with the
// estimate.
std::vector<Stat> stats(const WorkoutPick& pick);
// The share of its font size a statistic may shrink to before it is cut short.
inline constexpr double statMinimumScale = 0.8;

// The device lines under the pane.
enum class Link { none, connecting, connected };
QString trainerLine(const std::optional<QString>& name, Link link, bool ergUnavailable);
QString strapLine(const std::optional<QString>& name, Link link, std::optional<int> batteryPercent);

} // namespace veltrano::WorkoutBrowserText
