#include "screens/workouts/BrowserLook.h"

#include "screens/workouts/LayerCache.h"
#include "shell/TextMeasure.h"
#include "shell/Fonts.h"
#include "shell/HeadingLabel.h"
#include "shell/Look.h"

#include <QHash>
#include <QPainter>

#include <cmath>

namespace veltrano::BrowserLook {

namespace {

QFont tagFont() { return Fonts::text(11, QFont::DemiBold); }
constexpr double kTagPadX = 8;
constexpr double kTagPadY = 3;

struct Capsule {
    QSizeF size;
    QColor fill;

    bool operator==(const Capsule&) const = default;
};

// A tag's capsule from a kept image: its antialiased fill took the raster
// engine's thread pool for every row.
void paintCapsule(QPainter& painter, const QRectF& box, const QColor& fill)
{
    thread_local LayerCache::Store<Capsule> kept(64);
    const std::optional<LayerCache::Spot> spot =
        LayerCache::place(painter, box.topLeft(), QRectF(QPointF(0, 0), box.size()));
    if (!spot) {
        painter.fillPath(Look::capsule(box), fill);
        return;
    }
    Capsule capsule{box.size(), fill};
    const size_t hash =
        qHashMulti(LayerCache::hashOf(spot->placement, 0), box.width(), box.height(), fill.rgba());
    const QImage* image = kept.find(capsule, spot->placement, hash);
    if (!image) {
        QImage rendered = LayerCache::render(spot->placement, [&](QPainter& layer) {
            layer.fillPath(Look::capsule(QRectF(QPointF(0, 0), capsule.size)), capsule.fill);
        });
        if (rendered.isNull()) {
            painter.fillPath(Look::capsule(box), fill);
            return;
        }
        image = &kept.insert(std::move(capsule), spot->placement, hash, std::move(rendered));
    }
    LayerCache::lay(painter, *spot, *image);
}

} // namespace

QColor hairline() { return Look::white(0.1); }

QSizeF tagSize(const QString& text)
{
    TextMeasure& measure = TextMeasure::of(tagFont());
    return QSizeF(measure.advance(text) + 2 * kTagPadX, measure.height() + 2 * kTagPadY);
}

void paintTag(QPainter& painter, const QPointF& topLeft, const PickTag& tag)
{
    const QRectF box(topLeft, tagSize(tag.text));
    const QColor color = Look::color(tag.color);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintCapsule(painter, box, Look::faded(color, 0.18));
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

QLabel* heading(const QString& text, double points, Theme::Color color, QFont::Weight weight, QWidget* parent)
{
    auto* l = new HeadingLabel(text, parent);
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
