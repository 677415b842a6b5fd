/*
 * Measures and paints a small zone tag from one font and one set of paddings. A holder can call
 * size to reserve room and paint to fill it; paint calls size itself, so both agree on the
 * dimensions. No state is kept between calls.
 */
#include "screens/ride/ZoneChip.h"

#include "base/Text.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QFontMetricsF>
#include <QPainter>

namespace veltrano::ZoneChip {

namespace {
constexpr double kPadX = 6;
constexpr double kPadY = 1;
constexpr double kRadius = 5;

QFont chipFont() { return Fonts::text(10, QFont::Bold); }
} // namespace

QSizeF size(HRZone zone)
{
    // Height comes from the font and not from the letters, so the chips of all zones are equally
    // high while their widths differ.
    const QFontMetricsF metrics(chipFont());
    return QSizeF(metrics.horizontalAdvance(rawValue(zone)) + 2 * kPadX, metrics.height() + 2 * kPadY);
}

void paint(QPainter& painter, const QRectF& area, HRZone zone)
{
    const QSizeF s = size(zone);
    const QRectF rect(area.left(), area.center().y() - s.height() / 2, s.width(), s.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::continuousRect(rect, kRadius), Look::white(0.1));
    painter.setFont(chipFont());
    painter.setPen(Look::color(Theme::Color::secondaryText));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, rawValue(zone));
    painter.restore();
}

QString spoken(HRZone zone)
{
    return text("zone %1", rawValue(zone));
}

} // namespace veltrano::ZoneChip
