#pragma once

// Qt's animations and the frame clocks on a clock of the test's own: nothing
// moves until the test steps the clock, and a step of any length takes no
// real time.

#include "platform/Motion.h"

#include <QAnimationDriver>
#include <QCoreApplication>

namespace veltrano::test {

class ManualAnimationDriver final : public QAnimationDriver {
public:
    ManualAnimationDriver()
    {
        install();
        FrameClock::setManual(true);
    }
    ~ManualAnimationDriver() override
    {
        FrameClock::setManual(false);
        uninstall();
    }

    // The time since the driver last started: Qt starts it again from its
    // own zero whenever animations run after none did. (After a pause it may
    // add the real time the pause took: an animation then runs ahead, never
    // behind.)
    qint64 elapsed() const override { return m_elapsed; }

    // Lets the event loop start what was asked for (animations start at its
    // next turn), then moves every running animation and frame clock `ms` on;
    // what ended is deleted, as the event loop would (its `done` calls follow
    // from that).
    // Without a running animation the clock stands: Qt would count a step
    // taken then into the next animation's first.
    void step(qint64 ms)
    {
        QCoreApplication::processEvents();
        if (isRunning()) {
            m_elapsed += ms;
            advance();
        }
        FrameClock::stepAll(ms);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Steps of a frame's length, `ms` in all.
    void run(qint64 ms)
    {
        for (qint64 done = 0; done < ms; done += 16)
            step(16);
    }

protected:
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};

} // namespace veltrano::test
