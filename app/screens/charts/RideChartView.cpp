#include "screens/charts/RideChartView.h"

#include "screens/charts/ChartPainter.h"
#include "screens/workouts/LayerCache.h"

#include "shell/Look.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <functional>

namespace veltrano {

namespace {

// A trace is stroked segment by segment: a wide antialiased polyline of a few
// hundred jagged points makes Qt fill one large self-crossing outline, ten
// times slower, and a round cap or join at each of its joints costs as much
// again. Square caps close the joints between segments; the trace's first
// and last segments end in round caps.
void strokeSegments(QPainter& painter, const std::vector<QPointF>& line, const QColor& color, double width)
{
    if (line.size() < 2)
        return;
    std::vector<QLineF> segments;
    segments.reserve(line.size());
    for (size_t i = 1; i < line.size(); ++i)
        segments.emplace_back(line[i - 1], line[i]);
    painter.setBrush(Qt::NoBrush);
    if (segments.size() > 2) {
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawLines(segments.data() + 1, int(segments.size()) - 2);
    }
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(segments.front());
    if (segments.size() > 1)
        painter.drawLine(segments.back());
}

// Strokes `line` in `color`. Segments overlap at their joints, so a
// translucent colour is stroked opaque into a layer that is then laid down at
// the colour's opacity: the stroke shows one even tone.
void strokeLine(QPainter& painter, const QSizeF& size, const std::vector<QPointF>& line, const QColor& color,
                double width)
{
    if (color.alphaF() >= 0.999f) {
        strokeSegments(painter, line, color, width);
        return;
    }
    // The layer covers only the stroke's bounds.
    double left = size.width(), top = size.height(), right = 0, bottom = 0;
    for (const QPointF& p : line) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const QRectF bounds = QRectF(QPointF(left, top), QPointF(right, bottom))
                              .adjusted(-width, -width, width, width)
                              .intersected(QRectF(QPointF(0, 0), size));
    if (bounds.isEmpty())
        return;
    const QRect pixels = bounds.toAlignedRect();
    const qreal ratio = Look::paintRatio(painter);
    QImage layer((QSizeF(pixels.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        layerPainter.translate(-pixels.topLeft());
        QColor opaque = color;
        opaque.setAlphaF(1);
        strokeSegments(layerPainter, line, opaque, width);
    }
    painter.save();
    painter.setOpacity(painter.opacity() * color.alphaF());
    painter.drawImage(QRectF(pixels), layer);
    painter.restore();
}

// The layouts of the last charts painted, each with its size, and the images
// of their lower layers. A chart is painted far more often than it changes
// (the pointer, the figures' roll and the window's own changes repaint it
// between the ride's seconds), and laying out a long ride's traces and filling
// and stroking them is most of a paint. A few entries: the ride window's
// chart, the strip's and the summary's.
class LayoutMemo {
public:
    struct Entry {
        RideChart chart;
        QSizeF size;
        RideChart::Layout layout;
        // Bars, FTP dashes, marker and lanes, at the placements last laid down.
        std::vector<std::pair<LayerCache::Placement, QImage>> layers;
        quint64 used = 0;
    };

    Entry& of(const RideChart& chart, const QSizeF& size)
    {
        ++m_clock;
        for (Entry& entry : m_entries) {
            if (entry.size == size && entry.chart == chart) {
                entry.used = m_clock;
                return entry;
            }
        }
        Entry* slot = nullptr;
        if (m_entries.size() < kEntries) {
            slot = &m_entries.emplace_back();
        } else {
            slot = &*std::min_element(m_entries.begin(), m_entries.end(),
                                      [](const Entry& a, const Entry& b) { return a.used < b.used; });
        }
        slot->chart = chart;
        slot->size = size;
        slot->layout = chart.layout(size);
        slot->layers.clear();
        slot->used = m_clock;
        return *slot;
    }

private:
    static constexpr size_t kEntries = 4;
    static constexpr size_t kLayers = 2; // per entry: the pixel ratios of two screens
    std::vector<Entry> m_entries;
    quint64 m_clock = 0;

    friend const QImage* layerOf(Entry& entry, const LayerCache::Placement& placement,
                                 const std::function<void(QPainter&)>& paint);
};

// The entry's image for `placement`, rendered by `paint` when it has none.
const QImage* layerOf(LayoutMemo::Entry& entry, const LayerCache::Placement& placement,
                      const std::function<void(QPainter&)>& paint)
{
    for (const auto& [kept, image] : entry.layers) {
        if (kept == placement)
            return &image;
    }
    QImage rendered = LayerCache::render(placement, paint);
    if (rendered.isNull())
        return nullptr;
    if (entry.layers.size() >= LayoutMemo::kLayers)
        entry.layers.erase(entry.layers.begin());
    entry.layers.emplace_back(placement, std::move(rendered));
    return &entry.layers.back().second;
}

// The layout's lower layers, which overlap one another: bars, FTP dashes,
// marker and then, lane by lane, its halo and its trace, so that a later lane
// stands out, halo and all, where it crosses an earlier one.
void paintLower(QPainter& painter, const QSizeF& size, const RideChart::Layout& layout)
{
    for (const RideChart::Bar& bar : layout.bars)
        ChartPainter::paintBar(painter, bar.paint);
    if (!layout.ftpDashes.empty()) {
        const QColor dash = ChartPainter::color(RideChart::ftpLineColor());
        for (const QRectF& rect : layout.ftpDashes)
            painter.fillRect(rect, dash);
    }
    if (layout.marker)
        painter.fillPath(Look::continuousRect(*layout.marker, RideChart::markerRadius),
                         ChartPainter::color(RideChart::markerColor()));
    // A single point gets its dot only.
    const QColor halo = ChartPainter::color(RideChart::halo(RideChart::haloOpacity));
    for (const RideChart::Lane& lane : layout.lanes) {
        if (lane.line.size() < 2)
            continue;
        strokeLine(painter, size, lane.line, halo, layout.lineWidth + RideChart::haloExtraWidth);
        strokeLine(painter, size, lane.line, ChartPainter::color(lane.color), layout.lineWidth);
    }
}

// What follows the pointer: the scrub line and the dots.
void paintUpper(QPainter& painter, const RideChart::Layout& layout)
{
    if (layout.scrubLine)
        painter.fillRect(*layout.scrubLine, ChartPainter::color(RideChart::scrubColor()));
    if (!layout.dots.empty()) {
        QPen outline(ChartPainter::color(RideChart::halo()), RideChart::dotOutlineWidth);
        painter.setPen(outline);
        const double r = RideChart::dotDiameter / 2;
        for (const RideChart::Dot& dot : layout.dots) {
            painter.setBrush(ChartPainter::color(dot.color));
            painter.drawEllipse(dot.center, r, r);
        }
    }
}

} // namespace

void paintRideChart(QPainter& painter, const QRectF& area, const RideChart& chart)
{
    // The painting thread's memo; the entry lives through this paint.
    thread_local LayoutMemo memo;
    LayoutMemo::Entry& entry = memo.of(chart, area.size());
    const RideChart::Layout& layout = entry.layout;
    // The lower layers go down from an image kept with the layout, on whole
    // device pixels; strokes may reach past the area by their width.
    const double reach = layout.lineWidth + RideChart::haloExtraWidth;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const std::optional<LayerCache::Spot> spot =
        LayerCache::place(painter, area.topLeft(), QRectF(QPointF(0, 0), area.size()).adjusted(-reach, -reach, reach, reach));
    const QImage* image = spot ? layerOf(entry, spot->placement,
                                         [&](QPainter& layer) { paintLower(layer, area.size(), layout); })
                               : nullptr;
    if (image) {
        LayerCache::lay(painter, *spot, *image);
        painter.translate(area.topLeft());
    } else {
        painter.translate(area.topLeft());
        paintLower(painter, area.size(), layout);
    }
    paintUpper(painter, layout);
    painter.restore();
}

void paintRideChart(QPainter& painter, const QRectF& area, const RideChart::Layout& layout)
{
    painter.save();
    painter.translate(area.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    paintLower(painter, area.size(), layout);
    paintUpper(painter, layout);
    painter.restore();
}

RideChartView::RideChartView(QWidget* parent)
    : QWidget(parent)
{
}

void RideChartView::setChart(RideChart chart)
{
    if (chart == m_chart)
        return;
    m_chart = std::move(chart);
    update();
}

void RideChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRideChart(painter, QRectF(rect()), m_chart);
}

} // namespace veltrano
