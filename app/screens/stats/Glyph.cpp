/*
 * Paints one icon-font symbol and can make it swell and settle. The animation runs a progress
 * value from 0 to 1, its handler turns that into m_scale, and paintEvent draws the symbol scaled
 * about the widget's centre. The size hint ignores m_scale, so a bounce never moves the neighbours
 * in a layout.
 */
#include "screens/stats/Glyph.h"

#include "platform/ReduceMotion.h"
#include "screens/Symbols.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace veltrano {

namespace {
// How far the symbol swells at the top of a bounce.
constexpr double kBounceSwell = 0.25;
} // namespace

Glyph::Glyph(const QString& symbol, double points, const QColor& color, double frameWidth, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_points(points)
    , m_color(color)
    , m_frameWidth(frameWidth)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_bounce = new QVariantAnimation(this);
    m_bounce->setDuration(Look::springDurationMs());
    m_bounce->setStartValue(0.0);
    m_bounce->setEndValue(1.0);
    connect(m_bounce, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Up and back down, the way down on the spring.
        const double t = value.toDouble();
        // The first 30% rises in a straight line and the rest falls by the spring curve. At t =
        // 0.15 the scale is 1 + 0.25 * 0.5 = 1.125, and at t = 0.3 it reaches 1.25.
        m_scale = 1 + kBounceSwell * (t < 0.3 ? t / 0.3 : 1 - Look::springCurve().valueForProgress((t - 0.3) / 0.7));
        update();
    });
    connect(m_bounce, &QVariantAnimation::finished, this, [this] {
        // Ends at exactly 1, whatever value the curve gave last.
        m_scale = 1;
        update();
    });
}

void Glyph::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    // Without a fixed frame width the size hint follows the symbol, so the layout has to ask
    // again.
    updateGeometry();
    update();
}

void Glyph::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void Glyph::bounce()
{
    if (ReduceMotion::isOn())
        return;
    // Qt ignores start on a running animation; stopping first makes a second call begin the bounce
    // anew.
    m_bounce->stop();
    m_bounce->start();
}

bool Glyph::bouncing() const { return m_bounce->state() == QAbstractAnimation::Running; }

QSize Glyph::sizeHint() const
{
    const QFontMetricsF metrics(Fonts::symbol(m_points));
    const double width = m_frameWidth > 0 ? m_frameWidth : metrics.horizontalAdvance(Symbols::glyph(m_symbol));
    return QSize(int(std::ceil(width)), int(std::ceil(metrics.height())));
}

void Glyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Moves the origin to the centre, scales, and moves it back, so the centre stays put while the
    // symbol grows.
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    painter.translate(-centre);
    painter.setFont(Fonts::symbol(m_points));
    painter.setPen(m_color);
    painter.drawText(QRectF(rect()), Qt::AlignCenter, Symbols::glyph(m_symbol));
}

} // namespace veltrano
