/*
 * Paints a dot glyph and a status text, with an endless animation that dims and restores the dot.
 * Both set and a change of the reduced-motion setting end in followMotion, which alone starts and
 * stops the animation. Each animation step stores an opacity and asks for a repaint, and
 * paintEvent applies it to the dot only.
 */
#include "screens/common/StatusDot.h"

#include "platform/ReduceMotion.h"
#include "screens/Symbols.h"
#include "shell/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace veltrano {

namespace {

constexpr double kDotPoints = 7;
constexpr double kTextPoints = 12;
constexpr double kSpacing = 6;
constexpr int kPulseMs = 1000;
constexpr double kLowestOpacity = 0.3;

QFont textFont() { return Fonts::text(kTextPoints, QFont::Medium); }

} // namespace

StatusDot::StatusDot(const QString& text, const QColor& color, bool pulsing, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Has to exist before set is called below, because followMotion asks it for its state.
    m_pulse = new QVariantAnimation(this);
    m_pulse->setStartValue(1.0);
    // One loop falls from 1 to 0.3 at 500 ms and is back at 1 at 1000 ms, so the repeat shows no
    // jump.
    m_pulse->setKeyValueAt(0.5, kLowestOpacity);
    m_pulse->setEndValue(1.0);
    m_pulse->setDuration(kPulseMs);
    m_pulse->setLoopCount(-1);
    m_pulse->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_dotOpacity = value.toDouble();
        update();
    });
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, [this] { followMotion(); });
    set(text, color, pulsing);
}

void StatusDot::set(const QString& text, const QColor& color, bool pulsing)
{
    // Compared before m_text is overwritten. Of the three values only the text enters sizeHint, so
    // a new colour or pulse needs no new layout.
    const bool resized = text != m_text;
    m_text = text;
    m_color = color;
    m_pulsing = pulsing;
    setAccessibleName(text);
    if (resized)
        updateGeometry();
    followMotion();
    update();
}

bool StatusDot::animating() const { return m_pulse->state() == QAbstractAnimation::Running; }

void StatusDot::followMotion()
{
    const bool run = m_pulsing && !ReduceMotion::isOn();
    // A dot that is already pulsing is left alone, so repeated calls of set do not restart its
    // cycle.
    if (run && !animating()) {
        m_pulse->start();
    } else if (!run && animating()) {
        m_pulse->stop();
    }
    // A stopped animation leaves its last opacity behind; the reset lets the next paint draw the
    // dot in full.
    if (!run)
        m_dotOpacity = 1;
}

QSize StatusDot::sizeHint() const
{
    const QFontMetricsF dot(Fonts::symbol(kDotPoints));
    const QFontMetricsF metrics(textFont());
    const double width = dot.horizontalAdvance(Symbols::glyph(u"circle.fill")) + kSpacing
                         + metrics.horizontalAdvance(m_text);
    return QSize(int(std::ceil(width)), int(std::ceil(std::max(metrics.height(), dot.height()))));
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString glyph = Symbols::glyph(u"circle.fill");
    const QFont dotFont = Fonts::symbol(kDotPoints);
    const double dotWidth = QFontMetricsF(dotFont).horizontalAdvance(glyph);
    QColor dotColor = m_color;
    // Multiplied with the colour's own alpha, so a translucent colour stays so: 0.5 at the lowest
    // point paints at 0.5 * 0.3 = 0.15.
    dotColor.setAlphaF(float(m_color.alphaF() * m_dotOpacity));
    painter.setFont(dotFont);
    painter.setPen(dotColor);
    painter.drawText(QRectF(0, 0, dotWidth, height()), Qt::AlignCenter, glyph);
    painter.setFont(textFont());
    painter.setPen(m_color);
    // The text starts after the same dot width and gap that sizeHint adds up; the two sums must
    // stay alike or the text is cut.
    painter.drawText(QRectF(dotWidth + kSpacing, 0, width() - dotWidth - kSpacing, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace veltrano
