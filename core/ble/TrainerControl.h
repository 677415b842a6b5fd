#pragma once

// What the trainer is told: TrainerRelease adapts every batch of commands to
// this trainer (how it is handed back, restarting it after a stop, its power
// range), and TrainerController turns each second of a ride into commands.

#include "ble/ControlPoint.h"
#include "ble/FTMS.h"
#include "ride/RideRecorder.h"

#include <optional>
#include <utility>
#include <vector>

namespace veltrano {

// How this trainer is handed back outside ERG, learned per connection. An
// immutable value: operations return the changed copy.
class TrainerRelease {
public:
    struct Adapted;

    TrainerRelease(std::optional<FitnessMachineFeature> feature = std::nullopt,
                   std::optional<SupportedPowerRange> powerRange = std::nullopt)
        : m_feature(feature), m_powerRange(powerRange)
    {
    }

    const std::optional<FitnessMachineFeature>& feature() const { return m_feature; }
    const std::optional<SupportedPowerRange>& powerRange() const { return m_powerRange; }

    // The release command this trainer has not refused yet: low resistance (when
    // it takes resistance targets), else stop, else reset; nothing when all are refused.
    std::optional<TrainerCommand> command() const;

    TrainerRelease withFeature(const std::optional<FitnessMachineFeature>& feature) const;
    TrainerRelease withPowerRange(const std::optional<SupportedPowerRange>& powerRange) const;
    TrainerRelease refusing(const TrainerCommand& command) const;

    // Replaces the release placeholder by command(), restarts the trainer before
    // the first power target after a stop or reset, and clamps power targets to
    // the supported range.
    Adapted adapt(const std::vector<TrainerCommand>& commands) const;

    bool operator==(const TrainerRelease&) const = default;

private:
    std::optional<FitnessMachineFeature> m_feature;
    std::optional<SupportedPowerRange> m_powerRange;
    std::vector<TrainerCommand> m_refused;   // release commands refused, without duplicates
    std::optional<TrainerCommand> m_stoppedBy; // stop or reset last used to release, until restarted
};

struct TrainerRelease::Adapted {
    TrainerRelease release;
    std::vector<TrainerCommand> commands;
};

// Turns each second of a ride into the trainer's commands: control after every
// (re)connection, then an ERG target (looked ahead near a segment boundary,
// scaled by the intensity, ramped in once the rider pedals) or the release
// placeholder, and nothing while the wanted command stays the same. An
// immutable value: update() returns the changed copy.
class TrainerController {
public:
    static constexpr int releaseLevel = 10;
    static constexpr int leadSeconds = 2;
    static constexpr int rampSeconds = 5;
    static constexpr int rampCadenceRPM = 60;
    // Hands the trainer back: at the end of a ride, on sleep, at quit.
    static const std::vector<TrainerCommand>& releaseCommands();

    struct Tick;

    TrainerController() = default;

    bool hasControl() const { return m_hasControl; }
    const std::optional<TrainerCommand>& lastSent() const { return m_lastSent; }

    // After a (re)connection: the next tick takes control and re-sends the
    // wanted command; the ramp stays where it was.
    TrainerController connected() const;

    // This second's commands, often none.
    Tick update(const RideRecorder& ride, std::optional<int> cadence, bool ergOn) const;

    bool operator==(const TrainerController&) const = default;

private:
    static std::optional<int> leadTarget(const RideRecorder& ride);
    TrainerCommand desired(const RideRecorder& ride, std::optional<int> cadence, bool ergOn);

    bool m_hasControl = false;
    std::optional<TrainerCommand> m_lastSent;
    bool m_needsRamp = true;           // the next power target must be ramped in
    std::optional<qint64> m_rampStart; // the elapsed second the current ramp began
};

struct TrainerController::Tick {
    TrainerController controller;
    std::vector<TrainerCommand> commands;
};

} // namespace veltrano
