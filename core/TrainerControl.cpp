/*
 * Works out how to let go of a trainer that may refuse some commands, and how to take it up again.
 * command() picks the first way not yet refused, and adapt() rewrites a command list to use it,
 * noting a stop or reset so that a later power target restarts the trainer first. The methods
 * return changed copies, so the caller must keep the release that adapt() hands back for the next
 * call.
 */
#include "TrainerControl.h"

#include <algorithm>

namespace veltrano {

using Kind = TrainerCommand::Kind;

// ---- TrainerRelease

std::optional<TrainerCommand> TrainerRelease::command() const
{
    std::vector<TrainerCommand> candidates;
    // Until the features are known, the plain release is offered as well; a refusal then moves on
    // to stop, then reset, then nothing.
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
    std::optional<TrainerCommand>& stoppedBy = result.release.m_stoppedBy;
    std::vector<TrainerCommand>& out = result.commands;
    for (const TrainerCommand& command : commands) {
        if (command.kind() == Kind::setPower) {
            // After a reset, control has to be requested again before the start; after a stop, the
            // start alone is enough. With the plain release refused, release then 200 W becomes
            // stop, start, 200 W.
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
            // Forgetting the stop here keeps the next power target from adding a second start.
            stoppedBy.reset();
        } else if (command == TrainerCommand::release()) {
            const auto release = result.release.command();
            // With every way refused, the release is dropped from the list and the commands after
            // it still go out.
            if (!release)
                continue;
            out.push_back(*release);
            if (release->kind() == Kind::stop || release->kind() == Kind::reset)
                stoppedBy = release;
        } else {
            out.push_back(command);
        }
    }
    return result;
}

} // namespace veltrano
