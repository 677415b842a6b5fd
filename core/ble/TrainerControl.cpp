/*
 * Decides once per tick what the trainer should do and fits that to what this trainer accepts.
 * TrainerController::update() works out one wanted command from the ride, the cadence and the ERG
 * switch, and emits it only when it differs from the last one. TrainerRelease::adapt() then turns
 * a batch into commands this trainer takes, remembering whether a stop or reset must be undone
 * before the next power target. Both work on copies, so the caller has to keep the returned value
 * or the ramp, control and stop state are lost.
 */
#include "ble/TrainerControl.h"

#include "base/Rounding.h"
#include "base/Saturating.h"

#include <algorithm>
#include <limits>

namespace veltrano {

using Kind = TrainerCommand::Kind;

// ---- TrainerRelease

std::optional<TrainerCommand> TrainerRelease::command() const
{
    std::vector<TrainerCommand> candidates;
    // While the feature is unknown, low resistance is still tried first; a refusal recorded
    // through refusing() moves the choice on to stop, then reset.
    if (!m_feature || m_feature->resistanceTargetSupported())
        candidates.push_back(TrainerCommand::release());
    candidates.push_back(TrainerCommand::stop());
    candidates.push_back(TrainerCommand::reset());
    for (const TrainerCommand& candidate : candidates) {
        if (std::find(m_refused.begin(), m_refused.end(), candidate) == m_refused.end())
            return candidate;
    }
    return std::nullopt;
}

TrainerRelease TrainerRelease::withFeature(const std::optional<FitnessMachineFeature>& feature) const
{
    TrainerRelease copy = *this;
    copy.m_feature = feature;
    return copy;
}

TrainerRelease TrainerRelease::withPowerRange(const std::optional<SupportedPowerRange>& powerRange) const
{
    TrainerRelease copy = *this;
    copy.m_powerRange = powerRange;
    return copy;
}

TrainerRelease TrainerRelease::refusing(const TrainerCommand& command) const
{
    TrainerRelease copy = *this;
    if (std::find(copy.m_refused.begin(), copy.m_refused.end(), command) == copy.m_refused.end())
        copy.m_refused.push_back(command);
    return copy;
}

TrainerRelease::Adapted TrainerRelease::adapt(const std::vector<TrainerCommand>& commands) const
{
    Adapted result{*this, {}};
    // Both references point into the result, so a stop early in the batch already affects a power
    // target later in it, while this object stays unchanged.
    std::optional<TrainerCommand>& stoppedBy = result.release.m_stoppedBy;
    std::vector<TrainerCommand>& out = result.commands;
    for (const TrainerCommand& command : commands) {
        if (command.kind() == Kind::setPower) {
            // A reset also gives up control, so control is requested again before the start; a
            // stop needs only the start. With low resistance refused, the batch release, 200 W
            // becomes stop, start, 200 W.
            if (stoppedBy == TrainerCommand::reset()) {
                out.push_back(TrainerCommand::requestControl());
                out.push_back(TrainerCommand::start());
            } else if (stoppedBy == TrainerCommand::stop()) {
                out.push_back(TrainerCommand::start());
            }
            out.push_back(TrainerCommand::setPower(m_powerRange ? m_powerRange->clamp(command.watts())
                                                                : command.watts()));
            stoppedBy.reset();
        } else if (command.kind() == Kind::start) {
            out.push_back(command);
            stoppedBy.reset();
        } else if (command == TrainerCommand::release()) {
            const auto release = result.release.command();
            // With every candidate refused the placeholder is dropped and the rest of the batch
            // still goes out.
            if (!release)
                continue;
            out.push_back(*release);
            // A low resistance release leaves stoppedBy alone: it neither stops the trainer nor
            // restarts one stopped earlier.
            if (release->kind() == Kind::stop || release->kind() == Kind::reset)
                stoppedBy = release;
        } else {
            out.push_back(command);
        }
    }
    return result;
}

// ---- TrainerController

namespace {
// Watts as a command's integer; absurd targets from a document saturate rather
// than overflow (the wire form clamps them to 16 bits anyway).
int wattsFrom(double watts)
{
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined.
    return int(std::clamp(roundHalfAway(watts), double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}
} // namespace

const std::vector<TrainerCommand>& TrainerController::releaseCommands()
{
    static const std::vector<TrainerCommand> commands{TrainerCommand::requestControl(),
                                                      TrainerCommand::setResistance(releaseLevel)};
    return commands;
}

TrainerController TrainerController::connected() const
{
    TrainerController copy = *this;
    copy.m_hasControl = false;
    // An empty value differs from any command, which makes the next update() send the wanted one
    // even if it has not changed.
    copy.m_lastSent.reset();
    return copy;
}

std::optional<int> TrainerController::leadTarget(const RideRecorder& ride)
{
    const std::vector<Segment>& segments = ride.timeline().segments;
    const qint64 index = ride.segmentIndex();
    if (index < 0 || index >= qint64(segments.size()))
        return std::nullopt;
    const Segment* chosen = &segments[size_t(index)];
    // The last segment has no successor to lead into. In a 60 second segment the next target is
    // taken from second 58 on, as 60 - 58 is within leadSeconds.
    const bool isLast = index + 1 == qint64(segments.size());
    // Near the end of a timed segment the trainer starts moving to the next target.
    if (chosen->seconds && !isLast && saturatingSubtract(*chosen->seconds, ride.segmentElapsed()) <= leadSeconds)
        chosen = &segments[size_t(index + 1)];
    if (!chosen->targetWatts)
        return std::nullopt;
    // A 250 W target at 110 percent gives 275 W.
    return wattsFrom(double(ride.intensityPercent()) * double(*chosen->targetWatts) / 100.0);
}

TrainerCommand TrainerController::desired(const RideRecorder& ride, std::optional<int> cadence, bool ergOn)
{
    // Leaving ERG or riding arms a new ramp, so the trainer does not return at full load.
    if (!ergOn || !ride.state().isRiding()) {
        m_needsRamp = true;
        m_rampStart.reset();
        return TrainerCommand::release();
    }
    const auto target = leadTarget(ride);
    if (!target)
        return TrainerCommand::release(); // the ramp is left as it is
    if (!m_needsRamp)
        return TrainerCommand::setPower(*target);
    if (!m_rampStart) {
        // Released until the rider pedals.
        if (!cadence || *cadence <= rampCadenceRPM)
            return TrainerCommand::release();
        m_rampStart = ride.elapsed();
    }
    // The ramp follows the current target, even if that changes on the way: for 200 W it gives
    // 100, 120, 140, 160 and 180 W for k from 0 to 4, then the full 200 W.
    const qint64 k = saturatingSubtract(ride.elapsed(), *m_rampStart);
    if (k < rampSeconds)
        return TrainerCommand::setPower(wattsFrom(*target * (0.5 + 0.5 * double(k) / rampSeconds)));
    m_needsRamp = false;
    return TrainerCommand::setPower(*target);
}

TrainerController::Tick TrainerController::update(const RideRecorder& ride, std::optional<int> cadence,
                                                  bool ergOn) const
{
    Tick tick{*this, {}};
    TrainerController& next = tick.controller;
    if (!next.m_hasControl) {
        tick.commands = {TrainerCommand::requestControl(), TrainerCommand::start()};
        next.m_hasControl = true;
    }
    // This runs on the copy at every tick, even when nothing is sent, because it also advances the
    // ramp state.
    const TrainerCommand wanted = next.desired(ride, cadence, ergOn);
    if (next.m_lastSent != wanted) {
        tick.commands.push_back(wanted);
        next.m_lastSent = wanted;
    }
    return tick;
}

} // namespace veltrano
