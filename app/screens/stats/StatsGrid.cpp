/*
 * Creates a tile for each entry StatTexts returns and arranges them once, in a row or a grid. The
 * tiles are children of the grid widget, which deletes them, and m_tiles keeps them in the order
 * of the entries. The choice between row and grid is fixed at construction.
 */
#include "screens/stats/StatsGrid.h"

#include "screens/StatTexts.h"
#include "screens/stats/StatTile.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace veltrano {

namespace {
constexpr int kWideGap = 8;
constexpr int kRowGap = 14;
constexpr int kColumns = 3;
} // namespace

StatsGrid::StatsGrid(const RideStats& stats, bool wide, QWidget* parent)
    : QWidget(parent)
    , m_wide(wide)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (const StatTexts::Tile& tile : StatTexts::tiles(stats))
        m_tiles.push_back(new StatTile(tile.caption, tile.value, tile.unit, this));

    if (wide) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        for (size_t i = 0; i < m_tiles.size(); ++i) {
            if (i > 0) {
                // The fixed 8 is the least distance; the stretches share what is left equally, so
                // the last tile ends at the right edge.
                row->addSpacing(kWideGap);
                row->addStretch(1);
            }
            row->addWidget(m_tiles[i], 0, Qt::AlignTop | Qt::AlignLeft);
        }
        // A widget takes one layout, so the grid below must not be created as well.
        return;
    }
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(kRowGap);
    // Filled row by row: index 4 goes to row 4 / 3 = 1, column 4 % 3 = 1.
    for (size_t i = 0; i < m_tiles.size(); ++i)
        grid->addWidget(m_tiles[i], int(i) / kColumns, int(i) % kColumns, Qt::AlignTop | Qt::AlignLeft);
    for (int c = 0; c < kColumns; ++c)
        grid->setColumnStretch(c, 1);
}

} // namespace veltrano
