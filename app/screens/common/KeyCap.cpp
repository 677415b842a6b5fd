/*
 * Draws a key's name centred on a rounded plate, either as a widget of its own or straight into
 * another view's painter. Both ways go through the static capSize and paint, which share one font,
 * so the plate measured is the plate that fits the text.
 */
#include "screens/common/KeyCap.h"

#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veltrano {

namespace {

constexpr double kPoints = 11;
constexpr double kPadX = 5;
constexpr double kHeight = 17;
constexpr double kRadius = 4;

QFont capFont() { return Fonts::text(kPoints, QFont::DemiBold); }

} // namespace

KeyCap::KeyCap(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyCap::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QSizeF KeyCap::capSize(const QString& text)
{
    // Only the width follows the text: an advance of 20 gives 20 + 2 * 5 = 30 by 17.
    return QSizeF(QFontMetricsF(capFont()).horizontalAdvance(text) + 2 * kPadX, kHeight);
}

void KeyCap::paint(QPainter& painter, const QRectF& rect, const QString& text)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::continuousRect(rect, kRadius), Look::white(0.1));
    painter.setFont(capFont());
    painter.setPen(Look::color(Theme::Color::secondaryText));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

QSize KeyCap::sizeHint() const
{
    const QSizeF size = capSize(m_text);
    // Rounded up so that no part of a point is cut off: 30.2 becomes 31.
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void KeyCap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSizeF size = capSize(m_text);
    // The plate fills the widget's width but keeps its own height, centred: in a widget 21 high it
    // starts at y = 2.
    paint(painter, QRectF(QPointF(0, (height() - size.height()) / 2), QSizeF(width(), size.height())), m_text);
}

} // namespace veltrano
