/*
 * Records timed runs in a list instead of playing them, so a test drives their callbacks by hand,
 * while widget animations and fades finish inside the call that starts them.
 */
#pragma once

// A Motion whose runs move only when the test says: each keeps its step and its end.

#include "platform/Motion.h"

#include <functional>
#include <vector>

namespace veltrano {

class SteppedMotion final : public Motion {
public:
    SteppedMotion() { setReduceMotion(false); }
    ~SteppedMotion() override { setReduceMotion(false); }

    struct Run {
        // Kept for a test to read; nothing here waits for it.
        double seconds;
        std::function<void(double)> step;
        std::function<void()> done;
    };
    // The widget is left untouched, and done runs before this returns.
    void animate(QWidget*, const QRect&, std::optional<double>, double, const QEasingCurve&,
                 std::function<void()> done) override
    {
        if (done)
            done();
    }
    void fade(QWidget*, double, double, const QEasingCurve&, std::function<void()> done) override
    {
        if (done)
            done();
    }
    void stop(QWidget*) override {}
    void run(QObject*, double seconds, const QEasingCurve&, std::function<void(double)> step,
             std::function<void()> done) override
    {
        runs.push_back({seconds, std::move(step), std::move(done)});
    }
    void runFrames(QObject* owner, double seconds, double, const QEasingCurve& curve, std::function<void(double)> step,
                   std::function<void()> done) override
    {
        run(owner, seconds, curve, std::move(step), std::move(done));
    }
    // Every run so far to `progress`.
    void stepAll(double progress)
    {
        // Entries stay listed after endAll, so finished runs are stepped too. An empty step would
        // throw.
        for (const Run& r : runs)
            r.step(progress);
    }
    void endAll()
    {
        for (const Run& r : runs) {
            // Each run gets its final value before its own done, and before the next run's step.
            r.step(1);
            if (r.done)
                r.done();
        }
    }

    std::vector<Run> runs;
};

} // namespace veltrano
