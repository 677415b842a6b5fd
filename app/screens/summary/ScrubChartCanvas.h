#pragma once

// The ride chart of the summary, drawn with the shared chart painter, for a
// chart whose only change is its scrub: the bars and traces are painted once
// per size into a cached picture, and each scrub paints only its line and dots
// over it. Painted only; the panel names it for a screen reader.

#include "screens/RideChart.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

namespace veltrano {

class ScrubChartCanvas : public QWidget {
    Q_OBJECT
public:
    // `chart` without its scrub.
    explicit ScrubChartCanvas(RideChart chart, QWidget* parent = nullptr);

    const RideChart& chart() const { return m_chart; }
    std::optional<double> scrub() const { return m_scrub; }
    void setScrub(std::optional<double> scrub);

    // The chart as painted with `scrub`, bars and traces from `base`.
    static void paint(QPainter& painter, const QRectF& area, RideChart& chart, std::optional<double> scrub,
                      QPixmap& base);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RideChart m_chart;
    std::optional<double> m_scrub;
    QPixmap m_base;
};

} // namespace veltrano
