/*
 * Fills a table with one factory per screen; calling a factory builds that screen's view from the
 * model it is given. The factories hold references to the clock, the file reveal and the motion,
 * so the table and its views depend on those objects staying alive. The resume, ride window and
 * ride summary factories also need data the model may not have at that moment, and return a
 * placeholder when it is absent.
 */
#include "shell/AppScreens.h"

#include "model/AppModel.h"
#include "screens/account/BluetoothBlockedView.h"
#include "screens/account/ResumeView.h"
#include "screens/account/SettingsView.h"
#include "screens/account/SignInView.h"
#include "screens/account/WelcomeView.h"
#include "screens/devices/DevicesView.h"
#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RideWindowView.h"
#include "screens/summary/RideDoneView.h"
#include "screens/today/TodayView.h"
#include "screens/workouts/WorkoutsView.h"

#include <QPointer>

namespace veltrano {

namespace {

// The ride window reads the running ride through a live source that lives as
// long as the view; the view's End asks the model to end the ride.
QWidget* rideWindow(AppModel& model, const Clock& clock, Motion& motion, QWidget* parent)
{
    RideSession* session = model.session();
    if (!session)
        return ScreenFactories::placeholder("Ride window")(model, parent);
    // The view takes the source in its constructor, so the source is made first, without a parent,
    // and handed to the view afterwards.
    auto* source = new LiveRideDisplaySource(*session, model.strip(), model.bluetooth(), clock,
                                             [guard = QPointer<AppModel>(&model)] {
                                                 // The guard turns null when the model is destroyed,
                                                 // so a late End does nothing instead of calling into
                                                 // a dead object.
                                                 if (guard)
                                                     guard->endRide();
                                             });
    auto* view = new RideWindowView(*source, motion, parent);
    // From here the view owns the source. Qt deletes children in the base class destructor, after
    // the view's own destructor has run, so the view's reference holds until then.
    source->setParent(view);
    return view;
}

} // namespace

ScreenFactories appScreenFactories(const Clock& clock, FileReveal& reveal, Motion& motion)
{
    ScreenFactories screens;
    screens.welcome = [](AppModel& model, QWidget* parent) { return new WelcomeView(model, parent); };
    screens.signIn = [](AppModel& model, QWidget* parent) { return new SignInView(model, parent); };
    screens.bluetoothBlocked = [](AppModel& model, QWidget* parent) {
        return new BluetoothBlockedView(model.bluetooth(), parent);
    };
    // Capturing a reference parameter by reference binds to the object behind it, so the lambda
    // stays valid after this function returns.
    screens.resume = [&clock](AppModel& model, QWidget* parent) -> QWidget* {
        const RideCheckpoint* checkpoint = model.screen().checkpoint();
        if (!checkpoint)
            return ScreenFactories::placeholder("Resume ride")(model, parent);
        return new ResumeView(model, *checkpoint, clock, parent);
    };
    screens.settings = [&clock](AppModel& model, QWidget* parent) { return new SettingsView(model, clock, parent); };
    screens.today = [&clock](AppModel& model, QWidget* parent) { return new TodayView(model, clock, parent); };
    screens.devices = [&clock, &motion](AppModel& model, QWidget* parent) {
        return new DevicesView(model, clock, motion, parent);
    };
    screens.workouts = [&clock](AppModel& model, QWidget* parent) { return new WorkoutsView(model, clock, parent); };
    screens.rideWindow = [&clock, &motion](AppModel& model, QWidget* parent) {
        return rideWindow(model, clock, motion, parent);
    };
    screens.rideDone = [&reveal, &motion](AppModel& model, QWidget* parent) -> QWidget* {
        const RideOutcome* outcome = model.screen().outcome();
        if (!outcome)
            return ScreenFactories::placeholder("Ride summary")(model, parent);
        return new RideDoneView(model, *outcome, model.store(), reveal, parent, std::nullopt, &motion);
    };
    return screens;
}

} // namespace veltrano
