/*
 * Turns the chart layouts' colour and bar descriptions into Qt painting. Every bar colour passes
 * through color(), which resolves the base and then applies the opacity.
 */
#include "screens/charts/ChartPainter.h"

#include "shell/Look.h"

#include <QLinearGradient>
#include <QPainter>

namespace veltrano::ChartPainter {

QColor color(const ChartColor& color)
{
    QColor base;
    // The base is either a theme colour, looked up at the time of the call, or fixed red, green
    // and blue values.
    if (const auto* named = std::get_if<Theme::Color>(&color.base)) {
        base = Look::color(*named);
    } else {
        const Theme::Rgb8 rgb = std::get<Theme::Rgb8>(color.base);
        base = QColor(rgb.red, rgb.green, rgb.blue);
    }
    return Look::faded(base, color.opacity);
}

void paintBar(QPainter& painter, const ChartBar& bar)
{
    if (bar.rect.isEmpty())
        return;
    QLinearGradient fill(bar.rect.topLeft(), bar.rect.bottomLeft());
    fill.setColorAt(0, color(bar.top));
    fill.setColorAt(1, color(bar.bottom));
    // Without a radius no path needs to be built, and the rectangle is filled directly.
    if (bar.radius <= 0) {
        painter.fillRect(bar.rect, fill);
        return;
    }
    painter.fillPath(Look::continuousRect(bar.rect, bar.radius), fill);
}

} // namespace veltrano::ChartPainter
