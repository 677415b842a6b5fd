#include "screens/FocusRing.h"

#include <algorithm>

namespace veltrano::FocusRing {

Ring ring(const Outline& outline)
{
    // Outside: the line's middle stands the air plus half the line off the
    // edge; inside: half the line within it, touching the edge.
    const double offset = outline.placement == Placement::outside ? air + lineWidth / 2 : -lineWidth / 2;
    Ring r;
    r.shape = outline.shape;
    r.color = Theme::Color::accent;
    r.opacity = 0.75;
    r.width = lineWidth;
    r.rect = outline.rect.adjusted(-offset, -offset, offset, offset);
    if (r.rect.width() < 0 || r.rect.height() < 0)
        r.rect = QRectF(r.rect.center(), QSizeF(0, 0));
    const double half = std::min(r.rect.width(), r.rect.height()) / 2;
    switch (outline.shape) {
    case Shape::capsule:
    case Shape::circle:
        r.radius = half;
        break;
    case Shape::roundedRect:
        // Parallel to the outline's corners: grown or shrunk by the offset.
        r.radius = std::clamp(outline.radius + offset, 0.0, half);
        break;
    }
    return r;
}

QRectF bounds(const Ring& ring)
{
    const double half = ring.width / 2;
    return ring.rect.adjusted(-half, -half, half, half);
}

} // namespace veltrano::FocusRing
