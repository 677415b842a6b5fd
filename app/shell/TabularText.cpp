#include "shell/TabularText.h"

#include "screens/TabularWidth.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace veltrano::TabularText {

double digitWidth(const QFont& font)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(d)));
    return widest;
}

double width(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    return TabularWidth::of(text, digitWidth(font),
                            [&](QStringView run) { return metrics.horizontalAdvance(run.toString()); });
}

void draw(QPainter& painter, const QPointF& origin, const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    draw(painter, origin, font, text, digitWidth(font),
         [&metrics](const QString& run) { return metrics.horizontalAdvance(run); });
}

void draw(QPainter& painter, const QPointF& origin, const QFont& font, const QString& text, double cell,
          const std::function<double(const QString&)>& advance)
{
    painter.save();
    painter.setFont(font);
    // A translucent painter blends glyphs span by span, which Qt's raster
    // engine hands to its thread pool for every character: a wake-up of its
    // threads per glyph, each frame of a fading figure. The same opacity taken
    // into a plain pen's colour draws through the glyph blit and looks the same.
    if (painter.opacity() < 1 && painter.pen().style() == Qt::SolidLine
        && painter.pen().brush().style() == Qt::SolidPattern) {
        QColor color = painter.pen().color();
        color.setAlphaF(float(color.alphaF() * painter.opacity()));
        painter.setPen(color);
        painter.setOpacity(1);
    }
    double x = origin.x();
    TabularWidth::forEachRun(text, [&](QStringView run, bool digit) {
        const QString part = run.toString();
        const double width = advance(part);
        if (digit) {
            painter.drawText(QPointF(x + (cell - width) / 2, origin.y()), part);
            x += cell;
        } else {
            painter.drawText(QPointF(x, origin.y()), part);
            x += width;
        }
    });
    painter.restore();
}

} // namespace veltrano::TabularText
