#pragma once

// Test stand-in for PowerEvents: the test says when the system sleeps and wakes,
// and reads what the ride asked for.

#include "platform/PowerEvents.h"

namespace veltrano {

class FakePowerEvents final : public PowerEvents {
public:
    void beginRide(Handlers handlers) override
    {
        m_handlers = std::move(handlers);
        m_riding = true;
        ++m_begins;
    }
    void endRide() override
    {
        m_handlers = {};
        m_riding = false;
        m_sleepWaiting = false;
    }
    void readyToSleep() override
    {
        if (m_sleepWaiting) {
            m_sleepWaiting = false;
            ++m_readies;
        }
    }

    // The system goes to sleep: tells the ride, which owes readyToSleep().
    void sleep()
    {
        if (!m_riding)
            return;
        m_sleepWaiting = true;
        if (auto willSleep = m_handlers.willSleep)
            willSleep();
    }
    // The system woke up: tells the ride. A sleep still waiting is over.
    void wake()
    {
        if (!m_riding)
            return;
        m_sleepWaiting = false;
        if (auto didWake = m_handlers.didWake)
            didWake();
    }

    // Whether idle sleep is held off for a ride.
    bool riding() const { return m_riding; }
    // Whether a sleep waits for readyToSleep().
    bool sleepWaiting() const { return m_sleepWaiting; }
    int begins() const { return m_begins; }
    // How many sleeps the ride answered with readyToSleep().
    int readies() const { return m_readies; }

private:
    Handlers m_handlers;
    bool m_riding = false;
    bool m_sleepWaiting = false;
    int m_begins = 0;
    int m_readies = 0;
};

} // namespace veltrano
