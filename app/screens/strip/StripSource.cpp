#include "screens/strip/StripSource.h"

#include "bluetooth/Bluetooth.h"
#include "model/StripController.h"
#include "platform/ReduceMotion.h"
#include "ride/RideSession.h"
#include "screens/ride/RideDisplaySource.h"

#include <QTimer>

namespace veltrano {

LiveStripSource::LiveStripSource(RideSession& session, StripController& strip, Bluetooth& bluetooth,
                                 const Clock& clock, std::function<void()> onEnd, QObject* parent)
    : StripSource(parent)
    , m_session(&session)
    , m_strip(&strip)
    , m_ride(new LiveRideDisplaySource(session, &strip, bluetooth, clock, std::move(onEnd), this))
{
    for (auto signal : {&RideSession::recorderChanged, &RideSession::ergOnChanged,
                        &RideSession::checkpointErrorChanged})
        connect(&session, signal, this, &LiveStripSource::schedule);
    for (auto signal : {&StripController::placementChanged, &StripController::viewChanged,
                        &StripController::hoveringChanged, &StripController::miniLimitChanged})
        connect(&strip, signal, this, &LiveStripSource::schedule);
    connect(&strip, &StripController::viewChanged, this, &StripSource::viewChanged);
    for (auto signal : {&Bluetooth::trainerNameChanged, &Bluetooth::trainerLinkChanged, &Bluetooth::strapLinkChanged,
                        &Bluetooth::trainerNotFoundChanged, &Bluetooth::controlDeniedChanged,
                        &Bluetooth::refusedTargetChanged, &Bluetooth::ergUnavailableChanged,
                        &Bluetooth::batteryChanged})
        connect(&bluetooth, signal, this, &LiveStripSource::schedule);
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, &LiveStripSource::schedule);
}

// Several changes in one pass of the event loop make one render.
void LiveStripSource::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        emit changed();
    });
}

StripFrame LiveStripSource::frame() const
{
    if (!m_session || !m_strip)
        return {};
    return StripFrame::from(m_ride->frame(), m_strip->placement(), m_strip->hovering(), m_strip->miniLimit());
}

bool LiveStripSource::reduceMotion() const
{
    return ReduceMotion::isOn();
}

void LiveStripSource::perform(HotkeyAction action)
{
    m_ride->perform(action);
}

void LiveStripSource::toggleEdge()
{
    if (m_strip)
        m_strip->toggleEdge();
}

void LiveStripSource::setView(RideView view)
{
    m_ride->setView(view);
}

void LiveStripSource::setMiniWidth(std::optional<double> width)
{
    if (m_strip)
        m_strip->setMiniWidth(width);
}

void LiveStripSource::end()
{
    m_ride->endRide();
}

void LiveStripSource::retryControl()
{
    m_ride->retryControl();
}

void LiveStripSource::rideWithoutErg()
{
    m_ride->rideWithoutErg();
}

} // namespace veltrano
