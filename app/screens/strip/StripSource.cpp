/*
 * Gathers the state of the ride session, the strip controller and the Bluetooth manager into one
 * frame, and passes the controls' actions back to them. Change signals run through schedule, which
 * folds them into a single deferred `changed`; the views then call frame to read everything
 * afresh. Session and controller are guarded pointers that turn null when their objects go, so
 * each use checks them first, whereas the Bluetooth manager and the clock are references that must
 * outlive the source.
 */
#include "screens/strip/StripSource.h"

#include "bluetooth/Bluetooth.h"
#include "model/StripController.h"
#include "platform/Clock.h"
#include "ride/RideSession.h"

#include <QTimer>

#include <cmath>

namespace veltrano {

LiveStripSource::LiveStripSource(RideSession& session, StripController& strip, Bluetooth& bluetooth,
                                 const Clock& clock, std::function<void()> onEnd, QObject* parent)
    : StripSource(parent)
    , m_session(&session)
    , m_strip(&strip)
    , m_bluetooth(bluetooth)
    , m_clock(clock)
    , m_onEnd(std::move(onEnd))
{
    // A braced list in a loop needs elements of one type, so the signals are grouped by class, and
    // one with different parameters needs its own connect.
    for (auto signal : {&RideSession::recorderChanged, &RideSession::ergOnChanged,
                        &RideSession::checkpointErrorChanged})
        connect(&session, signal, this, &LiveStripSource::schedule);
    for (auto signal : {&StripController::placementChanged, &StripController::viewChanged,
                        &StripController::hoveringChanged, &StripController::miniLimitChanged})
        connect(&strip, signal, this, &LiveStripSource::schedule);
    // Forwarded at once, not through schedule, so an open confirmation closes before the deferred
    // render.
    connect(&strip, &StripController::viewChanged, this, &StripSource::viewChanged);
    for (auto signal : {&Bluetooth::trainerNameChanged, &Bluetooth::trainerLinkChanged, &Bluetooth::strapLinkChanged,
                        &Bluetooth::trainerNotFoundChanged, &Bluetooth::controlDeniedChanged,
                        &Bluetooth::refusedTargetChanged, &Bluetooth::ergUnavailableChanged,
                        &Bluetooth::batteryChanged})
        connect(&bluetooth, signal, this, &LiveStripSource::schedule);
}

// Several changes in one pass of the event loop make one render.
void LiveStripSource::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal goes out, so a change raised while the views render schedules
        // another pass and isn't lost.
        m_pending = false;
        emit changed();
    });
}

// Outside a pause an average of 212.6 reads "213". A missing reading is tested first, so the dash
// wins even while paused or when the recorder still has an average.
QString LiveStripSource::powerFigure(const RideSession& session, const SensorReading& reading)
{
    if (!reading.power)
        return QStringLiteral("—");
    const RideRecorder& recorder = session.recorder();
    if (recorder.state().isPaused())
        return QString::number(*reading.power);
    if (const auto average = recorder.averagePower(3))
        return QString::number(qint64(std::round(*average)));
    return QString::number(*reading.power);
}

StripFrame LiveStripSource::frame() const
{
    StripFrame f;
    if (m_session)
        f.state = m_session->strip();
    // One instant serves the reading and both batteries, so the whole frame describes the same
    // moment.
    const Instant now = m_clock.now();
    f.reading = m_bluetooth.reading(now);
    if (m_session) {
        const RideRecorder& recorder = m_session->recorder();
        f.powerFigure = powerFigure(*m_session, f.reading);
        f.targetWatts = recorder.targetWatts();
        f.secondsLeft = recorder.secondsLeftInSegment();
        f.elapsedSeconds = recorder.elapsed();
        f.paused = recorder.state().isPaused();
        f.freeRide = recorder.isFreeRide();
        f.checkpointError = m_session->checkpointError();
        f.ergOn = m_session->ergOn();
        const HotkeyCenter& keys = m_session->hotkeys();
        f.keys = RideKeys{keys.available(), keys.isRegistered(), keys.bindings()};
    } else {
        // Without a session the ride fields keep their defaults; only the figure needs a text of
        // its own.
        f.powerFigure = QStringLiteral("—");
    }
    f.ergUnavailable = m_bluetooth.ergUnavailable();
    f.trainerConnected = m_bluetooth.trainerLink() == LinkState::connected;
    f.strapConnected = m_bluetooth.strapLink() == LinkState::connected;
    f.trainerNotFound = m_bluetooth.trainerNotFound();
    f.controlDenied = m_bluetooth.controlDenied();
    f.trainerName = m_bluetooth.trainerName();
    f.trainerBattery = StripBattery::critical(m_bluetooth.batteryDisplay(BatterySlot::trainer, now));
    f.strapBattery = StripBattery::critical(m_bluetooth.batteryDisplay(BatterySlot::strap, now));
    if (m_strip) {
        f.placement = m_strip->placement();
        f.view = m_strip->view();
        f.hovering = m_strip->hovering();
        f.miniLimit = m_strip->miniLimit();
    }
    return f;
}

bool LiveStripSource::reduceMotion() const
{
    // Qt gives 0 for an unset or non-numeric variable, so just the integer 1 turns motion off. It
    // is read on each call.
    return qEnvironmentVariableIntValue("VELTRANO_REDUCE_MOTION") == 1;
}

void LiveStripSource::perform(HotkeyAction action)
{
    if (m_session)
        m_session->perform(action);
}

void LiveStripSource::toggleEdge()
{
    if (m_strip)
        m_strip->toggleEdge();
}

void LiveStripSource::setView(RideView view)
{
    if (m_strip)
        m_strip->setView(view);
}

void LiveStripSource::setMiniWidth(std::optional<double> width)
{
    if (m_strip)
        m_strip->setMiniWidth(width);
}

void LiveStripSource::end()
{
    // Calling an empty std::function throws, so a source made without a handler ignores the
    // request.
    if (m_onEnd)
        m_onEnd();
}

void LiveStripSource::retryControl()
{
    m_bluetooth.retryControl();
}

void LiveStripSource::rideWithoutErg()
{
    if (!m_session)
        return;
    // The mode is switched off before the commands go out, so they are sent under the new setting
    // and with the cadence of this moment.
    m_session->setErgOn(false);
    m_session->sendCommands(m_bluetooth.reading(m_clock.now()).cadence);
}

} // namespace veltrano
