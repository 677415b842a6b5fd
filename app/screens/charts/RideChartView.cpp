#include "screens/charts/RideChartView.h"

#include "screens/charts/ChartPainter.h"
#include "screens/charts/TraceRaster.h"
#include "screens/workouts/LayerCache.h"

#include "shell/Look.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <optional>

namespace veltrano {

namespace {

// Lines Qt strokes itself: those that run right to left somewhere, which the
// raster does not take. A wide polyline with round joins makes Qt fill one
// large self-crossing outline, slow for a long ride, but such lines are rare.
void strokePath(QPainter& painter, const std::vector<QPointF>& line, const QColor& color, double width)
{
    if (line.size() < 2)
        return;
    QPainterPath path(line.front());
    for (size_t i = 1; i < line.size(); ++i)
        path.lineTo(line[i]);
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);
}

// Strokes `line` in `color` with Qt. The outline crosses itself at the
// joints, so a translucent colour is stroked opaque into a layer that is then
// laid down at the colour's opacity: the stroke shows one even tone.
void strokeLine(QPainter& painter, const QSizeF& size, const std::vector<QPointF>& line, const QColor& color,
                double width)
{
    if (color.alphaF() >= 0.999f) {
        strokePath(painter, line, color, width);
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
        strokePath(layerPainter, line, opaque, width);
    }
    painter.save();
    painter.setOpacity(painter.opacity() * color.alphaF());
    painter.drawImage(QRectF(pixels), layer);
    painter.restore();
}

// How far a trace's halo reaches past its line.
double reachOf(const RideChart::Layout& layout)
{
    return (layout.lineWidth + RideChart::haloExtraWidth) / 2;
}

// Lane by lane, its halo and then its trace, so that a later lane stands
// out, halo and all, where it crosses an earlier one. A single point gets its
// dot only.
std::vector<TraceRaster::Stroke> strokesOf(const RideChart::Layout& layout)
{
    std::vector<TraceRaster::Stroke> out;
    const QColor halo = ChartPainter::color(RideChart::halo(RideChart::haloOpacity));
    for (const RideChart::Lane& lane : layout.lanes) {
        if (lane.line.size() < 2)
            continue;
        out.push_back({&lane.line, layout.lineWidth + RideChart::haloExtraWidth, halo});
        out.push_back({&lane.line, layout.lineWidth, ChartPainter::color(lane.color)});
    }
    return out;
}

bool rasterable(const RideChart::Layout& layout)
{
    return std::all_of(layout.lanes.begin(), layout.lanes.end(),
                       [](const RideChart::Lane& lane) { return TraceRaster::drawable(lane.line); });
}

// The traces in an image of `pixels` at `ratio`, the chart's origin at
// `offset` in it.
QImage traceImage(const RideChart::Layout& layout, QSize pixels, double ratio, QPointF offset)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    TraceRaster::paint(image, ratio, offset, strokesOf(layout), 0, pixels.width());
    image.setDevicePixelRatio(ratio);
    return image;
}

// The traces painted on `painter`, in the chart's coordinates.
void paintTraces(QPainter& painter, const QSizeF& size, const RideChart::Layout& layout)
{
    if (layout.lanes.empty())
        return;
    if (!rasterable(layout)) {
        const QColor halo = ChartPainter::color(RideChart::halo(RideChart::haloOpacity));
        for (const RideChart::Lane& lane : layout.lanes) {
            strokeLine(painter, size, lane.line, halo, layout.lineWidth + RideChart::haloExtraWidth);
            strokeLine(painter, size, lane.line, ChartPainter::color(lane.color), layout.lineWidth);
        }
        return;
    }
    const double reach = reachOf(layout) + 1;
    const QRectF bounds = QRectF(QPointF(0, 0), size).adjusted(-reach, -reach, reach, reach);
    // On whole device pixels where the painter allows, else drawn through its
    // transform.
    if (const std::optional<LayerCache::Spot> spot = LayerCache::place(painter, QPointF(0, 0), bounds)) {
        const QImage image = traceImage(layout, spot->placement.pixels, spot->placement.ratio, spot->placement.offset);
        if (!image.isNull())
            LayerCache::lay(painter, *spot, image);
        return;
    }
    const double ratio = Look::paintRatio(painter);
    const double margin = std::ceil(reach * ratio);
    const QSize pixels(int(std::ceil(size.width() * ratio + 2 * margin)),
                       int(std::ceil(size.height() * ratio + 2 * margin)));
    const QImage image = traceImage(layout, pixels, ratio, QPointF(margin, margin));
    if (!image.isNull())
        painter.drawImage(QPointF(-margin / ratio, -margin / ratio), image);
}

