#pragma once

// A heart-rate zone tag: "Z1" … "Z5", "X", "Y" in 10-point bold, secondary
// text colour, padded 6 by 1 on a faint rounded plate. Painted by the block that
// holds it; that block speaks it as "zone …".

#include "workout/Zones.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace veltrano::ZoneChip {

QSizeF size(HRZone zone);
// The chip with its left edge at `area`'s left, centred vertically.
void paint(QPainter& painter, const QRectF& area, HRZone zone);
// "zone Z3", looked up.
QString spoken(HRZone zone);

} // namespace veltrano::ZoneChip
