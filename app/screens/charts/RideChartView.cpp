#include "screens/charts/RideChartView.h"

#include "screens/charts/ChartPainter.h"

#include "shell/Look.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace veltrano {

namespace {

// One polyline, so that the translucent halo and the dimmed trace overlap
// nowhere with themselves.
void drawLine(QPainter& painter, const std::vector<QPointF>& line)
{
    painter.drawPolyline(line.data(), int(line.size()));
}

} // namespace

void paintRideChart(QPainter& painter, const QRectF& area, const RideChart& chart)
{
    paintRideChart(painter, area, chart.layout(area.size()));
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
    for (const RideChart::Lane& lane : layout.lanes) {
        if (lane.line.size() < 2)
            continue; // a single point gets its dot only
        QPen pen(ChartPainter::color(RideChart::halo(RideChart::haloOpacity)),
                 layout.lineWidth + RideChart::haloExtraWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        drawLine(painter, lane.line);
        pen.setColor(ChartPainter::color(lane.color));
        pen.setWidthF(layout.lineWidth);
        painter.setPen(pen);
        drawLine(painter, lane.line);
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
