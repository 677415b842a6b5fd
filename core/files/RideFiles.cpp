#include "files/RideFiles.h"

#include "base/AtomicFile.h"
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
    return QStringLiteral("Not a valid user id for a folder name: \"%1\"").arg(owner);
}

// A ride id names a file: one plain name, never a path.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") && name != QLatin1String("..");
}

// A path relative to the rides folder that stays inside it.
bool staysInside(const QString& relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWith(QLatin1Char('/')))
        return false;
    const QString clean = QDir::cleanPath(relativePath);
    return clean != QLatin1String("..") && !clean.startsWith(QLatin1String("../"));
}

QString systemError(const char* step, const QString& path, int error)
{
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(step), path, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

Result<QString, QString> RideFiles::fitPath(const QString& rideID, const std::optional<QString>& owner) const
{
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
    if (!isPlainName(rideID))
        return fail(QStringLiteral("Not a ride id: \"%1\"").arg(rideID));
    return url(owner + QLatin1Char('/') + uploadedFolder + QLatin1Char('/') + rideID + fitSuffix);
}

QStringList RideFiles::fitRideIDs(const QString& owner) const
{
    if (!JWTClaims::isValidUserID(owner))
        return {};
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
    // The ride id and the path may come from "uploads.json": neither may reach outside the rides folder.
    const auto destination = uploadedURL(rideID, owner);
    if (!destination)
        return fail(destination.error());
    if (!staysInside(fitFile))
        return fail(QStringLiteral("Not a path inside the rides folder: \"%1\"").arg(fitFile));
    const QString folder = QFileInfo(*destination).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot create the folder %1").arg(folder));
    if (existsAt(*destination)) {
        const QFileInfo info(*destination);
        const bool removed = info.isDir() && !info.isSymLink() ? QDir(*destination).removeRecursively()
                                                                 : QFile::remove(*destination);
        if (!removed)
            return fail(QStringLiteral("Cannot remove %1").arg(*destination));
    }
    const QString source = url(fitFile);
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(*destination).constData()) != 0)
        return fail(systemError("Cannot move", source, errno));
    return Done{};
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
        const auto uploaded = uploadedURL(rideID, *owner);
        if (existsAt(*uploaded))
            return *uploaded;
    }
    return std::nullopt;
}

UploadQueue RideFiles::settleUploaded(const UploadQueue& queue) const
{
    // An accepted ride whose file is still where it was recorded: its move failed.
    const auto waitsForMove = [this](const UploadJob& job) {
        return job.userID && existsAt(url(job.fitFile));
    };
    for (const UploadJob& job : queue.jobs) {
        if (job.state.is<UploadJobState::Uploaded>() && waitsForMove(job))
            (void)markUploaded(job.rideID, *job.userID, job.fitFile);
    }
    return queue.droppingUploaded([&](const UploadJob& job) { return !waitsForMove(job); });
}

} // namespace veltrano
