#pragma once

// Animations: a top-level window's frame and its opacity moved to new values over
// a given time along an easing curve, and a plain progress from 0 to 1 that a
// widget paints from (the root view's screen transition). The Reduce Motion
// setting is kept here, so that whoever plays a spring asks one place.

#include "platform/ReduceMotion.h"

#include <QElapsedTimer>
#include <QEasingCurve>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
    // `done`. Stops, without `done`, when `owner` goes. One run per owner: a
    // new one replaces the owner's run under way, which stops where it is
    // without `done`.
    virtual void run(QObject* owner, double seconds, const QEasingCurve& curve, std::function<void(double)> step,
                     std::function<void()> done = {}) = 0;
    // As run(), in steady frames of `framesPerSecond` rather than at the
    // animation timer's own pace: a figure or a symbol whose looks change in
    // whole frames needs no more. Runs at one rate step together, in the same
    // pass, and end with their last frame as run() does; an owner's runs here
    // do not replace one another.
    virtual void runFrames(QObject* owner, double seconds, double framesPerSecond, const QEasingCurve& curve,
                           std::function<void(double)> step, std::function<void()> done = {}) = 0;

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
    // On the shared FrameClock of the rate.
    void runFrames(QObject* owner, double seconds, double framesPerSecond, const QEasingCurve& curve,
                   std::function<void(double)> step, std::function<void()> done = {}) override;
};

// One clock per frame rate for the process, which steps every run at that rate
// on the same tick: one precise timer, ticking only while a run is under way.
// A tick's time is the frame nearest to the time since the clock started, so
// a late tick catches up and frames stay a whole frame apart. A run that
// joins a ticking clock starts from its last tick and moves on the next.
class FrameClock final : public QObject {
public:
    // The clock of `framesPerSecond` (created on first use).
    static FrameClock& of(double framesPerSecond);

    double framesPerSecond() const { return m_framesPerSecond; }
    // Whether a run is under way, and so the clock ticks.
    bool ticking() const { return m_ticking; }
    std::size_t runs() const { return m_runs.size(); }
    // Calls `step` with the eased progress once a tick over `seconds`, the
    // last with the curve's end value, then `done`. Stops, without `done`,
    // when `owner` goes.
    void run(QObject* owner, double seconds, const QEasingCurve& curve, std::function<void(double)> step,
             std::function<void()> done);

    // For tests: while manual, no clock's timer runs and time moves only by
    // step(); on leaving, a ticking clock runs on its timer again.
    static void setManual(bool manual);
    static bool manual();
    // Moves every ticking clock `ms` on, ticking each as its timer would.
    static void stepAll(qint64 ms);

private:
    struct Run;
    explicit FrameClock(double framesPerSecond);
    double frameMs() const { return 1000 / m_framesPerSecond; }
    double elapsedMs() const;
    void startTicking();
    void stopTicking();
    void scheduleNext();
    void tick();
    void end(const std::shared_ptr<Run>& run);

    double m_framesPerSecond;
    QTimer m_timer;
    QElapsedTimer m_since; // with m_offsetMs, the time since the clock started ticking
    double m_offsetMs = 0;
    double m_manualMs = 0; // that time while manual
    double m_frame = 0;    // the frame of the last tick, 0 at the start
    double m_nextMs = 0;   // when the next tick is due
    bool m_ticking = false;
    std::vector<std::shared_ptr<Run>> m_runs;
};

} // namespace veltrano
