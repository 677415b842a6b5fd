#pragma once

// Everything one render of the strip or the mini strip reads, gathered once:
// the ride displays' frame (from which the full strip's blocks take their
// models), what the strip reads of it, and the strip controller's state. A
// plain value, so that tests and screenshots can hand the views fixed frames.

#include "ble/Battery.h"
#include "ride/MiniLevels.h"
#include "ride/RideFrame.h"
#include "ride/RideKeyHints.h"
#include "ride/RideView.h"
#include "ride/SensorReading.h"
#include "ride/StripControls.h"
#include "ride/StripState.h"
#include "screens/StripPlacement.h"

#include <QString>

#include <optional>

namespace veltrano {

struct StripFrame {
    // The ride displays' frame this one was made from; the full strip's blocks
    // need it, the mini strip does not.
    std::optional<RideFrame> ride;
    StripState state{StripTitle::freeRide(), StripTitle::freeRide(), std::nullopt, QStringLiteral("0:00"),
                     PowerNote::none(), false, std::nullopt, std::nullopt};
    SensorReading reading{};
    QString powerFigure{};                   // the shown power: "—" without a reading
    std::optional<qint64> targetWatts{};
    std::optional<qint64> secondsLeft{};     // in the current timed segment
    qint64 elapsedSeconds = 0;
    bool paused = false;                   // the recorder is paused, by the rider or by stopping
    bool freeRide = false;
    std::optional<QString> checkpointError{};

    bool ergOn = true;
    bool ergUnavailable = false;
    bool trainerConnected = false;
    bool strapConnected = false;
    bool trainerNotFound = false;
    bool controlDenied = false;
    std::optional<QString> trainerName{};
    // Only critically low batteries (RideFrame::low): the ones the strip shows.
    std::optional<BatteryDisplay> trainerBattery{};
    std::optional<BatteryDisplay> strapBattery{};
    RideKeys keys{};

    StripPlacement placement{};
    RideView view = RideView::strip;
    bool hovering = false;
    std::optional<double> miniLimit{};

    // What the strip reads of a ride frame, with the controller's state.
    static StripFrame from(const RideFrame& ride, const StripPlacement& placement, bool hovering,
                           std::optional<double> miniLimit);

    // The full strip's middle: the control notice while ERG is wanted and
    // another program holds the trainer, else the interval block.
    bool showsControlNotice() const { return ergOn && controlDenied; }
    ErgTag ergTag() const { return ErgTag::of(ergUnavailable, trainerConnected, ergOn, freeRide); }
    bool showsControls(bool confirming) const { return StripControls::showsControls(hovering, confirming); }
    MiniLevels::Flags miniFlags(bool confirming) const
    {
        return {showsControls(confirming), state.title.is<StripTitle::Paused>(), state.timeLeft.has_value()};
    }
    StripControls::Input controls(bool mini, bool buttons, bool confirming) const
    {
        return {paused, ergOn, placement.edge, mini, buttons, confirming};
    }
};

} // namespace veltrano
