#pragma once

// What the charts paint: colours, and rounded bars filled with a vertical
// gradient. Positions are in points, y down from the top of the chart.

#include "screens/Theme.h"

#include <QRectF>
#include <QtGlobal>

#include <variant>

namespace veltrano {

// A theme colour, or a fixed sRGB one where a chart uses a colour the theme does
// not name, at an opacity.
struct ChartColor {
    std::variant<Theme::Color, Theme::Rgb8> base;
    double opacity = 1;

    static ChartColor theme(Theme::Color color, double opacity = 1) { return ChartColor{color, opacity}; }
    static ChartColor rgb(int red, int green, int blue, double opacity = 1)
    {
        return ChartColor{Theme::Rgb8{red, green, blue}, opacity};
    }
    static ChartColor white(double opacity) { return rgb(255, 255, 255, opacity); }

    // The same colour with its opacity multiplied by `factor`.
    ChartColor times(double factor) const { return ChartColor{base, opacity * factor}; }

    bool operator==(const ChartColor&) const = default;
};

// Where the ride is now: the index of its segment or bar and the seconds spent
// in it.
struct ChartNow {
    int index = 0;
    qint64 seconds = 0;

    bool operator==(const ChartNow&) const = default;
};

// A rounded rectangle filled from `top` at its top edge to `bottom` at its
// bottom edge.
struct ChartBar {
    QRectF rect;
    double radius = 0;
    ChartColor top;
    ChartColor bottom;

    bool operator==(const ChartBar&) const = default;
};

} // namespace veltrano
