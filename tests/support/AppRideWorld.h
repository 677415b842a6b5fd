#pragma once

// The app model and delegate in the demo rider's world, with the windows,
// screens and animations of the real program: the main window, Today's ride
// started as the rider starts it, and the ride keys, for the tests of a ride's
// windows on a real X server.

#include "AwaitTask.h"
#include "ModelWorld.h"
#include "StandInService.h"

#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/FakeFileReveal.h"
#include "platform/Motion.h"
#include "platform/QtScreenSource.h"
#include "platform/SimCentral.h"
#include "ride/QuitCoordinator.h"
#include "ride/RideSession.h"
#include "screens/strip/StripView.h"
#include "shell/AppDelegate.h"
#include "shell/AppScreens.h"
#include "shell/MainWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <optional>

namespace veltrano::test {

struct AppRideWorld {
    static inline const QString trainer = QStringLiteral("5E:00:00:00:00:01");
    static inline const QString strap = QStringLiteral("5E:00:00:00:00:02");

    AppRideWorld()
    {
        service.useAsOverride();
        service.useDemoRider();
        model.preferences.setValue(Bluetooth::trainerKey, QStringList{trainer, QStringLiteral("Sim Trainer")});
        model.preferences.setValue(Bluetooth::strapKey, QStringList{strap, QStringLiteral("Sim Heart Rate")});
        model.start(
            [this] {
                auto central = SimCentral::demo(model.scheduler);
                sim = central.get();
                return central;
            },
            &strip);
        installStripView(strip, *model.bluetooth, model.clock);
        QObject::connect(model.model.get(), &AppModel::sessionChanged, &quitter,
                         [this] { quitter.setSession(model.model->session()); });
        EXPECT_TRUE(awaitTask(model.tokens.save(StandInService::makeToken(QStringLiteral("demo-rider")))));
        delegate.launch();
        delegate.attach(*model.model, false);
        awaitTask(model.model->launch());
        settle();
    }
    ~AppRideWorld()
    {
        service.releaseHeld();
        if (delegate.window())
            delegate.window()->hide();
        // The model goes before the strip controller and the delegate it works with.
        model.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Today's planned ride on the connected demo devices, in `view` when given,
    // else in the view the last ride ended in.
    bool ride(std::optional<RideView> view = {})
    {
        if (view)
            model.preferences.setValue(rideViewDefaultsKey(QGuiApplication::primaryScreen()->name()), rawValue(*view));
        for (int i = 0; i < 40 && !model.bluetooth->ergReady(); ++i)
            advance(0.5);
        if (!model.bluetooth->ergReady())
            return false;
        awaitTask(model.model->startRide());
        settle();
        return session() != nullptr;
    }
    RideSession* session() const { return model.model->session(); }
    // What a ride key does.
    void key(HotkeyAction action)
    {
        session()->perform(action);
        settle();
    }
    void advance(double seconds)
    {
        model.scheduler.advanceSettling(seconds, [this] { settle(); });
    }
    void settle()
    {
        if (sim)
            sim->settle();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    xcb_window_t window() const { return xcb_window_t(delegate.window()->winId()); }
    xcb_window_t panel() const { return xcb_window_t(strip.panel()->winId()); }

    QTemporaryDir dir;
    StandInService service;
    ModelWorld model{725803200.0, dir.path()}; // 2024-01-01T12:00:00Z
    QtMotion motion;
    QtScreenSource screens;
    StripController strip{model.preferences, screens, motion};
    SimCentral* sim = nullptr;
    FakeFileReveal reveal;
    int exits = 0;
    QuitCoordinator quitter{model.scheduler, [this] { ++exits; }};
    AppDelegate delegate{AppDelegate::Services{model.preferences, model.scheduler, motion, quitter,
                                               appScreenFactories(model.clock, reveal, motion), screens}};
};
} // namespace veltrano::test
