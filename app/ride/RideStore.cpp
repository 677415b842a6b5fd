/*
 * Keeps ride data on disk as files under one root folder, with paths fixed at construction. Saving
 * goes through write(), which makes the folder and then replaces the file; loading passes over
 * missing or damaged files instead of failing. Ride ids are checked before they become part of a
 * checkpoint path. The first call of standard() clears leftover temporary files before it hands
 * out the shared store.
 */
#include "ride/RideStore.h"

#include "base/AppFolder.h"
#include "base/AtomicFile.h"
#include "base/Instant.h"
#include "base/StoredPath.h"
#include "base/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace veltrano {

namespace {

const QString serialKey = QStringLiteral("fit.serial");

} // namespace

// The root is resolved first because the other paths are built from it; this relies on m_root
// being declared first in the class.
RideStore::RideStore(const QString& base)
    : m_root(appfolder::resolve(base))
    , m_rides(m_root + QStringLiteral("/Rides"))
    , m_queueFile(m_root + QStringLiteral("/uploads.json"))
    , m_lastRideFile(m_root + QStringLiteral("/last-ride.json"))
    , m_files(m_rides)
{
}

RideStore& RideStore::standard()
{
    // Resolved when the program starts its services, the one instance running.
    static RideStore store = [] {
        RideStore resolved(standardBase());
        resolved.removeLeftoverTemporaries();
        return resolved;
    }();
    return store;
}

QString RideStore::standardBase() { return appfolder::standardBase(); }

QString RideStore::fitURL(const QString& rideID) const
{
    const QStringList entries =
        QDir(m_rides).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    // Owner folders are tried before the owner-less place, so when the ride has a file in both,
    // the owner's wins.
    for (const QString& owner : entries) {
        // Names that are no user id (checkpoints, owner-less FIT files) are refused by RideFiles.
        if (auto found = m_files.existingFIT(rideID, owner))
            return *found;
    }
    if (auto found = m_files.existingFIT(rideID, std::nullopt))
        return *found;
    // Empty for a ride id that is no plain name.
    return m_files.fitURL(rideID, std::nullopt).valueOr(QString());
}

UploadQueue RideStore::loadQueue() const
{
    if (!existsAt(m_queueFile))
        return {};
    QFile file(m_queueFile);
    std::optional<QByteArray> bytes;
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray read = file.readAll();
        // readAll() returns whatever it got and reports no failure itself; without this check a
        // file cut short by a read error would be decoded as if whole.
        if (file.error() == QFileDevice::NoError)
            bytes = std::move(read);
    }
    if (bytes) {
        auto queue = UploadQueue::fromJson(*bytes);
        if (queue)
            return std::move(queue).value();
    }
    // Unreadable for now or undecodable: keep it aside rather than let the next save replace it.
    // A second set-aside within the same second takes a numbered name: the rename
    // never replaces an earlier one.
    const auto seconds = qint64(std::floor(unixFromInstant(currentInstant())));
    file.close();
    // In second 500 the first name is uploads.unreadable-500.json, then
    // uploads.unreadable-500-2.json, and so on up to -100.
    for (int n = 1; n <= 100; ++n) {
        const QString stamp = n == 1 ? QString::number(seconds) : QStringLiteral("%1-%2").arg(seconds).arg(n);
        const QString aside = m_root + QStringLiteral("/uploads.unreadable-%1.json").arg(stamp);
        if (!existsAt(aside) && QDir().rename(m_queueFile, aside))
            break;
    }
    return {};
}

Status<QString> RideStore::saveQueue(const UploadQueue& queue) const
{
    return write(queue.toJson(), m_queueFile);
}

std::vector<RideCheckpoint> RideStore::leftoverCheckpoints() const
{
    const QStringList names =
        QDir(m_rides).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    std::vector<RideCheckpoint> checkpoints;
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral(".json"), Qt::CaseSensitive))
            continue;
        QFile file(m_rides + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            continue;
        if (auto checkpoint = RideCheckpoint::decode(bytes))
            checkpoints.push_back(std::move(checkpoint).value());
    }
    // Newest first: saves at 10, 30 and 20 come out as 30, 20, 10. Equal times keep the order of
    // the listing.
    std::stable_sort(checkpoints.begin(), checkpoints.end(),
                     [](const RideCheckpoint& a, const RideCheckpoint& b) { return a.savedAt > b.savedAt; });
    return checkpoints;
}

Status<QString> RideStore::saveCheckpoint(const RideCheckpoint& checkpoint) const
{
    const QString& rideID = checkpoint.recorder.rideID();
    if (!storedpath::isName(rideID))
        return fail(text("Not a ride id: \"%1\"", rideID));
    return write(checkpoint.toJsonBytes(), m_rides + QLatin1Char('/') + rideID + QStringLiteral(".json"));
}

int RideStore::removeLeftoverTemporaries() const
{
    const QStringList json{QStringLiteral(".json")};
    const QStringList fit{QStringLiteral(".fit")};
    // Each folder is searched only for the kinds of file written there: JSON in the root,
    // checkpoints and owner-less FIT files in the rides folder, FIT files alone under the owners.
    int removed = removeAtomicWriteLeftovers(m_root, json);
    removed += removeAtomicWriteLeftovers(m_rides, {json.front(), fit.front()});
    // The owners' folders and their uploaded rides; links are not followed out.
    const QFileInfoList owners = QDir(m_rides).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& owner : owners) {
        if (owner.isSymLink())
            continue;
        removed += removeAtomicWriteLeftovers(owner.absoluteFilePath(), fit);
        const QFileInfo uploaded(owner.absoluteFilePath() + QLatin1Char('/') + RideFiles::uploadedFolder);
        // isDir() is also true for a link to a folder, so the link needs its own test.
        if (uploaded.isDir() && !uploaded.isSymLink())
            removed += removeAtomicWriteLeftovers(uploaded.absoluteFilePath(), fit);
    }
    return removed;
}

void RideStore::deleteCheckpoint(const QString& rideID) const
{
    if (storedpath::isName(rideID))
        QFile::remove(m_rides + QLatin1Char('/') + rideID + QStringLiteral(".json"));
}

Status<QString> RideStore::write(const QByteArray& bytes, const QString& path)
{
    // A failure to create the folder is returned as it is, and the file is left untouched.
    if (auto created = createFolders(QFileInfo(path).absolutePath()); !created)
        return created;
    return writeFileAtomically(path, bytes);
}

quint32 RideStore::installSerial(Preferences& preferences)
{
    quint32 serial = 0;
    if (const auto stored = preferences.value(serialKey)) {
        bool ok = false;
        const qlonglong number = stored->toLongLong(&ok);
        if (ok) {
            // Keeps the low 32 bits: a stored -1 becomes 4294967295, while 4294967296 becomes 0
            // and counts as no serial.
            serial = quint32(quint64(number));
        } else {
            // Reached when the signed conversion fails, as for text above 9223372036854775807; a
            // value that fits neither form leaves 0, so a new serial is drawn.
            const qulonglong unsignedNumber = stored->toULongLong(&ok);
            if (ok)
                serial = quint32(unsignedNumber);
        }
    }
    if (serial != 0)
        return serial;
    // bounded() gives 0 to 4294967294, so adding 1 yields 1 to 4294967295: no overflow, and never
    // 0, the mark for no serial.
    serial = QRandomGenerator::system()->bounded(quint32(0xFFFFFFFFu)) + 1;
    preferences.setValue(serialKey, qlonglong(serial));
    return serial;
}

} // namespace veltrano
