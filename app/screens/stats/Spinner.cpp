/*
 * Draws a faint ring with a brighter arc that turns while the widget is shown. Showing starts an
 * endless animation and hiding stops it, so a hidden spinner costs no timer ticks. Each tick
 * stores the angle and asks for a repaint.
 */
#include "screens/stats/Spinner.h"

#include "shell/Look.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace veltrano {

Spinner::Spinner(double diameter, QWidget* parent)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1000);
    // A loop count of -1 repeats until stop is called.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toDouble();
        update();
    });
}

bool Spinner::spinning() const { return m_turn->state() == QAbstractAnimation::Running; }

QSize Spinner::sizeHint() const
{
    const int side = int(std::ceil(m_diameter));
    return QSize(side, side);
}

void Spinner::showEvent(QShowEvent*) { m_turn->start(); }
void Spinner::hideEvent(QHideEvent*) { m_turn->stop(); }

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A diameter of 12 gives 1.5, since 12 / 9 is less; 20 gives about 2.2.
    const double line = std::max(1.5, m_diameter / 9);
    const QRectF box = QRectF(rect()).adjusted(line, line, -line, -line);
    painter.setPen(QPen(Look::white(0.15), line));
    painter.drawEllipse(box);
    painter.setPen(QPen(Look::color(Theme::Color::secondaryText), line, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The minus sign
    // therefore turns the arc clockwise: 90 degrees become -1440, and the arc spans 100 degrees.
    painter.drawArc(box, int(-m_angle * 16), 100 * 16);
}

} // namespace veltrano
