/*
 * Derives the display state from the recorder in one pass, with make() calling placeOf(), noteOf()
 * and nextOf() for the parts. Each helper reads the recorder afresh and stores nothing, so they
 * can be called in any order. Where several conditions hold at once, the order of the checks
 * decides which one the rider sees.
 */
#include "ride/StripState.h"

#include "workout/RideFormat.h"

namespace veltrano {

StripState StripState::make(const RideRecorder& ride, bool trainerConnected, std::optional<qint64> ftp,
                            bool targetRefused)
{
    // Worked out even when the title will show something else, since the state carries the place
    // separately.
    StripTitle place = placeOf(ride);
    StripTitle title = StripTitle::paused();
    // A pause hides an upcoming change.
    if (!ride.state().isPaused()) {
        if (const auto change = ride.upcomingChange())
            title = StripTitle::changing(change->next.name(), RideFormat::clock(change->inSeconds));
        else
            title = place;
    }
    std::optional<QString> timeLeft;
    if (const auto left = ride.secondsLeftInSegment())
        timeLeft = RideFormat::clock(*left);
    // The values are matched to the members by position, so this order must follow the declaration
    // in StripState.
    return StripState{
        std::move(title),
        std::move(place),
        std::move(timeLeft),
        RideFormat::clock(ride.elapsed()),
        noteOf(ride, trainerConnected, targetRefused),
        trainerConnected && ride.state().isRiding() && ride.isCadenceLow(ftp),
        RideFormat::intensity(ride.intensityPercent()),
        nextOf(ride),
    };
}

StripTitle StripState::placeOf(const RideRecorder& ride)
{
    const Segment* current = ride.currentSegmentPointer();
    if (!current)
        return StripTitle::freeRide();
    const int index = int(ride.segmentIndex());
    // Recovery progress is tried before the work count, and a segment with neither gets its bare
    // name.
    if (const auto progress = RideFormat::recoveryProgress(ride.timeline(), index))
        return StripTitle::recovery(current->name(), progress->done, progress->of);
    if (const auto rep = RideFormat::workRep(ride.timeline(), index))
        return StripTitle::segment(current->name(), rep->index, rep->of);
    return StripTitle::segment(current->name());
}

PowerNote StripState::noteOf(const RideRecorder& ride, bool trainerConnected, bool targetRefused)
{
    // A lost connection outranks a pause, and both outrank a refused target.
    if (!trainerConnected)
        return PowerNote::reconnecting();
    if (ride.state().isPaused())
        return PowerNote::paused();
    // A refusal is reported only while the current segment has a watt target; otherwise the ERG
    // status below decides.
    if (targetRefused) {
        const Segment* current = ride.currentSegmentPointer();
        if (current && current->targetWatts)
            return PowerNote::targetRefused();
    }
    const ErgStatus status = ride.status();
    switch (status.kind()) {
    // Each gap is dereferenced without a test, so it is read only under the kind that goes with
    // it.
    case ErgStatus::Kind::Off: return PowerNote::gap(RideFormat::signedWatts(*status.gapW()));
    case ErgStatus::Kind::OffHeartRate: return PowerNote::gap(RideFormat::signedBPM(*status.gapBPM()));
    case ErgStatus::Kind::OnTarget: return PowerNote::onTarget();
    case ErgStatus::Kind::NoTarget: break;
    }
    return PowerNote::none();
}

std::optional<RideNext> StripState::nextOf(const RideRecorder& ride)
{
    const Segment* current = ride.currentSegmentPointer();
    if (!current)
        return std::nullopt;
    const auto& segments = ride.timeline().segments;
    const size_t following = size_t(ride.segmentIndex()) + 1;
    // Covers the last segment: with five segments and index 4, `following` is 5 and nothing comes
    // next.
    if (following >= segments.size())
        return std::nullopt;
    const Segment& next = segments[following];
    std::optional<QString> clock;
    if (next.seconds)
        clock = RideFormat::clock(*next.seconds);
    const std::optional<qint64> watts = ride.targetWatts(next);
    // Work after a recovery is announced without its name; every other pairing passes the name on.
    if (current->isRecovery() && next.isWork)
        return RideNext::next(std::move(clock), watts);
    return RideNext::then(next.name(), std::move(clock), watts);
}

} // namespace veltrano
