#pragma once

// Where a ride's FIT file lies under the rides folder: "owner/rideID.fit"
// while it waits for its upload, "owner/Uploaded/rideID.fit" once the service
// accepted it, "rideID.fit" for a ride without owner.
//
// The owner is a path component, so an owner that is not a valid user id (see
// JWTClaims::isValidUserID) is refused before anything touches the disk; ride
// ids and stored paths pass the check of base/StoredPath.h.

#include "base/Result.h"
#include "files/UploadQueue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veltrano {

class RideFiles {
public:
    static inline const QString uploadedFolder = QStringLiteral("Uploaded");

    explicit RideFiles(QString rides) : m_rides(std::move(rides)) {}

    // The rides folder.
    const QString& rides() const { return m_rides; }

    // The FIT file's path relative to the rides folder, as an upload job stores it.
    Result<QString, QString> fitPath(const QString& rideID, const std::optional<QString>& owner) const;
    QString url(const QString& relativePath) const;
    Result<QString, QString> fitURL(const QString& rideID, const std::optional<QString>& owner) const;
    Result<QString, QString> uploadedURL(const QString& rideID, const QString& owner) const;

    // The ride ids of the FIT files directly in the owner's folder, in listing
    // order; empty when the folder is missing, unreadable or the owner invalid.
    QStringList fitRideIDs(const QString& owner) const;

    // Moves the ride's file (at `fitFile`, relative to the rides folder) into
    // the owner's "Uploaded" folder, replacing whatever is there.
    Status<QString> markUploaded(const QString& rideID, const QString& owner, const QString& fitFile) const;

    // The file of an upload job of `owner`, as read from "uploads.json": the
    // path must lie inside the owner's folder.
    Result<QString, QString> ownedURL(const QString& fitFile, const QString& owner) const;

    bool isUploaded(const QString& rideID, const std::optional<QString>& owner) const;
    // The file in the owner's folder, else the one in "Uploaded", else none.
    std::optional<QString> existingFIT(const QString& rideID, const std::optional<QString>& owner) const;

    // The queue as the upload service starts with it: the files of accepted
    // rides whose earlier move into "Uploaded" failed are moved now, and the
    // accepted jobs are dropped, except those whose file still could not be
    // moved. Such a job stays (it is never due again) so that the file in the
    // owner's folder is not adopted and sent a second time; the next start
    // tries the move again.
    // A job of any other state whose file is no longer in the owner's folder
    // but in "Uploaded" was accepted (its answer was not saved): it is
    // dropped like the accepted jobs.
    UploadQueue settleUploaded(const UploadQueue& queue) const;

private:
    QString m_rides;
};

} // namespace veltrano
