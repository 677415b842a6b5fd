#pragma once

// Window animations: a top-level window's frame, and its opacity, moved to new
// values over a given time along an easing curve.

#include <QEasingCurve>
#include <QPointF>
#include <QRect>

#include <optional>

class QWidget;

namespace veltrano {

// A cubic timing curve through (0, 0), the two control points and (1, 1).
QEasingCurve cubicCurve(QPointF first, QPointF second);

class Motion {
public:
    virtual ~Motion() = default;

    // Moves `window` from where it is to `frame`, and its opacity to `opacity`
    // when given, over `seconds` along `curve`. An animation of the same window
    // that is still running stops first. Nothing waits for the end.
    virtual void animate(QWidget* window, const QRect& frame, std::optional<double> opacity, double seconds,
                         const QEasingCurve& curve) = 0;
    // Stops whatever animation of `window` is running, leaving it where it is.
    virtual void stop(QWidget* window) = 0;
};

// Qt's property animations on the window's geometry and opacity.
class QtMotion final : public Motion {
public:
    void animate(QWidget* window, const QRect& frame, std::optional<double> opacity, double seconds,
                 const QEasingCurve& curve) override;
    void stop(QWidget* window) override;
};

} // namespace veltrano
