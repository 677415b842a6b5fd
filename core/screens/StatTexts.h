#pragma once

// The texts of a ride's statistic tiles and of its intervals line, shared by
// the Today screen's finished-ride card and the ride summary.

#include "ride/Stats.h"
#include "screens/Theme.h"

#include <QString>

#include <optional>
#include <vector>

namespace veltrano::StatTexts {

// One tile: its caption, its value ("—" is drawn without one) and its unit.
struct Tile {
    QString caption;
    std::optional<QString> value;
    QString unit;

    // The drawn value: the value, else an em dash.
    QString shownValue() const;
    bool operator==(const Tile&) const = default;
};

// Time, Avg power, Normalized, Avg heart rate, Avg cadence, Work, in this order.
std::vector<Tile> tiles(const RideStats& stats);

// The drawn value of a tile: its value, else an em dash.
QString shownValue(const Tile& tile);

// "3 of 3 on target" under a target in green when every interval was on
// target (also when there were none), else under a scope in yellow.
struct IntervalsLine {
    QString text;
    QString symbol;
    Theme::Color color = Theme::Color::green;
    bool operator==(const IntervalsLine&) const = default;
};
IntervalsLine intervals(const RideStats& stats);

} // namespace veltrano::StatTexts
