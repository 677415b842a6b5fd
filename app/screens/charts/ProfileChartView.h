#pragma once

// The profile chart as a widget, and the free function that paints it, so that
// benchmarks and other views draw the same chart on any painter. The chart takes
// the width it is offered; its caller fixes the height.

#include "screens/ProfileChart.h"

#include <QWidget>

#include <optional>

class QPainter;
class QVariantAnimation;

namespace veltrano {

// Paints `chart` laid out in `area`: the bars, then the marker at `markerX`
// (points from the area's left edge) when one is given.
void paintProfileChart(QPainter& painter, const QRectF& area, const ProfileChart& chart,
                       std::optional<double> markerX);
// The same with the marker where the chart puts it.
void paintProfileChart(QPainter& painter, const QRectF& area, const ProfileChart& chart);

// Exposes no text for accessibility: a screen reader skips it.
class ProfileChartView : public QWidget {
    Q_OBJECT
public:
    explicit ProfileChartView(double height, QWidget* parent = nullptr);

    void setChart(ProfileChart chart);
    const ProfileChart& chart() const { return m_chart; }
    // Where the marker is drawn now, while it moves too.
    std::optional<double> shownMarkerX() const { return m_shownMarker; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Moves the marker to where the chart puts it, in a second at an even pace.
    void placeMarker(bool animated);

    ProfileChart m_chart;
    double m_height;
    std::optional<double> m_shownMarker;
    QVariantAnimation* m_move = nullptr;
};

} // namespace veltrano
