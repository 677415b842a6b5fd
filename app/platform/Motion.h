#pragma once

// Animations: a top-level window's frame and its opacity moved to new values over
// a given time along an easing curve, and a plain progress from 0 to 1 that a
// widget paints from (the root view's screen transition). The Reduce Motion
// setting is kept here, so that whoever plays a spring asks one place.

#include "platform/ReduceMotion.h"

#include <QEasingCurve>
#include <QPointF>
#include <QRect>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace veltrano {

// A cubic timing curve through (0, 0), the two control points and (1, 1).
QEasingCurve cubicCurve(QPointF first, QPointF second);

// A window's frame and its opacity move apart, each with at most one animation
// at a time: a new frame animation replaces the running frame animation and
// leaves a running fade alone, and a new fade replaces only the running fade.
class Motion {
public:
    virtual ~Motion() = default;

    // Moves `window` from where it is to `frame`, and its opacity to `opacity`
    // when given, over `seconds` along `curve` (0 seconds: at once). Nothing
    // waits for the end; `done` is called once every part started here has
    // ended, finished or stopped, at the event loop's turn after that, and
    // never once `window` has gone (a part stopped just before its window
    // goes ends nothing either).
    virtual void animate(QWidget* window, const QRect& frame, std::optional<double> opacity, double seconds,
                         const QEasingCurve& curve, std::function<void()> done = {}) = 0;
    // Moves only the opacity of `window`. `done` as for animate().
    virtual void fade(QWidget* window, double opacity, double seconds, const QEasingCurve& curve,
                      std::function<void()> done = {}) = 0;
    // Stops whatever animation of `window` is running, frame and fade, leaving
    // it where it is.
    virtual void stop(QWidget* window) = 0;
    // Calls `step` with the eased progress (0 to 1, beyond 1 where the curve
    // overshoots) over `seconds`, ending with the curve's end value, then
    // `done`. Stops, without `done`, when `owner` goes.
    virtual void run(QObject* owner, double seconds, const QEasingCurve& curve, std::function<void(double)> step,
                     std::function<void()> done = {}) = 0;

    // Reduce Motion: springs, pulses and bounces are left out, changes apply at
    // once. One setting for the process, which the views read too.
    bool reduceMotion() const { return ReduceMotion::isOn(); }
    void setReduceMotion(bool on) { ReduceMotion::shared().setOn(on); }
};

// Qt's property and variant animations: one property animation per window for
// its geometry and one for its opacity.
class QtMotion final : public Motion {
public:
    void animate(QWidget* window, const QRect& frame, std::optional<double> opacity, double seconds,
                 const QEasingCurve& curve, std::function<void()> done = {}) override;
    void fade(QWidget* window, double opacity, double seconds, const QEasingCurve& curve,
              std::function<void()> done = {}) override;
    void stop(QWidget* window) override;
    void run(QObject* owner, double seconds, const QEasingCurve& curve, std::function<void(double)> step,
             std::function<void()> done = {}) override;
};

} // namespace veltrano
