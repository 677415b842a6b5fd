#pragma once

// A ride's six statistic tiles: in one row when wide, else in two rows of three.

#include "ride/Stats.h"

#include <QWidget>

#include <vector>

namespace veltrano {

class StatTile;

class StatsGrid : public QWidget {
    Q_OBJECT
public:
    StatsGrid(const RideStats& stats, bool wide, QWidget* parent = nullptr);

    const std::vector<StatTile*>& tiles() const { return m_tiles; }
    bool wide() const { return m_wide; }

private:
    std::vector<StatTile*> m_tiles;
    bool m_wide;
};

} // namespace veltrano
