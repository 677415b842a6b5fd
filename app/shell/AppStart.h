#pragma once

// Where the program hands over to the rest of the application. The program
// itself holds only what its first frame needs (the window, the menu, the
// root view with the loading screen, the look); everything behind the window
// (the app model, the screens, Bluetooth, the network, the keyring) lives in
// a module beside the program, loaded once the window is up, so that its
// libraries are not loaded before the first frame.

#include <memory>

class QString;

namespace veltrano {

class Clock;
class MainWindow;
class Motion;
class Preferences;
class Scheduler;
class SingleInstance;

// What the program has made by the time it hands over; each outlives the
// application made from it.
struct AppStart {
    const Clock& clock;
    Scheduler& scheduler;
    Preferences& preferences;
    Motion& motion;
    SingleInstance& instance;
    // Shown at the loading place; the application takes it over.
    std::unique_ptr<MainWindow> window;
};

// The running application behind the window: the delegate with the window,
// the model and its layers. Destroying it closes the window first.
class RunningApp {
public:
    virtual ~RunningApp() = default;
};

// The module's one entry point, looked up by this name.
using StartApp = RunningApp* (*)(AppStart& start);
inline constexpr char startAppSymbol[] = "veltrano_start_app";

// The module's file: beside the program as built, else where it is installed;
// empty when it is in neither place.
QString appModulePath();

} // namespace veltrano
