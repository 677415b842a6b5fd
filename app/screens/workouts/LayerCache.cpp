/*
 * Turns a piece's place into whole device pixels, renders the piece into an image for that place
 * and draws it there. place yields a Spot, render paints with the Spot's Placement, and lay draws
 * the result at the Spot's point. The image must come from an equal placement, or its edges land
 * elsewhere within the pixels.
 */
#include "screens/workouts/LayerCache.h"

#include <QHash>

namespace veltrano::LayerCache {

std::optional<Spot> place(const QPainter& painter, const QPointF& origin, const QRectF& bounds)
{
    const QPaintDevice* device = painter.device();
    const qreal ratio = device ? device->devicePixelRatio() : 1.0;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() != ratio || transform.m22() != ratio
        || painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || bounds.isEmpty())
        return std::nullopt;
    const QPointF at = transform.map(origin);
    // Rounds outwards so that partly covered edge pixels are kept. At ratio 2, an origin mapped to
    // x 10.5 and bounds from 0 to 20 cover 10.5 to 50.5; the image spans 10 to 51, 41 pixels, with
    // offset 0.5.
    const QRect pixels = QRectF(at + bounds.topLeft() * ratio, bounds.size() * ratio).toAlignedRect();
    if (pixels.isEmpty())
        return std::nullopt;
    // The device transform also holds where the painted widget lies in its
    // window; the image goes down in the painter's own coordinates.
    const QPointF topLeft(pixels.topLeft());
    const QPointF logical((topLeft.x() - transform.dx()) / ratio, (topLeft.y() - transform.dy()) / ratio);
    if (transform.map(logical) != topLeft)
        return std::nullopt;
    return Spot{Placement{ratio, pixels.size(), at - topLeft, painter.renderHints()}, logical};
}

QImage render(const Placement& placement, const std::function<void(QPainter&)>& paint)
{
    QImage image(placement.pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    {
        // The image still has ratio 1 here, so the transform alone scales the piece. The scope
        // ends the painter before the ratio is set.
        QPainter layer(&image);
        layer.setRenderHints(placement.hints);
        layer.setTransform(QTransform(placement.ratio, 0, 0, placement.ratio, placement.offset.x(),
                                      placement.offset.y()));
        paint(layer);
    }
    image.setDevicePixelRatio(placement.ratio);
    return image;
}

void lay(QPainter& painter, const Spot& spot, const QImage& image) { painter.drawImage(spot.at, image); }

size_t hashOf(const Placement& p, size_t seed)
{
    return qHashMulti(seed, p.ratio, p.pixels.width(), p.pixels.height(), p.offset.x(), p.offset.y());
}

} // namespace veltrano::LayerCache