// The bars and the FTP dashes.
void paintGround(QPainter& painter, const RideChart::Layout& layout)
{
    for (const RideChart::Bar& bar : layout.bars)
        ChartPainter::paintBar(painter, bar.paint);
    if (!layout.ftpDashes.empty()) {
        const QColor dash = ChartPainter::color(RideChart::ftpLineColor());
        for (const QRectF& rect : layout.ftpDashes)
            painter.fillRect(rect, dash);
    }
}

void paintMarker(QPainter& painter, const RideChart::Layout& layout)
{
    if (layout.marker)
        painter.fillPath(Look::continuousRect(*layout.marker, RideChart::markerRadius),
                         ChartPainter::color(RideChart::markerColor()));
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

// The entry of a small memo used longest ago (each entry stamps `used`).
template<typename Entry>
Entry& leastRecentlyUsed(std::vector<Entry>& entries)
{
    return *std::min_element(entries.begin(), entries.end(),
                             [](const Entry& a, const Entry& b) { return a.used < b.used; });
}

// The layouts of the last charts painted, each with its size. A chart is
// painted far more often than it changes (the pointer, the figures' roll and
// the window's own changes repaint it between the ride's seconds). A few
// entries: the ride window's chart, the strip's and the summary's.
class LayoutMemo {
public:
    const RideChart::Layout& of(const RideChart& chart, const QSizeF& size)
    {
        ++m_clock;
        for (Entry& entry : m_entries) {
            if (entry.size == size && entry.chart == chart) {
                entry.used = m_clock;
                return entry.layout;
            }
        }
        Entry* slot = m_entries.size() < kEntries ? &m_entries.emplace_back() : &oldest();
        slot->chart = chart;
        slot->size = size;
        slot->layout = chart.layout(size);
        slot->used = m_clock;
        return slot->layout;
    }

private:
    struct Entry {
        RideChart chart;
        QSizeF size;
        RideChart::Layout layout;
        quint64 used = 0;
    };
    Entry& oldest() { return leastRecentlyUsed(m_entries); }
    static constexpr size_t kEntries = 4;
    std::vector<Entry> m_entries;
    quint64 m_clock = 0;
};

// The bars and FTP dashes last laid down, as images. They change when the
// ride enters another segment, not with each second as the marker does.
class GroundLayers {
public:
    const QImage* of(const RideChart::Layout& layout, const LayerCache::Placement& placement)
    {
        Ground ground{layout.bars, layout.ftpDashes};
        const size_t hash = LayerCache::hashOf(placement, ground.bars.size());
        if (const QImage* kept = m_store.find(ground, placement, hash))
            return kept;
        QImage image = LayerCache::render(placement, [&](QPainter& painter) { paintGround(painter, layout); });
        if (image.isNull())
            return nullptr;
        return &m_store.insert(std::move(ground), placement, hash, std::move(image));
    }

private:
    struct Ground {
        std::vector<RideChart::Bar> bars;
        std::vector<QRectF> ftpDashes;
        bool operator==(const Ground&) const = default;
    };
    LayerCache::Store<Ground> m_store{6};
};

// The traces last laid down, as images. A ride's next second moves only the
// end of each line (its newest point, or a new point after it): the image
// kept for the same place is painted again from where the lines part to
// their ends, and a change of scale, axis or size paints it whole.
class TraceLayers {
public:
    const QImage* of(const RideChart::Layout& layout, const QSizeF& size, const LayerCache::Placement& placement)
    {
        ++m_clock;
        Entry* same = nullptr;
        for (Entry& entry : m_entries) {
            if (!(entry.placement == placement) || entry.lineWidth != layout.lineWidth)
                continue;
            if (entry.lanes == layout.lanes) {
                entry.used = m_clock;
                return &entry.image;
            }
            if (!same || entry.used > same->used)
                same = &entry;
        }
        const double ratio = placement.ratio;
        if (same && rasterable(layout)) {
            if (const std::optional<std::pair<double, double>> span = changed(same->lanes, layout.lanes)) {
                const double reach = reachOf(layout);
                const auto column = [&](double x) {
                    return int(std::clamp(x * ratio + placement.offset.x(), -1.0, placement.pixels.width() + 1.0));
                };
                const int from = column(span->first - reach) - 1;
                const int to = column(span->second + reach) + 2;
                TraceRaster::paint(same->image, ratio, placement.offset, strokesOf(layout), from, to);
                same->lanes = layout.lanes;
                same->used = m_clock;
                return &same->image;
            }
        }
        QImage image = rasterable(layout)
                           ? traceImage(layout, placement.pixels, ratio, placement.offset)
                           : LayerCache::render(placement, [&](QPainter& painter) {
                                 paintTraces(painter, size, layout);
                             });
        if (image.isNull())
            return nullptr;
        Entry* slot = same ? same : m_entries.size() < kEntries ? &m_entries.emplace_back() : &oldest();
        *slot = Entry{placement, layout.lineWidth, layout.lanes, std::move(image), m_clock};
        return &slot->image;
    }

private:
    struct Entry {
        LayerCache::Placement placement;
        double lineWidth = 0;
        std::vector<RideChart::Lane> lanes;
        QImage image;
        quint64 used = 0;
    };

    // The stretch of x, in points, over which `now` strokes differently from
    // `before`: from the last point they share to the furthest end. None when
    // the lanes differ otherwise than at their ends.
    static std::optional<std::pair<double, double>> changed(const std::vector<RideChart::Lane>& before,
                                                            const std::vector<RideChart::Lane>& now)
    {
        if (before.size() != now.size())
            return std::nullopt;
        std::optional<std::pair<double, double>> span;
        for (size_t k = 0; k < now.size(); ++k) {
            const std::vector<QPointF>& a = before[k].line;
            const std::vector<QPointF>& b = now[k].line;
            if (before[k].color != now[k].color || !TraceRaster::drawable(a))
                return std::nullopt;
            if (a == b)
                continue;
            const auto parted = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
            const size_t shared = size_t(parted.first - a.begin());
            // Everything from the segment into the first point that differs.
            if (shared == 0 || b.empty())
                return std::nullopt;
            const double left = a[shared - 1].x();
            const double right = std::max(a.back().x(), b.back().x());
            span = span ? std::pair(std::min(span->first, left), std::max(span->second, right))
                        : std::pair(left, right);
        }
        return span;
    }

    Entry& oldest() { return leastRecentlyUsed(m_entries); }
    static constexpr size_t kEntries = 4;
    std::vector<Entry> m_entries;
    quint64 m_clock = 0;
};

} // namespace

