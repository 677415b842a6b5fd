#pragma once

// The shared look in numbers: the named colours every screen draws with, the
// one spring that moves things, and the timing curves of the window and the
// strip. Lengths in the look are points; a point is one device-independent pixel.

#include <QString>

#include <array>

namespace veltrano::Theme {

enum class Color {
    background,
    primaryText,
    secondaryText,
    tertiaryText,
    accent,
    link,
    green,
    yellow,
    orange,
    red,
    danger,
    cyan,
    heartLine,
    cadenceLine,
    thumb,
    selection,
};

inline constexpr std::array<Color, 16> allColors{
    Color::background, Color::primaryText, Color::secondaryText, Color::tertiaryText,
    Color::accent,     Color::link,        Color::green,         Color::yellow,
    Color::orange,     Color::red,         Color::danger,        Color::cyan,
    Color::heartLine,  Color::cadenceLine, Color::thumb,         Color::selection,
};

// An opaque sRGB colour as 8-bit components.
struct Rgb8 {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

Rgb8 rgb(Color color);
// The colour's name as written in code ("primaryText").
QString name(Color color);

// Font sizes are given in points of the look, which are device-independent
// pixels; a font's point size is three quarters of that (72 of 96 per inch).
constexpr double fontPointSize(double points) { return 0.75 * points; }

// A spring of unit mass pulled from 0 towards 1, starting at rest. Its response
// is the period of the undamped oscillation; the damping fraction is the share
// of critical damping (below 1: it overshoots a little before it settles).
struct Spring {
    double response = 0.42;
    double dampingFraction = 0.86;

    double stiffness() const;
    double damping() const;
    // Position at `seconds` after the start: 0 at the start, 1 at rest.
    double position(double seconds) const;
    // How far past 1 it swings, as a share of the distance.
    double overshoot() const;
    // The time after which the position stays within `tolerance` of 1.
    double settlingTime(double tolerance = 0.001) const;
};

inline constexpr Spring spring{};

// A cubic timing curve from (0, 0) to (1, 1) through two control points.
struct CubicBezier {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    // Progress of the value when `time` of the duration (0 to 1) has passed.
    double valueAt(double time) const;
};

// Window frame and opacity changes.
inline constexpr CubicBezier easeInEaseOut{0.42, 0, 0.58, 1};
inline constexpr CubicBezier easeOut{0, 0, 0.58, 1};
// The strip's slide.
inline constexpr CubicBezier stripCurve{0.2, 0.9, 0.25, 1};

} // namespace veltrano::Theme
