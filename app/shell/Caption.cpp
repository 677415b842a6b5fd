/*
 * Measures and paints a one-line heading with an optional symbol in front. The stored text stays
 * as given and is upper-cased each time it is measured, painted or announced, so all three agree.
 * The size hint and the paint event add up the same widths and must be changed together.
 */
#include "shell/Caption.h"

#include "shell/Fonts.h"
#include "screens/Symbols.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace veltrano {

namespace {

constexpr double kPoints = 10.5;
constexpr double kSpacing = 4;

QFont captionFont()
{
    QFont font = Fonts::text(kPoints, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}

} // namespace

Caption::Caption(const QString& text, const QString& symbol, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_symbol(symbol)
    , m_color(color)
{
    setAccessibleName(shownText());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Caption::setText(const QString& text)
{
    m_text = text;
    // The accessible name is a copy of the shown text, so it has to be renewed with it.
    setAccessibleName(shownText());
    updateGeometry();
    update();
}

void Caption::setColor(const QColor& color)
{
    // Colour does not affect the size, so a repaint is enough.
    m_color = color;
    update();
}

QString Caption::shownText() const { return shown(m_text); }

QFont Caption::textFont() { return captionFont(); }

// Uses the default locale's case rules at the time of the call, not a stored result.
QString Caption::shown(const QString& text) { return QLocale().toUpper(text); }

QSize Caption::sizeHint() const
{
    const QFontMetricsF text(captionFont());
    double width = text.horizontalAdvance(shownText());
    double height = text.height();
    if (!m_symbol.isEmpty()) {
        const QFontMetricsF symbol(Fonts::symbol(kPoints));
        width += symbol.horizontalAdvance(Symbols::glyph(m_symbol)) + kSpacing;
        // The two fonts can differ in height; the taller one decides.
        height = std::max(height, symbol.height());
    }
    // Rounded up, since a box a fraction too narrow would cut the last letter.
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void Caption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_color);
    QRectF area = rect();
    if (!m_symbol.isEmpty()) {
        const QFont font = Fonts::symbol(kPoints);
        const QString glyph = Symbols::glyph(m_symbol);
        const double width = QFontMetricsF(font).horizontalAdvance(glyph);
        painter.setFont(font);
        painter.drawText(QRectF(area.left(), area.top(), width, area.height()), Qt::AlignCenter, glyph);
        // The text starts after the symbol and the gap: a symbol 12 points wide puts it at 16.
        area.setLeft(area.left() + width + kSpacing);
    }
    painter.setFont(captionFont());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace veltrano
