/*
 * Paints a round button from a StripControls::Button and limits clicks to its circle. setButton
 * supplies content and size, while setAppearance supplies the opacity and scale of an animation
 * and affects painting alone. Hover is tracked by the enter and leave events. Each of these asks
 * for a repaint, and paintEvent combines them.
 */
#include "screens/strip/GlassButton.h"

#include "screens/Symbols.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace veltrano {

GlassButton::GlassButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::ArrowCursor);
}

void GlassButton::setButton(const StripControls::Button& button)
{
    // Equal content ends here, so a button equal to the default one leaves the widget without
    // tooltip, name and fixed size.
    if (m_button == button)
        return;
    const bool resized = m_button.size != button.size;
    m_button = button;
    setToolTip(button.label.toHtmlEscaped());
    setAccessibleName(button.label);
    setFixedSize(int(std::lround(button.size)), int(std::lround(button.size)));
    if (resized)
        updateGeometry();
    update();
}

// Geometry and click area stay at full size whatever the scale is.
void GlassButton::setAppearance(double opacity, double scale, QPointF anchor)
{
    if (m_opacity == opacity && m_scale == scale && m_anchor == anchor)
        return;
    m_opacity = opacity;
    m_scale = scale;
    m_anchor = anchor;
    update();
}

QSize GlassButton::sizeHint() const
{
    const int side = int(std::lround(m_button.size));
    return {side, side};
}

bool GlassButton::hitButton(const QPoint& pos) const
{
    QPainterPath circle;
    // The corners of the square don't count: in a button of 30, the point (2, 2) is about 18 from
    // the centre, beyond the radius of 15.
    circle.addEllipse(QRectF(rect()));
    return circle.contains(pos);
}

void GlassButton::enterEvent(QEnterEvent* event)
{
    // The base class goes first, so its own handling of the event is kept.
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void GlassButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void GlassButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    if (m_scale != 1) {
        // Converts the parent's coordinates to the button's own: an anchor at x 100 is 40 for a
        // button at x 60. Buttons given the same anchor scale about one common point, as if they
        // were a single picture.
        const QPointF anchor = m_anchor - QPointF(pos());
        painter.translate(anchor);
        painter.scale(m_scale, m_scale);
        painter.translate(-anchor);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Look::white(m_hovering ? 0.2 : 0.1));
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(Look::color(m_button.tint.value_or(Theme::Color::primaryText)));
    QFont glyph = Fonts::symbol(StripControls::glyphSize(m_button.size) * 1.3);
    painter.setFont(glyph);
    painter.drawText(QRectF(rect()), Qt::AlignCenter, Symbols::glyph(m_button.symbol));
}

} // namespace veltrano
