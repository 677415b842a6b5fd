#pragma once

// The rules behind the summary's chart panel: the scrub and how hovering, keys
// and assistive actions move it, the readout of the second under it and where
// its bubble sits, the header and legend, the spoken summary, the time axis,
// and the fields of the chart itself.

#include "ride/RideOutcome.h"
#include "ride/RideTrace.h"
#include "screens/RideCards.h"
#include "screens/RideChart.h"
#include "screens/RideSummary.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace veltrano {

// The left edge of something `width` wide centred on `x` and kept inside a
// strip `stripWidth` wide; one wider than the strip sits at its left edge.
double keptInside(double x, double width, double stripWidth);

struct RideDoneChartModel {
    // The scrub moves by this many seconds per key press or assistive step.
    static constexpr double keyStep = 5;
    static constexpr double chartHeight = 128;
    static constexpr double readoutHeight = 22;

    struct Range {
        double low = 0;
        double high = 0;
        bool operator==(const Range&) const = default;
    };

    struct LegendItem {
        Theme::Color swatch = Theme::Color::heartLine;
        CardIcon icon;
        QString title;
        QString detail;
        bool operator==(const LegendItem&) const = default;
    };

    RideStats stats;
    Timeline timeline;
    std::vector<TracePoint> points;
    qint64 total = 0; // the length of the time axis
    bool freeRide = false;
    std::optional<qint64> ftp;

    static RideDoneChartModel make(const RideOutcome& outcome, std::vector<TracePoint> points);

    // From the first point to the last; with no points, the whole axis.
    Range scrubRange() const;
    // The scrub after a step: the middle of the range when there is none yet,
    // else moved by `change` and kept inside the range.
    double step(std::optional<double> scrub, double change) const;
    // The scrub under a pointer at `x` over a chart `width` wide.
    double hover(double x, double width) const;
    // The scrub's x over a chart `width` wide.
    double scrubX(double scrub, double width) const;
    // The point the readout names: the nearest within the scrub tolerance.
    std::optional<TracePoint> scrubbedPoint(std::optional<double> scrub) const;
    // "12:34 · Threshold 2 · 250 W · 160 bpm · 90 rpm"; none without a scrub or
    // a point near it.
    std::optional<QString> readout(std::optional<double> scrub) const;
    // The left edge of a bubble `bubbleWidth` wide in a strip `width` wide.
    double bubbleLeft(double scrub, double bubbleWidth, double width) const;

    // The interval result; none when the ride had no intervals.
    std::optional<RideSummary::IntervalsLabel> header() const;
    // Heart rate, then cadence, each only with both its average and maximum.
    std::vector<LegendItem> legend() const;
    // What a screen reader says for the panel.
    QString summary() const;

    // The chart's fields, scrubbed at `scrub`.
    RideChart chart(std::optional<double> scrub) const;
};

// The labels under the chart.
namespace TimeAxis {

inline constexpr double height = 12;

struct Label {
    QString text;
    double left = 0;
    bool operator==(const Label&) const = default;
};

// The label interval: the first of the steps that gives fewer than 7 labels
// after the first, else 12 hours.
qint64 step(qint64 total);
// Every label from 0 to `total` (inclusive), each kept inside `width`, but no
// more than one per whole point of width after the first; `textWidth` measures
// a label.
std::vector<Label> labels(qint64 total, double width, const std::function<double(const QString&)>& textWidth);

} // namespace TimeAxis

} // namespace veltrano
