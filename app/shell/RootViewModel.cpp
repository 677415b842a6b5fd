// The root view's side of the app model: kept apart from RootView.cpp, which
// the program shows before the model's code is loaded.

#include "shell/RootView.h"

#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"

namespace veltrano {

using RootRoute::View;

// Every hook captures the model through a QPointer, so a call after the model is destroyed gives
// an empty answer instead of reaching a dead object.
void RootView::setModel(AppModel& model)
{
    Q_ASSERT(!joined());
    QPointer<AppModel> m(&model);
    m_link.alive = [m] { return !m.isNull(); };
    m_link.facts = [m] {
        RouteFacts f;
        if (!m)
            return f;
        f.place = m->place();
        // Only these three states block; any other availability value leaves the screens as they
        // are.
        const BluetoothAvailability a = m->bluetooth().availability();
        f.bluetoothBlocked = a == BluetoothAvailability::off || a == BluetoothAvailability::unauthorized
            || a == BluetoothAvailability::unsupported;
        f.rideRunning = m->session() != nullptr;
        // An outcome wins over a checkpoint; with neither, the ride ID keeps its default.
        if (const RideOutcome* outcome = m->screen().outcome())
            f.rideID = outcome->rideID;
        else if (const RideCheckpoint* checkpoint = m->screen().checkpoint())
            f.rideID = checkpoint->recorder.rideID();
        f.settingsFocus = m->settingsFocus();
        return f;
    };
    // Captures the view itself because the factories are read at each call: a later setFactories()
    // takes effect from the next screen built.
    m_link.build = [this, m](View view) -> QWidget* {
        if (!m)
            return nullptr;
        const ScreenFactories& f = m_factories;
        switch (view) {
        // The loading factory takes no model, so this case gives the same null as a model that has
        // gone.
        case View::progress: return nullptr;
        // Views are made without a parent, so the caller owns the result until it gives it one.
        case View::welcome: return f.welcome(*m, nullptr);
        case View::signIn: return f.signIn(*m, nullptr);
        case View::settings: return f.settings(*m, nullptr);
        case View::today: return f.today(*m, nullptr);
        case View::workouts: return f.workouts(*m, nullptr);
        case View::devices: return f.devices(*m, nullptr);
        case View::bluetoothBlocked: return f.bluetoothBlocked(*m, nullptr);
        case View::rideWindow: return f.rideWindow(*m, nullptr);
        case View::rideDone: return f.rideDone(*m, nullptr);
        case View::resume: return f.resume(*m, nullptr);
        case View::nothing: break;
        }
        // A container that lets the window background show through.
        return new QWidget;
    };
    m_link.placeWindow = [m](Place place) {
        // The hook is looked up at call time, so it may be set or cleared after joining.
        if (m && m->placeWindow)
            m->placeWindow(place);
    };
    m_link.fitWindow = [m](double height) {
        if (m && m->fitWindow)
            m->fitWindow(height);
    };
    m_link.windowContentWidth = [m]() -> std::optional<double> {
        return m && m->windowContentWidth ? m->windowContentWidth() : std::nullopt;
    };

    // The braced list needs signals of one type; one with other parameters needs its own connect.
    for (auto changed : {&AppModel::screenChanged, &AppModel::placeChanged, &AppModel::sessionChanged,
                         &AppModel::settingsFocusChanged})
        connect(&model, changed, this, &RootView::refresh);
    connect(&model.bluetooth(), &Bluetooth::availabilityChanged, this, &RootView::refresh);
    // Comes last: it reads through the hooks above, and picks up state the model reached before
    // the connections existed.
    refresh();
}

} // namespace veltrano