void paintRideChart(QPainter& painter, const QRectF& area, const RideChart& chart)
{
    // The painting thread's memos.
    thread_local LayoutMemo layouts;
    thread_local GroundLayers grounds;
    thread_local TraceLayers traces;
    const RideChart::Layout& layout = layouts.of(chart, area.size());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The kept layers go down on whole device pixels; strokes may reach past
    // the area by their width.
    const double reach = layout.lineWidth + RideChart::haloExtraWidth;
    const QRectF bounds = QRectF(QPointF(0, 0), area.size()).adjusted(-reach, -reach, reach, reach);
    const std::optional<LayerCache::Spot> spot = LayerCache::place(painter, area.topLeft(), bounds);
    if (!spot) {
        painter.translate(area.topLeft());
        paintGround(painter, layout);
        paintMarker(painter, layout);
        paintTraces(painter, area.size(), layout);
        paintUpper(painter, layout);
        painter.restore();
        return;
    }
    if (const QImage* ground = grounds.of(layout, spot->placement)) {
        LayerCache::lay(painter, *spot, *ground);
    } else {
        painter.save();
        painter.translate(area.topLeft());
        paintGround(painter, layout);
        painter.restore();
    }
    painter.save();
    painter.translate(area.topLeft());
    paintMarker(painter, layout);
    painter.restore();
    if (!layout.lanes.empty()) {
        if (const QImage* image = traces.of(layout, area.size(), spot->placement)) {
            LayerCache::lay(painter, *spot, *image);
        } else {
            painter.save();
            painter.translate(area.topLeft());
            paintTraces(painter, area.size(), layout);
            painter.restore();
        }
    }
    painter.translate(area.topLeft());
    paintUpper(painter, layout);
    painter.restore();
}

void paintRideChart(QPainter& painter, const QRectF& area, const RideChart::Layout& layout)
{
    painter.save();
    painter.translate(area.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    paintGround(painter, layout);
    paintMarker(painter, layout);
    paintTraces(painter, area.size(), layout);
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
