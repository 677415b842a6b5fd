/*
 * Paints the ride chart in two layers: a cached pixmap without the scrub, then the scrub's line
 * and dots on top. A changed scrub requests a repaint, and paintEvent hands the widget's own chart
 * and cache to the static paint.
 */
#include "screens/summary/ScrubChartCanvas.h"

#include "screens/charts/RideChartView.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace veltrano {

ScrubChartCanvas::ScrubChartCanvas(RideChart chart, QWidget* parent)
    : QWidget(parent)
    , m_chart(std::move(chart))
{
    m_chart.scrub.reset();
}

void ScrubChartCanvas::setScrub(std::optional<double> scrub)
{
    if (scrub == m_scrub)
        return;
    m_scrub = scrub;
    update();
}

// `chart` must come without a scrub, or the line would be baked into `base`. The cache is checked
// for size and pixel ratio only, so a caller with a different chart has to pass an empty `base`.
void ScrubChartCanvas::paint(QPainter& painter, const QRectF& area, RideChart& chart, std::optional<double> scrub,
                             QPixmap& base)
{
    // The ratio of what is painted on: a widget's screen, or the image a render() fills.
    const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
    const qreal ratio = device ? device->devicePixelRatio() : 1;
    // Rounded up to cover the area: 300.5 wide at ratio 1.5 gives 450.75, so 451 pixels.
    const QSize pixels(int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio)));
    if (base.size() != pixels || base.devicePixelRatio() != ratio) {
        base = QPixmap(pixels);
        base.setDevicePixelRatio(ratio);
        base.fill(Qt::transparent);
        QPainter cache(&base);
        paintRideChart(cache, QRectF(QPointF(0, 0), area.size()), chart);
    }
    painter.drawPixmap(area.topLeft(), base);
    if (!scrub)
        return;
    // Set just long enough to compute the layout, then cleared to keep `chart` fit for the next
    // cache.
    chart.scrub = scrub;
    const RideChart::Layout layout = chart.layout(area.size());
    chart.scrub.reset();
    // Only what the scrub adds: its line and the dots on the traces.
    RideChart::Layout overlay;
    overlay.axisSeconds = layout.axisSeconds;
    overlay.lineWidth = layout.lineWidth;
    overlay.scrubLine = layout.scrubLine;
    overlay.dots = layout.dots;
    paintRideChart(painter, area, overlay);
}

void ScrubChartCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_chart, m_scrub, m_base);
}

} // namespace veltrano
