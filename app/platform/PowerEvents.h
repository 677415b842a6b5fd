#pragma once

#include <functional>

namespace veltrano {

// What a running ride needs from the system's power management: keeping the
// system from idle sleep while riding, and a word before sleep and after wake.
// Display sleep is never held off. Everything happens on the main thread.
class PowerEvents {
public:
    struct Handlers {
        // The system is about to sleep. It waits, a short while at most, until
        // readyToSleep() says that the work before sleep is done.
        std::function<void()> willSleep;
        // The system woke up again.
        std::function<void()> didWake;
    };

    virtual ~PowerEvents() = default;

    // Starts the ride's activity: idle sleep is held off and the handlers are
    // called on sleep and wake until endRide(). A second beginRide() replaces
    // the handlers and keeps the activity.
    virtual void beginRide(Handlers handlers) = 0;
    // Ends the activity; no handler is called afterwards. Nothing happens without
    // a ride.
    virtual void endRide() = 0;
    // The work owed before sleep is answered: the system may sleep now. Does
    // nothing when no sleep is waiting.
    virtual void readyToSleep() = 0;
};

} // namespace veltrano
