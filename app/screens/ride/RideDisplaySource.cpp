/*
 * Feeds a ride display from the running ride or from a set frame. Change signals of the session,
 * the strip controller, the Bluetooth manager and the reduced-motion setting run into
 * scheduleRender, which folds them into one queued `changed`; the display then pulls a whole
 * RideFrame instead of being handed the parts. A reader asks alive() before frame(), because the
 * live frame() follows its session and Bluetooth pointers unchecked. Actions travel the other way,
 * to the session, the strip, the Bluetooth manager or the end callback.
 */
#include "screens/ride/RideDisplaySource.h"

#include "bluetooth/Bluetooth.h"
#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/Clock.h"
#include "ride/RideSession.h"
#include "platform/ReduceMotion.h"

namespace veltrano {

void RideDisplaySource::scheduleRender()
{
    // Three signals in one pass post one call: the first sets the flag, the other two return here.
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal goes out, so that a change made by a slot of `changed`
            // posts a further render instead of being lost.
            m_pending = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

// Keeps whether a strip was given apart from the pointer, since a null QPointer alone cannot tell
// a ride that never had a strip from one whose strip was destroyed.
LiveRideDisplaySource::LiveRideDisplaySource(RideSession& session, StripController* strip, Bluetooth& bluetooth,
                                             const Clock& clock, std::function<void()> onEnd, QObject* parent)
    : RideDisplaySource(parent)
    , m_session(&session)
    , m_strip(strip)
    , m_hasStrip(strip != nullptr)
    , m_bluetooth(&bluetooth)
    , m_clock(clock)
    , m_onEnd(std::move(onEnd))
{
    const auto render = [this] { scheduleRender(); };
    connect(&session, &RideSession::recorderChanged, this, render);
    connect(&session, &RideSession::ergOnChanged, this, render);
    connect(&session, &RideSession::checkpointErrorChanged, this, render);
    connect(&session, &RideSession::hotkeysChanged, this, render);
    if (strip) {
        connect(strip, &StripController::viewChanged, this, render);
        // Passed on at once, while the render waits in the event queue, so a listener has dealt
        // with the new view before `changed` arrives.
        connect(strip, &StripController::viewChanged, this, &RideDisplaySource::viewChanged);
        connect(strip, &StripController::windowOnTopChanged, this, render);
        connect(strip, &StripController::windowHoveringChanged, this, render);
    }
    for (auto signal : {&Bluetooth::trainerNameChanged, &Bluetooth::trainerLinkChanged, &Bluetooth::strapLinkChanged,
                        &Bluetooth::trainerNotFoundChanged, &Bluetooth::controlDeniedChanged,
                        &Bluetooth::refusedTargetChanged, &Bluetooth::ergUnavailableChanged,
                        &Bluetooth::batteryChanged})
        connect(&bluetooth, signal, this, render);
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, render);
}

bool LiveRideDisplaySource::alive() const
{
    return m_session && m_bluetooth && (m_strip || !m_hasStrip);
}

RideFrame LiveRideDisplaySource::frame() const
{
    const RideSession& session = *m_session;
    const Bluetooth& bluetooth = *m_bluetooth;
    // One instant serves the reading and both batteries, so that one frame does not mix two times.
    const Instant now = m_clock.now();
    RideFrame f(session.recorder(), session.strip());
    f.reading = bluetooth.reading(now);
    f.averages = SampleSummary(session.recorder().samples());
    f.title = session.title();
    f.ftp = session.ftp();
    f.hrZones = session.hrZones();
    f.checkpointError = session.checkpointError();
    f.ergOn = session.ergOn();
    f.trainerConnected = bluetooth.trainerLink() == LinkState::connected;
    f.strapConnected = bluetooth.strapLink() == LinkState::connected;
    f.trainerName = bluetooth.trainerName();
    f.trainerNotFound = bluetooth.trainerNotFound();
    f.controlDenied = bluetooth.controlDenied();
    f.ergUnavailable = bluetooth.ergUnavailable();
    f.trainerBattery = bluetooth.batteryDisplay(BatterySlot::trainer, now);
    f.strapBattery = bluetooth.batteryDisplay(BatterySlot::strap, now);
    const HotkeyCenter& keys = session.hotkeys();
    // While the desktop still asks the rider which keys to bind, the hints offer
    // the keys as they are asked for, as before registering.
    f.keys = RideKeys{keys.available(), keys.isRegistered() && !keys.awaitingDesktop(), keys.bindings(),
                      keys.triggers()};
    if (m_strip) {
        f.view = m_strip->view();
        f.onTop = m_strip->windowOnTop();
        f.windowHovering = m_strip->windowHovering();
    }
    f.reduceMotion = ReduceMotion::isOn();
    return f;
}

void LiveRideDisplaySource::perform(HotkeyAction action)
{
    if (m_session)
        m_session->perform(action);
}

void LiveRideDisplaySource::endRide()
{
    m_onEnd();
}

void LiveRideDisplaySource::setView(RideView view)
{
    if (m_strip)
        m_strip->setView(view);
}

void LiveRideDisplaySource::toggleWindowOnTop()
{
    if (m_strip)
        m_strip->toggleWindowOnTop();
}

void LiveRideDisplaySource::retryControl()
{
    if (m_bluetooth)
        m_bluetooth->retryControl();
}

void LiveRideDisplaySource::rideWithoutErg()
{
    // Both are needed: ERG is not switched off unless the commands that follow from it can be sent
    // too.
    if (!m_session || !m_bluetooth)
        return;
    m_session->setErgOn(false);
    // The commands for riding without ERG go out now, not at the next tick.
    m_session->sendCommands(m_bluetooth->reading(m_clock.now()).cadence);
}

FixedRideDisplaySource::FixedRideDisplaySource(RideFrame frame, QObject* parent)
    : RideDisplaySource(parent)
    , m_frame(std::move(frame))
{
}

void FixedRideDisplaySource::setFrame(RideFrame frame)
{
    m_frame = std::move(frame);
    scheduleRender();
}

void FixedRideDisplaySource::changeView(RideView view)
{
    // Set before the signal, so a slot that calls frame() already sees the new view. The signal
    // goes out even when the view is the same.
    m_frame.view = view;
    emit viewChanged();
    scheduleRender();
}

} // namespace veltrano
