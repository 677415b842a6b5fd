#pragma once

// The rules of the mini strip: which items each drop level keeps (every level
// leaves out one more part so that the strip can take the first that fits the
// screen), the capsule's paddings, the choice among the measured levels, and
// the sentences a screen reader says for its blocks. Pure; texts are looked up.

#include "ble/Battery.h"
#include "ride/StripState.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace veltrano::MiniLevels {

inline constexpr int levels = 6; // drop levels 0 to 5
inline constexpr double spacing = 14;
inline constexpr double leadingPadding = 16;
inline constexpr double height = 44;

enum class Item { power, cadence, heartRate, rule, segment, elapsed, controls, ergTag };

struct Flags {
    bool controls = false; // hovering, or the end confirmation is open
    bool paused = false;
    bool timeLeft = false; // the segment counts down
    bool operator==(const Flags&) const = default;
};

struct Level {
    std::vector<Item> items;
    bool segmentTitle = false; // the segment block shows the title
    bool nextTarget = false;   // ... and the next target, when there is one
    bool rideButtons = false;  // the controls hold the ride buttons (else only the view switcher)
    double trailingPadding = 16;
    bool operator==(const Level&) const = default;
};

// The capsule at `drop` (0: everything, 5: least).
Level level(int drop, const Flags& flags);

// The capsule's natural width from its items' widths.
template <typename ItemWidth>
double width(const Level& level, ItemWidth&& itemWidth)
{
    double total = leadingPadding + level.trailingPadding;
    for (std::size_t i = 0; i < level.items.size(); ++i)
        total += itemWidth(level.items[i]) + (i > 0 ? spacing : 0);
    return total;
}

// The first level whose width fits the offered width; with no offer, level 0.
// When none fits, level 5, clipped at the offer: never an empty strip.
int choose(const std::array<double, levels>& widths, std::optional<double> offered);

// What a screen reader says for the segment block: the title (its " · " read as
// ", "), the time left in words and, for the work after a recovery, its target.
QString spokenSegment(const StripState& state, std::optional<qint64> secondsLeft);
// "Elapsed, 12 minutes, 5 seconds".
QString spokenElapsed(qint64 seconds);
// The power block: "Power, 210, / 250 W", then a critically low trainer battery.
QString spokenPower(const QString& figure, std::optional<qint64> targetWatts,
                    const std::optional<BatteryDisplay>& criticalBattery, bool powerMeter);
// A compact metric: "Cadence, 90, rpm", "No reading" for an absent value.
QString spokenMetric(const QString& label, std::optional<qint64> value, const QString& unit);
// The heart-rate item, with a critically low strap battery.
QString spokenHeartRate(std::optional<qint64> heartRate, const std::optional<BatteryDisplay>& criticalBattery);

} // namespace veltrano::MiniLevels
