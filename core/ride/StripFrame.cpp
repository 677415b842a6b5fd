/*
 * Gathers the ride frame, figures asked of its recorder and the strip controller's state into one
 * value, so a render can read everything from the same moment. Nothing is kept between calls.
 */
#include "ride/StripFrame.h"

namespace veltrano {

StripFrame StripFrame::from(const RideFrame& ride, const StripPlacement& placement, bool hovering,
                            std::optional<double> miniLimit)
{
    StripFrame f;
    const RideRecorder& recorder = ride.recorder;
    // The full frame is stored beside the single fields taken from it below.
    f.ride = ride;
    f.state = ride.state;
    f.reading = ride.reading;
    f.powerFigure = PowerBlock::value(recorder, ride.reading);
    f.targetWatts = recorder.targetWatts();
    f.secondsLeft = recorder.secondsLeftInSegment();
    f.elapsedSeconds = recorder.elapsed();
    f.paused = ride.paused();
    f.freeRide = recorder.isFreeRide();
    f.checkpointError = ride.checkpointError;
    f.ergOn = ride.ergOn;
    f.ergUnavailable = ride.ergUnavailable;
    f.trainerConnected = ride.trainerConnected;
    f.strapConnected = ride.strapConnected;
    f.trainerNotFound = ride.trainerNotFound;
    f.controlDenied = ride.controlDenied;
    f.trainerName = ride.trainerName;
    f.trainerBattery = RideFrame::low(ride.trainerBattery);
    // A strap that is not connected shows no battery, whatever level the frame holds for it.
    f.strapBattery = ride.strapConnected ? RideFrame::low(ride.strapBattery) : std::nullopt;
    f.keys = ride.keys;
    f.view = ride.view;
    f.placement = placement;
    f.hovering = hovering;
    f.miniLimit = miniLimit;
    return f;
}

} // namespace veltrano
