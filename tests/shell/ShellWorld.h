#pragma once

// The application delegate on the real app model in the demo rider's world:
// the real Bluetooth manager on the simulated demo trainer and strap
// (remembered), every timer on a manual clock, the stand-in coaching service,
// the ride views' controller on one fake 1920 x 1080 screen, the main window
// on the program's own screen source (Qt's screens), recording
// animations that end at once (or the window's own, where a test brings them),
// and a quit whose exits are counted.

#include "AwaitTask.h"
#include "ModelWorld.h"
#include "StandInService.h"
#include "TestHelpers.h"
#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/FakeMotion.h"
#include "platform/FakeScreenSource.h"
#include "platform/ManualClock.h"
#include "platform/Preferences.h"
#include "platform/QtScreenSource.h"
#include "platform/SimCentral.h"
#include "ride/QuitCoordinator.h"
#include "ride/RideSession.h"
#include "shell/AppDelegate.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace veltrano::test {

// What the shell tests hold beside the model's world, made before it and ended
// after it.
struct ShellGround {
    QTemporaryDir dir;
    StandInService service;
};

struct ShellWorld : ShellGround, ModelWorld {
    static inline const QString trainer = QStringLiteral("5E:00:00:00:00:01");
    static inline const QString strap = QStringLiteral("5E:00:00:00:00:02");
    static inline const QString rider = QStringLiteral("demo-rider");

    // `windowMotion`, when given, moves the window in place of the recording
    // one and outlives the world.
    explicit ShellWorld(ScreenFactories screens = {}, Motion* windowMotion = nullptr)
        : ModelWorld(725803200.0, dir.path()) // 2024-01-01T12:00:00Z
        , delegate(AppDelegate::Services{preferences, scheduler, windowMotion ? *windowMotion : motion, quitter,
                                         std::move(screens), windowScreens})
    {
        service.useAsOverride();
        service.useDemoRider();
        screenSource.set({{QStringLiteral("main"), QRect(0, 0, 1920, 1080)}});
        preferences.setValue(Bluetooth::trainerKey, QStringList{trainer, QStringLiteral("Sim Trainer")});
        preferences.setValue(Bluetooth::strapKey, QStringList{strap, QStringLiteral("Sim Heart Rate")});
        ModelWorld::start(
            [this] {
                auto central = SimCentral::demo(scheduler);
                sim = central.get();
                return central;
            },
            &strip);
        // As the program's composition does: a quit stops the ride of the moment.
        QObject::connect(model.get(), &AppModel::sessionChanged, &quitter,
                         [this] { quitter.setSession(model->session()); });
    }
    ~ShellWorld()
    {
        service.releaseHeld();
        if (delegate.window())
            delegate.window()->hide();
        // The model goes before the strip controller and the delegate it works with.
        stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The window up and the model joined; signed in (on Today) unless told not to.
    void start(bool signedIn = true)
    {
        if (signedIn) {
            EXPECT_TRUE(awaitTask(tokens.save(StandInService::makeToken(rider))));
        }
        delegate.launch();
        delegate.attach(*model, false);
        awaitTask(model->launch());
        settle();
    }
    // Today's planned ride on the connected demo devices.
    bool ride()
    {
        for (int i = 0; i < 40 && !bluetooth->ergReady(); ++i)
            advance(0.5);
        if (!bluetooth->ergReady())
            return false;
        awaitTask(model->startRide());
        settle();
        return model->session() != nullptr;
    }

    void advance(double seconds)
    {
        scheduler.advanceSettling(seconds, [this] { settle(); });
    }
    void settle()
    {
        if (sim)
            sim->settle();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    MainWindow& window() const { return *delegate.window(); }
    // The window's client area below its menu bar.
    QSize content() const { return window().geometry().size() - QSize(0, window().menuHeight()); }
    // Makes the main window the active one, so that its shortcuts reach it.
    bool activate() const
    {
        window().activateWindow();
        return QTest::qWaitForWindowActive(&window());
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(&window(), Qt::Key(key), modifiers);
        settle();
    }
    QList<QByteArray> controlWrites() const { return sim->controlWrites(trainer); }

    FakeScreenSource screenSource;
    FakeMotion stripMotion;
    StripController strip{preferences, screenSource, stripMotion};
    SimCentral* sim = nullptr;

    FakeMotion motion;
    int exits = 0;
    QuitCoordinator quitter{scheduler, [this] { ++exits; }};
    QtScreenSource windowScreens;
    AppDelegate delegate;
};

} // namespace veltrano::test
