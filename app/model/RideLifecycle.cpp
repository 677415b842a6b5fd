// Rides left behind by a crash, a forced quit or a failed save: at start-up and
// after sign-in the newest one the rider may resume is kept for the resume
// screen and every other one is closed and filed.

#include "model/AppModel.h"

#include "platform/Clock.h"
#include "service/JWTClaims.h"
#include "service/UploadService.h"

namespace veltrano {

namespace {

// The ids of a checkpoint name files under the rides folder: a ride id is one
// plain file name, an owner a valid user id. A checkpoint naming anything else
// is left alone.
bool namesOnlyItsOwnFiles(const RideCheckpoint& checkpoint)
{
    const QString& rideID = checkpoint.recorder.rideID();
    if (rideID.isEmpty() || rideID.contains(QLatin1Char('/')) || rideID.contains(QChar(0))
        || rideID == QLatin1String(".") || rideID == QLatin1String(".."))
        return false;
    return !checkpoint.ownerID || JWTClaims::isValidUserID(*checkpoint.ownerID);
}

} // namespace

std::optional<RideCheckpoint> AppModel::recoverLeftovers()
{
    const RideStore& store = m_services.store;
    const Instant now = m_services.clock.now();
    const std::optional<QString> userID = m_token ? JWTClaims::userID(*m_token) : std::nullopt;

    std::optional<RideCheckpoint> resumable;
    for (const RideCheckpoint& checkpoint : store.leftoverCheckpoints()) {
        if (!namesOnlyItsOwnFiles(checkpoint))
            continue;
        const QString& rideID = checkpoint.recorder.rideID();
        const bool fitExists = store.files().existingFIT(rideID, checkpoint.ownerID).has_value();
        if (!resumable && checkpoint.decision(now, userID, fitExists) == RideCheckpoint::Decision::offerResume) {
            resumable = checkpoint;
            continue;
        }
        if (store.files().isUploaded(rideID, checkpoint.ownerID)) {
            store.deleteCheckpoint(rideID);
            continue;
        }
        // Closed like a ride the rider ended, but neither shown nor kept as
        // today's last ride. Another rider's ride goes to that rider's folder
        // and waits for that rider's sign-in.
        fileOutcome(store.close(checkpoint.recorder, checkpoint.title, checkpoint.workoutID, checkpoint.ftp,
                                checkpoint.ownerID, checkpoint.catalogID, m_services.preferences, now));
    }
    return resumable;
}

void AppModel::fileOutcome(const RideOutcome& outcome)
{
    const RideStore& store = m_services.store;
    if (outcome.discarded) {
        store.deleteCheckpoint(outcome.rideID);
        return;
    }
    // Without its FIT file the ride is not uploaded; the checkpoint stays so
    // that a later start closes it again.
    if (outcome.saveError)
        return;
    if (!outcome.ownerID) {
        store.deleteCheckpoint(outcome.rideID);
        return;
    }
    // The checkpoint goes only once the upload list holding the job is saved.
    if (m_services.uploads.enqueue(outcome.rideID, *outcome.ownerID, outcome.extra))
        store.deleteCheckpoint(outcome.rideID);
}

} // namespace veltrano
