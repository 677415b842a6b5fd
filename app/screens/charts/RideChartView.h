#pragma once

// The workout chart as a widget, and the free function that paints it, so that
// list rows, benchmarks and other views draw the same chart on any painter.

#include "screens/RideChart.h"

#include <QWidget>

class QPainter;

namespace veltrano {

// Paints `chart` laid out in `area`: the segment bars, the dotted FTP line, the
// marker where the rider is now, the traces with their halos, the scrub line
// and the dots.
void paintRideChart(QPainter& painter, const QRectF& area, const RideChart& chart);
void paintRideChart(QPainter& painter, const QRectF& area, const RideChart::Layout& layout);

// A chart has no text of its own for accessibility: the view that holds it
// names it.
class RideChartView : public QWidget {
    Q_OBJECT
public:
    explicit RideChartView(QWidget* parent = nullptr);

    void setChart(RideChart chart);
    const RideChart& chart() const { return m_chart; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RideChart m_chart;
};

} // namespace veltrano
