#pragma once

// A ride session on the real Bluetooth manager over simulated devices (a
// remembered trainer and strap, connected and ready for ERG), a ride store in a
// temporary folder, fake ride keys and time driven by hand. The power events are
// a fake unless the test points `power` at others before the ride.

#include "TestHelpers.h"
#include "bluetooth/Bluetooth.h"
#include "platform/FakeHotkeyRegistrar.h"
#include "platform/FakePowerEvents.h"
#include "platform/ManualClock.h"
#include "platform/Preferences.h"
#include "platform/SimCentral.h"
#include "ride/RideSession.h"
#include "ride/RideStore.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace veltrano::test {

inline const QString kSimTrainer = QStringLiteral("AA:00:00:00:00:01");
inline const QString kSimStrap = QStringLiteral("AA:00:00:00:00:02");
inline const QString kRideOwner = QStringLiteral("rider-7");

// Control-point bytes.
inline QByteArray cpRequestControl() { return bytes({0x00}); }
inline QByteArray cpStart() { return bytes({0x07}); }
inline QByteArray cpResistance10() { return bytes({0x04, 0x0A}); }
inline QByteArray cpPower(int watts) { return bytes({0x05, watts & 0xFF, (watts >> 8) & 0xFF}); }
// The release the session sends: control, then low resistance.
inline QList<QByteArray> cpRelease() { return {cpRequestControl(), cpResistance10()}; }

// Indoor Bike Data with cadence and power.
inline QByteArray bikeData(int cadenceRpm, int watts)
{
    return bytes({0x44, 0x00, 0x00, 0x00, cadenceRpm * 2, 0x00, watts & 0xFF, (watts >> 8) & 0xFF});
}

struct SessionRig {
    // The simulated world before the manager starts; the trainer and strap are in it.
    explicit SessionRig(const std::function<void(SimCentral&)>& world = {})
    {
        prefs.setValue(Bluetooth::trainerKey, QStringList{kSimTrainer, QStringLiteral("Trainer")});
        prefs.setValue(Bluetooth::strapKey, QStringList{kSimStrap, QStringLiteral("Strap")});
        bluetooth = std::make_unique<Bluetooth>(prefs, clock, scheduler, [this, world] {
            auto central = std::make_unique<SimCentral>();
            sim = central.get();
            central->addDevice(SimDevice::trainer(kSimTrainer, QStringLiteral("Trainer")));
            central->addDevice(SimDevice::heartRateStrap(kSimStrap, QStringLiteral("Strap")));
            if (world)
                world(*central);
            return central;
        });
        settle();
    }
    ~SessionRig()
    {
        session.reset();
        bluetooth.reset();
    }

    // A session for the recorder, begun; the control-point log starts with it.
    RideSession& ride(const RideRecorder& recorder, const std::optional<QString>& catalogID = std::nullopt)
    {
        session = std::make_unique<RideSession>(recorder, QStringLiteral("Threshold"), QStringLiteral("w-9"), 250,
                                                kRideOwner, catalogID, HRZones::make(170),
                                                RideSession::Services{*bluetooth, clock, scheduler, store, prefs,
                                                                      *power, keys});
        session->onFinished = [this](const RideOutcome& outcome) { outcomes.push_back(outcome); };
        session->onView = [this](RideView view) { views.push_back(view); };
        sim->clearLogs();
        session->begin();
        settle();
        return *session;
    }

    void settle() { sim->settle(); }

    // Moves time on, timer by timer, delivering what each one causes; while
    // `pedalling` the trainer sends a measurement before each timer.
    void advance(double seconds)
    {
        const double end = clock.monotonic() + seconds;
        for (;;) {
            settle();
            const auto next = scheduler.nextDue();
            if (!next || clock.monotonic() + *next > end)
                break;
            if (pedalling) {
                // Fresh when the timer fires: at most a second old.
                sim->push(kSimTrainer, bleUuid(0x2AD2), bikeData(pedalling->first, pedalling->second));
                settle();
            }
            scheduler.advance(*next);
        }
        scheduler.advance(end - clock.monotonic());
        settle();
    }

    // The rider presses a ride key with Ctrl+Alt.
    bool press(HotkeyAction action)
    {
        const bool caught = keys.press(keysym(action), HotkeyModifiers::controlOption);
        settle();
        return caught;
    }

    QList<QByteArray> controlWrites() const { return sim->controlWrites(kSimTrainer); }
    QString checkpointPath() const { return store.rides() + QLatin1Char('/') + session->recorder().rideID() + ".json"; }
    QString fitPath() const
    {
        return store.rides() + QLatin1Char('/') + kRideOwner + QLatin1Char('/') + session->recorder().rideID() + ".fit";
    }
    // The checkpoint on disk, if one decodes.
    std::optional<RideCheckpoint> savedCheckpoint() const
    {
        QFile file(checkpointPath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        auto decoded = RideCheckpoint::decode(file.readAll());
        if (!decoded)
            return std::nullopt;
        return decoded.value();
    }

    ManualClock clock;
    ManualScheduler scheduler{clock};
    QTemporaryDir dir;
    SettingsPreferences prefs{dir.path() + QStringLiteral("/prefs.ini")};
    RideStore store{dir.path()};
    FakeHotkeyRegistrar keys;
    FakePowerEvents fakePower;
    PowerEvents* power = &fakePower;
    SimCentral* sim = nullptr;
    std::unique_ptr<Bluetooth> bluetooth;
    std::unique_ptr<RideSession> session;
    std::vector<RideOutcome> outcomes;
    std::vector<RideView> views;
    // Cadence and power the trainer measures, or none.
    std::optional<std::pair<int, int>> pedalling = std::pair{90, 200};
};

} // namespace veltrano::test
