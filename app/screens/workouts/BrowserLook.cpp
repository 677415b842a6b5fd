#include "screens/workouts/BrowserLook.h"

#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veltrano::BrowserLook {

namespace {

QFont tagFont() { return Fonts::text(11, QFont::DemiBold); }
constexpr double kTagPadX = 8;
constexpr double kTagPadY = 3;

} // namespace

QColor hairline() { return Look::white(0.1); }

QSizeF tagSize(const QString& text)
{
    const QFontMetricsF metrics(tagFont());
    return QSizeF(metrics.horizontalAdvance(text) + 2 * kTagPadX, metrics.height() + 2 * kTagPadY);
}

void paintTag(QPainter& painter, const QPointF& topLeft, const PickTag& tag)
{
    const QRectF box(topLeft, tagSize(tag.text));
    const QColor color = Look::color(tag.color);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::capsule(box), Look::faded(color, 0.18));
    painter.setFont(tagFont());
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, tag.text);
    painter.restore();
}

QLabel* label(const QString& text, double points, Theme::Color color, QFont::Weight weight, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(Fonts::text(points, weight));
    setColor(l, Look::color(color));
    return l;
}

void setColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

TagView::TagView(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TagView::setTag(const PickTag& tag)
{
    if (tag == m_tag)
        return;
    m_tag = tag;
    setAccessibleName(tag.text);
    updateGeometry();
    update();
}

QSize TagView::sizeHint() const
{
    const QSizeF s = tagSize(m_tag.text);
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

void TagView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTag(painter, QPointF(0, (height() - tagSize(m_tag.text).height()) / 2), m_tag);
}

} // namespace veltrano::BrowserLook
