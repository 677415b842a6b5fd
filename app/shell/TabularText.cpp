#include "shell/TabularText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace veltrano::TabularText {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Each digit is a run of its own; runs of other characters are measured and
// drawn whole, so kerning inside words stays as the font makes it.
template <typename Run>
void forEachRun(const QString& text, Run run)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start + 1;
        const bool digit = isDigit(text[start]);
        if (!digit) {
            while (end < text.size() && !isDigit(text[end]))
                ++end;
        }
        run(QStringView(text).mid(start, end - start), digit);
        start = end;
    }
}

} // namespace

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
    const double cell = digitWidth(font);
    double total = 0;
    forEachRun(text, [&](QStringView run, bool digit) {
        total += digit ? cell : metrics.horizontalAdvance(run.toString());
    });
    return total;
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
    forEachRun(text, [&](QStringView run, bool digit) {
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
