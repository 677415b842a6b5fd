#pragma once

// The application's one composition: the real layers (Bluetooth, the keyring,
// the ride files and uploads, alerts, the ride views, power events and the ride
// keys, the sign-in drivers) and the one app model made from them, connected to
// the quit coordinator. The application delegate joins the model to the window.

#include "model/AppModel.h"

#include <QObject>

#include <memory>

namespace veltrano {

class Clock;
class Motion;
class Preferences;
class QuitCoordinator;
class Scheduler;
class ScreenSource;

class AppServices final : public QObject {
    Q_OBJECT
public:
    // Builds every layer and the model; the preferences, animations, clock,
    // scheduler, screens and quit coordinator must outlive this. Nothing here waits for D-Bus, the keyring
    // or the radio beyond what their constructors do: call it once the window's
    // first frame is up (MainWindow::whenFirstFramed()).
    AppServices(Preferences& preferences, Motion& motion, const Clock& clock, Scheduler& scheduler,
                ScreenSource& screens, QuitCoordinator& quitter, QObject* parent = nullptr);
    ~AppServices() override;

    AppModel& model() { return *m_model; }

private:
    struct Layers;
    std::unique_ptr<Layers> m_layers;
    std::unique_ptr<AppModel> m_model;
};

} // namespace veltrano
