#include "screens/charts/RideChartView.h"

#include "screens/charts/ChartPainter.h"

#include "shell/Look.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>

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

// The layouts of the last charts painted, each with its size. A chart is
// painted far more often than it changes (the pointer, the figures' roll and
// the window's own changes repaint it between the ride's seconds), and laying
// out a long ride's traces is much of a paint. A few entries: the ride
// window's chart, the strip's and the summary's.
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
        slot->used = m_clock;
        return slot->layout;
    }

private:
    static constexpr size_t kEntries = 4;
    struct Entry {
        RideChart chart;
        QSizeF size;
        RideChart::Layout layout;
        quint64 used = 0;
    };
    std::vector<Entry> m_entries;
    quint64 m_clock = 0;
};

} // namespace

void paintRideChart(QPainter& painter, const QRectF& area, const RideChart& chart)
{
    // The painting thread's memo; the reference lives through this paint.
    thread_local LayoutMemo memo;
    paintRideChart(painter, area, memo.of(chart, area.size()));
}

void paintRideChart(QPainter& painter, const QRectF& area, const RideChart::Layout& layout)
{
    painter.save();
    painter.translate(area.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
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
    // Lane by lane, its halo and then its trace, so that a later lane stands
    // out, halo and all, where it crosses an earlier one; a single point gets
    // its dot only.
    const QSizeF size = area.size();
    const QColor halo = ChartPainter::color(RideChart::halo(RideChart::haloOpacity));
    for (const RideChart::Lane& lane : layout.lanes) {
        if (lane.line.size() < 2)
            continue;
        strokeLine(painter, size, lane.line, halo, layout.lineWidth + RideChart::haloExtraWidth);
        strokeLine(painter, size, lane.line, ChartPainter::color(lane.color), layout.lineWidth);
    }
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
