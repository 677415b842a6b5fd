#pragma once

// The summary's chart panel: the interval result, the legend of the heart-rate
// and cadence traces, the readout bubble of the scrubbed second, the ride's
// chart and its time axis. The rider scrubs by hovering over the chart, with
// Left and Right (5 s a press, repeats included) while the chart has focus, or
// with a screen reader's increase and decrease actions. For a screen reader
// the chart and axis are one element: named by the spoken summary, valued by
// the readout.

#include "screens/RideDoneChartModel.h"
#include "screens/summary/DonePanel.h"

#include <optional>

namespace veltrano {

class ScrubChartCanvas;
class TimeAxisView;

class RideDoneChart : public DonePanel {
    Q_OBJECT
public:
    RideDoneChart(const RideOutcome& outcome, std::vector<TracePoint> points, bool wide,
                  std::optional<double> initialScrub, QWidget* parent = nullptr);

    const RideDoneChartModel& model() const { return m_model; }
    std::optional<double> scrub() const { return m_scrub; }
    std::optional<QString> readout() const { return m_readout; }
    QString summary() const { return m_summary; }

    // The scrub moved by `change` seconds (from the middle without one).
    void step(double change);
    void setScrub(std::optional<double> scrub);
    void setWide(bool wide);

    // The focusable chart and axis, one accessibility element.
    QWidget* stack() const { return m_stack; }
    ScrubChartCanvas* chartView() const { return m_chart; }

    // The readout bubble over the scrub, kept inside `strip`.
    static void paintReadout(QPainter& painter, const RideDoneChartModel& model, const QRectF& strip, double scrub,
                             const QString& readout);

signals:
    void scrubChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLegend();

    RideDoneChartModel m_model;
    std::optional<double> m_scrub;
    std::optional<QString> m_readout;
    QString m_summary;
    double m_width = 1;
    bool m_wide;
    QWidget* m_legend = nullptr;
    QWidget* m_strip = nullptr;
    QWidget* m_stack = nullptr;
    ScrubChartCanvas* m_chart = nullptr;
    TimeAxisView* m_axis = nullptr;
};

} // namespace veltrano
