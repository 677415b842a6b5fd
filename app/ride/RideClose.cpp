// Closing a ride: RideStore::close.

#include "ride/RideStore.h"

#include "base/LocalCalendar.h"
#include "base/Text.h"
#include "files/FITActivity.h"

namespace veltrano {

namespace {

// Writes the ride's FIT file unless the ride already has one; the message of a
// failed write.
std::optional<QString> writeFIT(const RideStore& store, const RideRecorder& recorder,
                                const std::optional<QString>& ownerID, Preferences& preferences)
{
    if (store.files().existingFIT(recorder.rideID(), ownerID))
        return std::nullopt;
    const auto path = store.files().fitPath(recorder.rideID(), ownerID);
    if (!path)
        return text("Couldn't save the ride file: %1", path.error());
    const QByteArray data =
        FIT::encodeActivity(recorder, RideStore::installSerial(preferences), LocalCalendar::timeZone());
    const auto written = RideStore::write(data, store.files().url(*path));
    if (!written)
        return text("Couldn't save the ride file: %1", written.error());
    return std::nullopt;
}

} // namespace

RideOutcome RideStore::close(const RideRecorder& ride, const QString& title, const std::optional<QString>& workoutID,
                             std::optional<qint64> ftp, const std::optional<QString>& ownerID,
                             const std::optional<QString>& catalogID, Preferences& preferences, Instant now) const
{
    const RideRecorder recorder = ride.end();
    const bool discarded = recorder.isDiscardable();
    std::optional<QString> saveError;
    if (!discarded) {
        saveError = writeFIT(*this, recorder, ownerID, preferences);
        if (saveError) {
            // The checkpoint on disk is the last periodic one: seconds short and
            // not finished, so a later start would offer to resume a ride the
            // rider ended. The finished recording in its place is closed whole.
            // When this save fails too, the folder is not writable at all and
            // the old checkpoint is all there is.
            RideCheckpoint checkpoint{recorder, now, title, workoutID, ftp, ownerID, catalogID, std::nullopt};
            (void)saveCheckpoint(checkpoint);
        }
    }
    return RideOutcome{
        recorder.rideID(),
        ownerID,
        title,
        recorder.startDate(),
        RideStats(recorder),
        recorder.timeline(),
        recorder,
        catalogID.has_value(),
        discarded,
        std::move(saveError),
        ftp,
        FinishedRide::make(recorder, title, workoutID, ftp, ownerID, LocalCalendar::timeZone()),
    };
}

} // namespace veltrano
