#pragma once

// The one workout chart: a bar per segment, as wide as its length on the time
// axis, as high as its share of FTP against the chart's scale, coloured by the
// zone of that share; an optional dotted FTP line and a marker where the rider
// is now. Over these the recorded cadence and heart-rate traces (each in its
// lane, with a dark halo), an optional scrub line and a dot per trace at the
// scrubbed point or the trace's end. `layout` turns the chart's fields and a
// size into everything a painter draws.

#include "ride/RideTrace.h"
#include "screens/ChartPaint.h"
#include "workout/Timeline.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace veltrano {

struct RideChart {
    // The opacities of a bar's colour at its top and bottom edge.
    struct Opacity {
        double top = 1;
        double bottom = 1;
        bool operator==(const Opacity&) const = default;
    };

    // One bar of the segment layer.
    struct Bar {
        ChartBar paint;
        double fullWidth = 0;        // its stretch of the axis, before the gap is taken off
        std::optional<double> share; // of FTP; none draws the grey bar
        bool operator==(const Bar&) const = default;
    };

    // One recorded trace: its polyline, already thinned and placed.
    struct Lane {
        std::vector<QPointF> line;
        ChartColor color;      // the stroke, at half opacity while dimmed
        TraceScale scale;
        bool operator==(const Lane&) const = default;
    };

    // A dot on a trace: at the scrubbed point, or at the trace's end.
    struct Dot {
        QPointF center;
        ChartColor color;
        bool operator==(const Dot&) const = default;
    };

    // What to paint, in this order: bars, FTP dashes, now marker, then each
    // lane's halo and stroke, the scrub line and the dots.
    struct Layout {
        double axisSeconds = 1; // the length of the axis, at least 1
        double bandTop = 0;     // the drawing band, between the pads
        double bandHeight = 0;
        double scale = 1;       // the share drawn at the band's full height
        std::vector<Bar> bars;
        std::vector<QRectF> ftpDashes;
        std::optional<QRectF> marker;
        double lineWidth = 1.6;
        std::vector<Lane> lanes;
        std::optional<QRectF> scrubLine;
        std::vector<Dot> dots;

        bool operator==(const Layout&) const = default;
    };

    // Seconds an open segment counts for on the axis.
    static constexpr qint64 openSeconds = 300;

    std::vector<Segment> segments;
    std::optional<qint64> ftp;
    std::optional<ChartNow> now;
    std::vector<TracePoint> points;
    std::optional<qint64> totalSeconds; // none or not above 0: the sum of the lengths
    bool showHeartRate = false;
    bool ftpLine = false; // dotted FTP line; the scale never puts FTP off the top
    bool dimmed = false;
    std::optional<double> scrub;
    bool endDot = false;
    double gap = 2;
    double radius = 4;
    double pad = 3;
    double lineWidth = 1.6;
    Opacity barOpacity{1, 0.66};
    Opacity doneOpacity{0.3, 0.16};

    Layout layout(QSizeF size) const;

    // A segment's length on the axis.
    static double length(const Segment& segment);
    double axisSeconds() const;
    // Each segment's share of FTP: its intensity, else its watt target against
    // the FTP or, without one, against the highest watt target.
    std::vector<std::optional<double>> shares() const;
    // The share drawn at the band's full height.
    static double scale(const std::vector<std::optional<double>>& shares, bool ftpLine);
    // A bar's drawn width from its stretch of the axis.
    static double drawnWidth(double fullWidth, double gap);

    // The zone colour of a share of FTP; grey without one.
    static ChartColor color(std::optional<double> share);
    static ChartColor noShareGrey() { return ChartColor::rgb(90, 90, 94); }
    static ChartColor markerColor() { return ChartColor::white(0.55); }
    static ChartColor ftpLineColor() { return ChartColor::theme(Theme::Color::tertiaryText); }
    // The dark outline of traces and dots.
    static ChartColor halo(double opacity = 1) { return ChartColor::rgb(17, 17, 19, opacity); }
    static ChartColor scrubColor() { return ChartColor::theme(Theme::Color::primaryText); }

    static constexpr double markerRadius = 1.25;
    static constexpr double haloOpacity = 0.62;
    static constexpr double haloExtraWidth = 2.4;
    static constexpr double dotDiameter = 6.4;
    static constexpr double dotOutlineWidth = 1.5;

    // The traces over the bars: lanes, scrub line and dots, for an axis of
    // `axisSeconds` on a canvas of `size`. Nothing without points.
    void addTraces(Layout& layout, QSizeF size) const;

    bool operator==(const RideChart&) const = default;
};

} // namespace veltrano
