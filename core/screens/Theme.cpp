/*
 * Holds the colour tables and solves the two kinds of motion. Spring's position, overshoot and
 * settlingTime share the decay and ringing that shapeOf derives from the response and damping
 * fraction, while stiffness and damping restate the same spring as physical constants. CubicBezier
 * finds the curve parameter for a given time and then reads the value there. Nothing is cached, so
 * each call computes from the current fields.
 */
#include "screens/Theme.h"

#include <cmath>
#include <numbers>

namespace veltrano::Theme {

Rgb8 rgb(Color color)
{
    switch (color) {
    case Color::background: return {28, 28, 30};
    case Color::primaryText: return {255, 255, 255};
    case Color::secondaryText: return {174, 174, 178};
    case Color::tertiaryText: return {142, 142, 147};
    case Color::accent: return {0, 122, 255};
    case Color::link: return {59, 149, 255};
    case Color::green: return {52, 199, 89};
    case Color::yellow: return {255, 214, 10};
    case Color::orange: return {255, 159, 10};
    case Color::red: return {255, 69, 58};
    case Color::danger: return {255, 105, 97};
    case Color::cyan: return {100, 210, 255};
    case Color::heartLine: return {255, 255, 255};
    case Color::cadenceLine: return {100, 210, 255};
    case Color::thumb: return {72, 72, 74};
    case Color::selection: return {10, 132, 255};
    }
    // Reached just for a value outside the enum, which gives black. Without a default case,
    // compilers can warn when a new colour has no entry.
    return {};
}

QString name(Color color)
{
    switch (color) {
    case Color::background: return QStringLiteral("background");
    case Color::primaryText: return QStringLiteral("primaryText");
    case Color::secondaryText: return QStringLiteral("secondaryText");
    case Color::tertiaryText: return QStringLiteral("tertiaryText");
    case Color::accent: return QStringLiteral("accent");
    case Color::link: return QStringLiteral("link");
    case Color::green: return QStringLiteral("green");
    case Color::yellow: return QStringLiteral("yellow");
    case Color::orange: return QStringLiteral("orange");
    case Color::red: return QStringLiteral("red");
    case Color::danger: return QStringLiteral("danger");
    case Color::cyan: return QStringLiteral("cyan");
    case Color::heartLine: return QStringLiteral("heartLine");
    case Color::cadenceLine: return QStringLiteral("cadenceLine");
    case Color::thumb: return QStringLiteral("thumb");
    case Color::selection: return QStringLiteral("selection");
    }
    return {};
}

// The spring is underdamped (damping fraction below 1): with ω₀ = 2π / response,
// decay a = ζω₀ and ringing ω = ω₀√(1 − ζ²), the distance left is
// e^(−at) (cos ωt + (a/ω) sin ωt).
namespace {

struct Shape {
    double decay;
    double ringing;
};

// Needs a positive response and a damping fraction below 1: at 1 the ringing is 0, and the callers
// divide by it. The default spring has a natural frequency of about 14.96, a decay of 12.87 and a
// ringing of 7.63 per second.
Shape shapeOf(const Spring& s)
{
    const double natural = 2 * std::numbers::pi / s.response;
    return {s.dampingFraction * natural, natural * std::sqrt(1 - s.dampingFraction * s.dampingFraction)};
}

} // namespace

double Spring::stiffness() const
{
    const double natural = 2 * std::numbers::pi / response;
    return natural * natural;
}

double Spring::damping() const { return 2 * dampingFraction * std::sqrt(stiffness()); }

double Spring::position(double seconds) const
{
    if (seconds <= 0)
        return 0;
    const Shape m = shapeOf(*this);
    return 1 - std::exp(-m.decay * seconds)
                   * (std::cos(m.ringing * seconds) + m.decay / m.ringing * std::sin(m.ringing * seconds));
}

double Spring::overshoot() const
{
    const Shape m = shapeOf(*this);
    // The first peak comes at π/ω, where the sine is 0 and the cosine -1, leaving just the
    // exponential: about 0.005 by default.
    return std::exp(-m.decay * std::numbers::pi / m.ringing);
}

double Spring::settlingTime(double tolerance) const
{
    // The distance left peaks at every half ringing period k·π/ω with size
    // e^(−akπ/ω). Find the last peak above the tolerance; after it the distance
    // falls through the tolerance once and never comes back above it.
    const Shape m = shapeOf(*this);
    const double half = std::numbers::pi / m.ringing;
    int k = 0;
    // With the defaults and a tolerance of 0.001, the first peak (0.005) is above it and the
    // second (0.000025) is not, so k ends at 1 and the search runs from about 0.41 to 0.82
    // seconds. The tolerance must not be negative, or the loop would not end.
    while (std::exp(-m.decay * (k + 1) * half) > tolerance)
        ++k;
    double low = k * half;
    double high = (k + 1) * half;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (std::abs(1 - position(mid)) > tolerance ? low : high) = mid;
    }
    return high;
}

double CubicBezier::valueAt(double time) const
{
    if (time <= 0)
        return 0;
    if (time >= 1)
        return 1;
    const auto coordinate = [](double p1, double p2, double s) {
        const double r = 1 - s;
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    };
    // x grows with the curve parameter for control points within [0, 1].
    double low = 0;
    double high = 1;
    // Halving needs just a rising x, so it also copes with a flat start such as easeOut's, where
    // x1 is 0.
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2;
        (coordinate(x1, x2, mid) < time ? low : high) = mid;
    }
    return coordinate(y1, y2, (low + high) / 2);
}

} // namespace veltrano::Theme
