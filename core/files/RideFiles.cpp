/*
 * Works out where a ride's FIT file lies and moves it into "Uploaded" once its upload is accepted.
 * The builders that take an owner or a ride id check them first and return an error text in place
 * of a path, while url() joins without any check. The object holds nothing but the rides folder,
 * so questions about existence go to the disk at each call. settleUploaded() ties this to the
 * upload queue: it retries failed moves, then drops jobs by where their files now lie.
 */
#include "files/RideFiles.h"

#include "base/AtomicFile.h"
#include "base/StoredPath.h"
#include "base/Text.h"
#include "service/JWTClaims.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace veltrano {

namespace {

const QString fitSuffix = QStringLiteral(".fit");


QString invalidOwner(const QString& owner)
{
    return text("Not a valid user id for a folder name: \"%1\"", owner);
}

QString notARideID(const QString& rideID)
{
    return text("Not a ride id: \"%1\"", rideID);
}

} // namespace

Result<QString, QString> RideFiles::fitPath(const QString& rideID, const std::optional<QString>& owner) const
{
    // The ride id is checked before the owner, so a ride without owner is checked too. Ride "r1"
    // gives "r1.fit" alone and "u1/r1.fit" for owner "u1".
    if (!storedpath::isName(rideID))
        return fail(notARideID(rideID));
    if (!owner)
        return rideID + fitSuffix;
    if (!JWTClaims::isValidUserID(*owner))
        return fail(invalidOwner(*owner));
    return *owner + QLatin1Char('/') + rideID + fitSuffix;
}

QString RideFiles::url(const QString& relativePath) const
{
    return m_rides + QLatin1Char('/') + relativePath;
}

Result<QString, QString> RideFiles::fitURL(const QString& rideID, const std::optional<QString>& owner) const
{
    auto path = fitPath(rideID, owner);
    if (!path)
        return fail(path.error());
    return url(*path);
}

Result<QString, QString> RideFiles::uploadedURL(const QString& rideID, const QString& owner) const
{
    if (!JWTClaims::isValidUserID(owner))
        return fail(invalidOwner(owner));
    if (!storedpath::isName(rideID))
        return fail(notARideID(rideID));
    return url(owner + QLatin1Char('/') + uploadedFolder + QLatin1Char('/') + rideID + fitSuffix);
}

QStringList RideFiles::fitRideIDs(const QString& owner) const
{
    if (!JWTClaims::isValidUserID(owner))
        return {};
    // Hidden and System widen the listing to names with a leading dot and to broken links, and
    // AllEntries lets folders through, so a folder named "r1.fit" also yields "r1".
    const QStringList names = QDir(url(owner)).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    QStringList ids;
    for (const QString& name : names) {
        // Exactly "fit": "ride.FIT" is not one of ours.
        if (name.endsWith(fitSuffix, Qt::CaseSensitive))
            ids.append(name.chopped(fitSuffix.size()));
    }
    return ids;
}

Status<QString> RideFiles::markUploaded(const QString& rideID, const QString& owner, const QString& fitFile) const
{
    // The ride id and the path may come from "uploads.json": neither may reach
    // outside the owner's folder.
    const auto destination = uploadedURL(rideID, owner);
    if (!destination)
        return fail(destination.error());
    const auto source = ownedURL(fitFile, owner);
    if (!source)
        return fail(source.error());
    // rename() creates no folders, so "Uploaded" has to exist before the move.
    if (auto created = createFolders(QFileInfo(*destination).absolutePath()); !created)
        return created;
    if (existsAt(*destination)) {
        const QFileInfo info(*destination);
        // A link to a folder is removed as a link; removeRecursively() is kept for real folders,
        // so the link's target is not emptied.
        const bool removed = info.isDir() && !info.isSymLink() ? QDir(*destination).removeRecursively()
                                                                 : QFile::remove(*destination);
        if (!removed)
            return fail(text("Cannot remove %1", *destination));
    }
    if (::rename(QFile::encodeName(*source).constData(), QFile::encodeName(*destination).constData()) != 0) {
        // errno is copied first because building the message can overwrite it.
        const int error = errno;
        return fail(text("Cannot move %1: %2", *source, QString::fromLocal8Bit(std::strerror(error))));
    }
    return Done{};
}

Result<QString, QString> RideFiles::ownedURL(const QString& fitFile, const QString& owner) const
{
    if (!JWTClaims::isValidUserID(owner))
        return fail(invalidOwner(owner));
    // The slash belongs to the prefix: without it "u10/r1.fit" would pass as a path of owner "u1".
    if (!storedpath::isRelativePath(fitFile) || !fitFile.startsWith(owner + QLatin1Char('/')))
        return fail(text("Not a path inside the folder of %1: \"%2\"", owner, fitFile));
    return url(fitFile);
}

bool RideFiles::isUploaded(const QString& rideID, const std::optional<QString>& owner) const
{
    if (!owner)
        return false;
    const auto path = uploadedURL(rideID, *owner);
    return path && existsAt(*path);
}

std::optional<QString> RideFiles::existingFIT(const QString& rideID, const std::optional<QString>& owner) const
{
    const auto path = fitURL(rideID, owner);
    if (!path)
        return std::nullopt;
    if (existsAt(*path))
        return *path;
    if (owner) {
        // fitURL() has passed the same two checks on this ride id and owner, so uploadedURL() has
        // a value here.
        const auto uploaded = uploadedURL(rideID, *owner);
        if (existsAt(*uploaded))
            return *uploaded;
    }
    return std::nullopt;
}

UploadQueue RideFiles::settleUploaded(const UploadQueue& queue) const
{
    // The job's file is still where it was recorded.
    const auto fileInPlace = [this](const UploadJob& job) {
        if (!job.userID)
            return false;
        const auto source = ownedURL(job.fitFile, *job.userID);
        return source && existsAt(*source);
    };
    // An accepted ride whose file is still in place: its move failed.
    for (const UploadJob& job : queue.jobs) {
        // fileInPlace() is false for a job without owner, which makes reading *job.userID below
        // valid. A failed move needs no handling here: the next step still finds the file in place
        // and keeps the job.
        if (job.state.is<UploadJobState::Uploaded>() && fileInPlace(job))
            (void)markUploaded(job.rideID, *job.userID, job.fitFile);
    }
    // Runs after the moves so that it sees their outcome. An accepted job goes as soon as its file
    // is not in place, even if the file is nowhere to be found.
    UploadQueue settled = queue.droppingUploaded([&](const UploadJob& job) { return !fileInPlace(job); });

    // A file moves into "Uploaded" only after the service accepted it. A job
    // not marked uploaded whose file is there lost that answer (the queue
    // could not be saved after it): it is settled as uploaded, not sent again
    // nor reported as missing.
    const auto acceptedEarlier = [&](const UploadJob& job) {
        return !job.state.is<UploadJobState::Uploaded>() && !fileInPlace(job) && isUploaded(job.rideID, job.userID);
    };
    std::erase_if(settled.jobs, acceptedEarlier);
    return settled;
}

} // namespace veltrano
