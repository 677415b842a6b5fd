#pragma once

// Animations that end at once, or when the test says: each is recorded with
// where the window started, and the window takes its end values.

#include "platform/Motion.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace veltrano {

class FakeMotion final : public Motion {
public:
    // Each fake starts and leaves with motion allowed, so that one test's
    // setting does not carry into the next.
    FakeMotion() { setReduceMotion(false); }
    ~FakeMotion() override { setReduceMotion(false); }

    struct Animation {
        QPointer<QWidget> window;
        QRect from;
        QRect to;
        double fromOpacity = 1;
        std::optional<double> opacity;
        double seconds = 0;
        QEasingCurve curve;
        // A fade moves only the opacity.
        bool fadeOnly = false;
    };
    struct Run {
        QPointer<QObject> owner;
        double seconds = 0;
        QEasingCurve curve;
        // Given to runFrames(); 0 for run().
        double framesPerSecond = 0;
    };

    void animate(QWidget* window, const QRect& frame, std::optional<double> opacity, double seconds,
                 const QEasingCurve& curve, std::function<void()> done = {}) override
    {
        animations.append({window, window->geometry(), frame, window->windowOpacity(), opacity, seconds, curve, false});
        window->setGeometry(frame);
        if (opacity)
            window->setWindowOpacity(*opacity);
        end(std::move(done));
    }
    void fade(QWidget* window, double opacity, double seconds, const QEasingCurve& curve,
              std::function<void()> done = {}) override
    {
        animations.append({window, window->geometry(), window->geometry(), window->windowOpacity(), opacity, seconds,
                           curve, true});
        window->setWindowOpacity(opacity);
        end(std::move(done));
    }
    void stop(QWidget*) override { ++stops; }
    void run(QObject* owner, double seconds, const QEasingCurve& curve, std::function<void(double)> step,
             std::function<void()> done = {}) override
    {
        runs.append({owner, seconds, curve});
        step(curve.valueForProgress(1.0));
        end(std::move(done));
    }
    void runFrames(QObject* owner, double seconds, double framesPerSecond, const QEasingCurve& curve,
                   std::function<void(double)> step, std::function<void()> done = {}) override
    {
        runs.append({owner, seconds, curve, framesPerSecond});
        step(curve.valueForProgress(1.0));
        end(std::move(done));
    }

    // While true, the ends of animations wait for finish().
    bool holdEnds = false;
    // Calls the ends held so far, oldest first.
    void finish()
    {
        const auto held = std::exchange(m_held, {});
        for (const auto& done : held)
            done();
    }
    qsizetype heldEnds() const { return m_held.size(); }

    QList<Animation> animations;
    QList<Run> runs;
    int stops = 0;

private:
    void end(std::function<void()> done)
    {
        if (!done)
            return;
        if (holdEnds)
            m_held.append(std::move(done));
        else
            done();
    }

    QList<std::function<void()>> m_held;
};

} // namespace veltrano
