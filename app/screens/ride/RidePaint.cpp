/*
 * Draws the ride blocks' texts, symbols, captions and bars with a caller's painter, and keeps the
 * battery mark, a child widget, in place. Measuring and drawing share font and digit mode, so a
 * block can lay out a row with width or captionWidth and need the same room when it paints. The
 * drawing steps save and restore the painter, so no pen or font leaks into the next step.
 */
#include "screens/ride/RidePaint.h"

#include "screens/battery/StripBatteryMark.h"
#include "screens/Symbols.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/TextMeasure.h"

#include <QLocale>
#include <QPainter>

#include <cmath>

namespace veltrano::RidePaint {

namespace {
constexpr double kCaptionSize = 10.5;
constexpr double kCaptionSpacing = 4;

QFont captionFont()
{
    // The tracking belongs to the font, so measuring and drawing both include it.
    QFont f = Fonts::text(kCaptionSize, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return f;
}
} // namespace

QColor color(Theme::Color name)
{
    return Look::color(name);
}

QFont font(double size, QFont::Weight weight)
{
    return Fonts::text(size, weight);
}

double width(const QFont& font, const QString& text, bool tabular)
{
    TextMeasure& measure = TextMeasure::of(font);
    return tabular ? measure.tabularWidth(text) : measure.advance(text);
}

double text(QPainter& painter, double x, double baseline, const QFont& font, const QString& text, const QColor& color,
            bool tabular)
{
    painter.save();
    painter.setPen(color);
    if (tabular) {
        TextMeasure::of(font).drawTabular(painter, QPointF(x, baseline), text);
    } else {
        painter.setFont(font);
        painter.drawText(QPointF(x, baseline), text);
    }
    painter.restore();
    // Measured in the same mode as drawn, or the next piece of the row would start in the wrong
    // place.
    return x + width(font, text, tabular);
}

void elided(QPainter& painter, const QRectF& rect, const QFont& font, const QString& text, const QColor& color,
            Qt::Alignment alignment, bool tabular)
{
    // The blocks show the same texts in the same rectangles paint after paint.
    TextMeasure& measure = TextMeasure::of(font);
    if (tabular) {
        const double w = measure.tabularWidth(text);
        // A text exactly as wide as the rectangle still fits. A wider one leaves this branch and
        // is elided below in plain digits.
        if (w <= rect.width()) {
            double x = rect.left();
            if (alignment & Qt::AlignRight)
                x = rect.right() - w;
            else if (alignment & Qt::AlignHCenter)
                x = rect.left() + (rect.width() - w) / 2;
            // Centres the line box and steps down to the baseline: in a 20 high rectangle at 0, a
            // height of 16 and an ascent of 12 give 2 + 12 = 14.
            const double baseline = rect.top() + (rect.height() - measure.height()) / 2 + measure.ascent();
            painter.save();
            painter.setPen(color);
            measure.drawTabular(painter, QPointF(x, baseline), text);
            painter.restore();
            return;
        }
    }
    const QString shown = measure.elided(text, rect.width());
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), shown);
    painter.restore();
}

void symbol(QPainter& painter, const QRectF& rect, const QString& name, double size, const QColor& color)
{
    painter.save();
    painter.setFont(Fonts::symbol(size));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, Symbols::glyph(name));
    painter.restore();
}

double symbolWidth(const QString& name, double size)
{
    return width(Fonts::symbol(size), Symbols::glyph(name));
}

double captionWidth(const QString& text, const QString& symbol)
{
    // Upper-cased before measuring, as caption draws it, because capitals take other widths than
    // small letters.
    double w = width(captionFont(), QLocale().toUpper(text), true);
    if (!symbol.isEmpty())
        w += symbolWidth(symbol, kCaptionSize) + kCaptionSpacing;
    return w;
}

double caption(QPainter& painter, double left, double top, double height, const QString& text,
               const QString& symbolName, const QColor& color)
{
    double x = left;
    if (!symbolName.isEmpty()) {
        const double w = symbolWidth(symbolName, kCaptionSize);
        symbol(painter, QRectF(x, top, w, height), symbolName, kCaptionSize, color);
        x += w + kCaptionSpacing;
    }
    const QFont f = captionFont();
    const QString upper = QLocale().toUpper(text);
    TextMeasure& measure = TextMeasure::of(f);
    painter.save();
    painter.setPen(color);
    measure.drawTabular(painter, QPointF(x, top + (height - measure.height()) / 2 + measure.ascent()), upper);
    painter.restore();
    // A width, not an x as text returns: a symbol 11 wide and a text 50 wide give 11 + 4 + 50 =
    // 65, the same sum as captionWidth.
    return x + width(f, upper, true) - left;
}

QSizeF batterySize(const CriticalBattery& mark, double)
{
    const StripBatteryMark widget(mark.display, mark.slot, mark.powerMeter);
    return widget.sizeHint();
}

void placeBattery(QWidget* owner, StripBatteryMark*& mark, const std::optional<CriticalBattery>& battery, double left,
                  double centreY)
{
    // The mark is made for the first battery and later hidden, not deleted. Its Qt parent owns it,
    // and the caller's pointer has to start out null.
    if (!battery) {
        if (mark)
            mark->hide();
        return;
    }
    if (!mark)
        mark = new StripBatteryMark(battery->display, battery->slot, battery->powerMeter, owner);
    else
        mark->setDisplay(battery->display, battery->slot, battery->powerMeter);
    const QSize size = mark->sizeHint();
    // Halved as a double, then rounded: centre 20 and height 15 give 12.5, so the top lands on 13.
    const QRect rect(int(std::lround(left)), int(std::lround(centreY - size.height() / 2.0)), size.width(),
                     size.height());
    if (mark->geometry() != rect)
        mark->setGeometry(rect);
    if (!mark->isVisible())
        mark->show();
}

void bar(QPainter& painter, const QRectF& rect, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::capsule(rect), color);
    painter.restore();
}

} // namespace veltrano::RidePaint
