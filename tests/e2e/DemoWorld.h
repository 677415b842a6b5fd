#pragma once

// The app model on the demo rider's world, for the end-to-end tests and their
// ride driver: the real Bluetooth manager on the simulated demo trainer and
// strap (remembered), their feed and every timer on a manual clock, the upload
// service and ride files under one folder, an in-memory token store, scripted
// alerts, fake power events and ride keys. The service is whatever
// ZORV_API_BASE points at.

#include "AwaitTask.h"
#include "ModelWorld.h"
#include "TestHelpers.h"
#include "bluetooth/Bluetooth.h"
#include "platform/FakeHotkeyRegistrar.h"
#include "platform/ManualClock.h"
#include "platform/SimCentral.h"
#include "ride/Hotkeys.h"

#include <QCoreApplication>

#include <memory>

namespace veltrano::test {

struct DemoWorld : ModelWorld {
    static inline const QString trainer = QStringLiteral("5E:00:00:00:00:01");
    static inline const QString strap = QStringLiteral("5E:00:00:00:00:02");
    static inline const QString rider = QStringLiteral("demo-rider");

    DemoWorld(const QString& base, Instant now)
        : ModelWorld(now, base)
    {
        preferences.setValue(Bluetooth::trainerKey, QStringList{trainer, QStringLiteral("Sim Trainer")});
        preferences.setValue(Bluetooth::strapKey, QStringList{strap, QStringLiteral("Sim Heart Rate")});
        start([this] {
            auto central = SimCentral::demo(scheduler);
            sim = central.get();
            return central;
        });
        model->showWindow = [this] { ++shown; };
    }

    // Moves the manual clock on by `seconds`, timer by timer, delivering what
    // each timer causes.
    void advance(double seconds)
    {
        scheduler.advanceSettling(seconds, [this] { settle(); });
    }
    void settle()
    {
        if (sim)
            sim->settle();
        QCoreApplication::processEvents();
    }
    // Starts the application and signs the demo rider in.
    void signIn()
    {
        awaitTask(model->launch());
        awaitTask(model->signIn(QStringLiteral("demo@example.org"), QStringLiteral("any")));
    }
    // The remembered devices connected, the trainer ready for ERG.
    bool connected()
    {
        for (int i = 0; i < 40 && !(bluetooth->ergReady() && bluetooth->strapLink() == LinkState::connected); ++i)
            advance(0.5);
        return bluetooth->ergReady();
    }
    bool press(HotkeyAction action)
    {
        const bool caught = keys.press(keysym(action), HotkeyModifiers::controlOption);
        settle();
        return caught;
    }
    // Rides on, a second at a time, until the ride has ended (or `limit` seconds).
    void rideToTheEnd(int limit = 300)
    {
        for (int i = 0; i < limit && model->session(); ++i)
            advance(1);
    }

    SimCentral* sim = nullptr;
    int shown = 0;
};

} // namespace veltrano::test
