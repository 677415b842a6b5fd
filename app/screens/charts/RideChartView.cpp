#include "screens/charts/RideChartView.h"

#include "screens/charts/ChartPainter.h"

#include <QPainter>

namespace veltrano {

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
        painter.fillRect(*layout.marker, ChartPainter::color(RideChart::markerColor()));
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
