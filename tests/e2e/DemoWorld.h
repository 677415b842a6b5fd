#pragma once

// The app model on the demo rider's world, for the end-to-end tests and their
// ride driver: the real Bluetooth manager on the simulated demo trainer and
// strap (remembered), their feed and every timer on a manual clock, the upload
// service and ride files under one folder, an in-memory token store, scripted
// alerts, fake power events and ride keys. The service is whatever
// ZORV_API_BASE points at.

#include "AwaitTask.h"
#include "TestHelpers.h"
#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "platform/FakeAlertPresenter.h"
#include "platform/FakeHotkeyRegistrar.h"
#include "platform/FakePowerEvents.h"
#include "platform/InMemoryTokenStore.h"
#include "platform/ManualClock.h"
#include "platform/Preferences.h"
#include "platform/SimCentral.h"
#include "ride/Hotkeys.h"
#include "service/SocialSignIn.h"
#include "service/UploadService.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <memory>

namespace veltrano::test {

struct DemoWorld {
    static inline const QString trainer = QStringLiteral("5E:00:00:00:00:01");
    static inline const QString strap = QStringLiteral("5E:00:00:00:00:02");
    static inline const QString rider = QStringLiteral("demo-rider");

    DemoWorld(const QString& base, Instant now)
        : clock(now)
        , preferences(base + QStringLiteral("/prefs.ini"))
        , store(base)
    {
        preferences.setValue(Bluetooth::trainerKey, QStringList{trainer, QStringLiteral("Sim Trainer")});
        preferences.setValue(Bluetooth::strapKey, QStringList{strap, QStringLiteral("Sim Heart Rate")});
        uploads = std::make_unique<UploadService>(store, clock, scheduler);
        bluetooth = std::make_unique<Bluetooth>(preferences, clock, scheduler, [this] {
            auto central = SimCentral::demo(scheduler);
            sim = central.get();
            return central;
        });
        model = std::make_unique<AppModel>(AppModelServices{
            .bluetooth = *bluetooth,
            .uploads = *uploads,
            .tokens = tokens,
            .store = store,
            .preferences = preferences,
            .clock = clock,
            .scheduler = scheduler,
            .alerts = alerts,
            .google = google,
            .apple = apple,
            .power = power,
            .registrar = keys,
        });
        model->showWindow = [this] { ++shown; };
    }
    ~DemoWorld()
    {
        model.reset();
        // The upload service must outlive its sends.
        processEventsUntil([this] { return !uploads->isPumping(); }, 20000);
    }

    // Moves the manual clock on by `seconds`, timer by timer, delivering what
    // each timer causes.
    void advance(double seconds)
    {
        const double end = clock.monotonic() + seconds;
        for (;;) {
            settle();
            const auto next = scheduler.nextDue();
            if (!next || clock.monotonic() + *next > end)
                break;
            scheduler.advance(*next);
        }
        scheduler.advance(end - clock.monotonic());
        settle();
    }
    void settle()
    {
        if (sim)
            sim->settle();
        QCoreApplication::processEvents();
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

    ManualClock clock;
    ManualScheduler scheduler{clock};
    SettingsPreferences preferences;
    RideStore store;
    InMemoryTokenStore tokens;
    FakeAlertPresenter alerts;
    FakePowerEvents power;
    FakeHotkeyRegistrar keys;
    QNetworkAccessManager network;
    GoogleSignIn google{GoogleOAuthSettings{QStringLiteral("client.apps.example.com"), QString(),
                                            QUrl(QStringLiteral("https://accounts.example.com/auth")),
                                            QUrl(QStringLiteral("http://127.0.0.1:9/token"))},
                        network, scheduler, [](const QUrl&) { return false; }};
    AppleAuthorizer apple;
    std::unique_ptr<UploadService> uploads;
    SimCentral* sim = nullptr;
    std::unique_ptr<Bluetooth> bluetooth;
    std::unique_ptr<AppModel> model;
    int shown = 0;
};

} // namespace veltrano::test
