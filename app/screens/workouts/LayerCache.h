#pragma once

// Painted pieces kept as images and laid down from them on later paints. An
// image is kept for where it lands within a device pixel and for the pixel
// ratio, and laid down on whole device pixels, so the piece keeps its place
// and its edges. Blending the image equals painting its shapes where they do
// not overlap one another; where antialiased edges or gradients are worked
// out from other coordinates, a pixel may differ by one level in a channel.

#include <QImage>
#include <QPainter>

#include <functional>
#include <optional>
#include <vector>

namespace veltrano::LayerCache {

// What an image's pixels depend on besides the piece: the same piece at
// another place with the same offset within a device pixel shows the same
// image.
struct Placement {
    qreal ratio = 1;    // device pixels per point
    QSize pixels;       // the image's size
    QPointF offset;     // the piece's origin within the image, in device pixels
    QPainter::RenderHints hints;

    bool operator==(const Placement& other) const
    {
        return ratio == other.ratio && pixels == other.pixels && offset == other.offset && hints == other.hints;
    }
};

// Where an image lands, and the point in the painter's coordinates that maps
// onto its top left pixel.
struct Spot {
    Placement placement;
    QPointF at;
};

// The placement of a piece whose origin is `origin` and that paints within
// `bounds` around it, in the painter's coordinates. None for a painter that
// rotates, shears or scales otherwise than by the pixel ratio, fades or blends
// otherwise than source-over, and for an image whose place would not map back
// onto whole device pixels: paint such pieces directly.
std::optional<Spot> place(const QPainter& painter, const QPointF& origin, const QRectF& bounds);

// The piece painted by `paint`, in coordinates with its origin at 0, 0.
QImage render(const Placement& placement, const std::function<void(QPainter&)>& paint);

// Lays down an image rendered for the spot's placement.
void lay(QPainter& painter, const Spot& spot, const QImage& image);

// The images of one kind of piece, by what they show and where they land; the
// oldest goes first past `capacity`. For the thread that paints.
template <typename Content>
class Store {
public:
    explicit Store(size_t capacity) : m_capacity(capacity) {}

    const QImage* find(const Content& content, const Placement& placement, size_t hash) const
    {
        for (const Entry& entry : m_entries) {
            if (entry.hash == hash && entry.placement == placement && entry.content == content)
                return &entry.image;
        }
        return nullptr;
    }

    const QImage& insert(Content content, const Placement& placement, size_t hash, QImage image)
    {
        if (m_entries.size() >= m_capacity)
            m_entries.erase(m_entries.begin());
        m_entries.push_back(Entry{hash, std::move(content), placement, std::move(image)});
        return m_entries.back().image;
    }

    int size() const { return int(m_entries.size()); }
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        size_t hash;
        Content content;
        Placement placement;
        QImage image;
    };
    std::vector<Entry> m_entries;
    size_t m_capacity;
};

size_t hashOf(const Placement& placement, size_t seed);

} // namespace veltrano::LayerCache
