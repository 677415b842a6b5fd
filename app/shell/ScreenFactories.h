#pragma once

// How the root view makes the view of each screen: one factory per screen, each
// returning a new widget with the given parent. The root view calls a factory
// whenever its screen comes in (a screen's identity changed, see RootRoute) and
// deletes the widget when the screen has gone; a view therefore reads what it
// shows from the model (the summary's outcome from `model.screen().outcome()`,
// the resume offer's checkpoint from `model.screen().checkpoint()`, the ride from
// `model.session()` and `model.strip()`) and acts through the model.
//
// Every factory starts as a labelled placeholder. The one place that fills them
// for the program is appScreenFactories() (AppScreens.cpp); tests give their own.
// A factory captures whatever else its view needs (clock, services) by reference.

#include <QWidget>

#include <functional>

namespace veltrano {

class AppModel;

struct ScreenFactories {
    using Factory = std::function<QWidget*(AppModel& model, QWidget* parent)>;

    // A stand-in view that names its screen.
    static Factory placeholder(const char* english);
    // The large indeterminate progress indicator of the loading screen.
    static QWidget* progress(QWidget* parent);

    // Loading shows before the model exists (the model is built after the first
    // frame), so its factory takes no model.
    std::function<QWidget*(QWidget* parent)> loading = progress;
    Factory welcome = placeholder("Welcome");
    Factory signIn = placeholder("Sign in");
    // Stands in for Today, the workout browser and Devices while Bluetooth is
    // off, not allowed or unsupported.
    Factory bluetoothBlocked = placeholder("Bluetooth is off");
    Factory resume = placeholder("Resume ride");
    Factory settings = placeholder("Settings");
    Factory today = placeholder("Today");
    Factory devices = placeholder("Devices");
    Factory workouts = placeholder("Choose a ride");
    // Only while a ride session runs; reads model.session() and model.strip(),
    // ends the ride with model.endRide().
    Factory rideWindow = placeholder("Ride window");
    Factory rideDone = placeholder("Ride summary");
};

} // namespace veltrano
