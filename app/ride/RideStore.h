#pragma once

// The application's folder, "Veltrano" inside the user's data folder, and
// everything in it: the upload queue, the last finished ride, the checkpoints
// of rides in progress and the FIT files (through RideFiles). Every file is
// written atomically.
//
//   Veltrano/uploads.json                          the upload queue
//   Veltrano/uploads.unreadable-<unix secs>.json   a queue file set aside
//   Veltrano/last-ride.json                        the last finished ride
//   Veltrano/Rides/<rideID>.json                   checkpoint of a ride in progress
//   Veltrano/Rides/<owner>/<rideID>.fit            FIT file waiting for its upload
//   Veltrano/Rides/<owner>/Uploaded/<rideID>.fit   FIT file after its upload
//   Veltrano/Rides/<rideID>.fit                    FIT file of a ride without owner

#include "ride/Checkpoint.h"
#include "ride/RideOutcome.h"
#include "platform/Preferences.h"
#include "base/Result.h"
#include "files/RideFiles.h"
#include "files/UploadQueue.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace veltrano {

class RideStore {
public:
    // The store under `base` (the user's data folder). The folder of the
    // application's former name is moved into place when the new one does not
    // exist yet; a failing move is ignored. No folder is created here.
    explicit RideStore(const QString& base);

    // The store of this process under the standard data folder, resolved (and
    // migrated, and cleared of leftover temporary files) once, at first use.
    static RideStore& standard();
    // The user's data folder: XDG_DATA_HOME, normally ~/.local/share.
    static QString standardBase();

    const QString& root() const { return m_root; }
    const QString& rides() const { return m_rides; }
    const QString& queueFile() const { return m_queueFile; }
    const QString& lastRideFile() const { return m_lastRideFile; }
    const RideFiles& files() const { return m_files; }

    // The ride's FIT file under any owner's folder (or "Uploaded"), else the
    // path it would have without owner; empty when the id is no plain name.
    QString fitURL(const QString& rideID) const;

    // The queue of "uploads.json". A missing file gives an empty queue; a file
    // that cannot be read or decoded is set aside as
    // "uploads.unreadable-<unix seconds>.json" and the queue starts empty, so
    // the next save never overwrites jobs that could not be read.
    UploadQueue loadQueue() const;
    Status<QString> saveQueue(const UploadQueue& queue) const;

    // The checkpoints of rides in progress ("Rides/<rideID>.json"), newest
    // first; a file that cannot be read or decoded is skipped and left alone.
    std::vector<RideCheckpoint> leftoverCheckpoints() const;
    Status<QString> saveCheckpoint(const RideCheckpoint& checkpoint) const;
    // Removes the ride's checkpoint; errors (a missing file and a ride id that
    // is no plain name among them) are ignored.
    void deleteCheckpoint(const QString& rideID) const;

    // Removes the temporary files of atomic writes that a killed process left
    // beside our files: ".<name>.json.XXXXXX" and ".<name>.fit.XXXXXX" in the
    // application's folder, the rides folder, the owners' folders and their
    // "Uploaded" folders. Nothing else is touched. `standard()` does it once,
    // when the program starts; returns how many went.
    int removeLeftoverTemporaries() const;

    // Creates the file's folder and replaces the file atomically.
    static Status<QString> write(const QByteArray& bytes, const QString& path);

    // The installation's FIT serial number, kept under "fit.serial"; never 0.
    static quint32 installSerial(Preferences& preferences);

    // Ends a ride, however it ended: the recording is marked finished and, when
    // it counts (a minute of moving time) and has no FIT file yet, written as
    // "<owner>/<rideID>.fit" ("<rideID>.fit" without owner). A failed write is
    // the outcome's save error; the finished recording is then also saved as
    // the ride's checkpoint (as of `now`), so that a later start closes the
    // whole ride instead of offering to resume its last periodic checkpoint.
    // Filing the outcome (upload, last ride, checkpoint removal) is the caller's.
    RideOutcome close(const RideRecorder& recorder, const QString& title, const std::optional<QString>& workoutID,
                      std::optional<qint64> ftp, const std::optional<QString>& ownerID,
                      const std::optional<QString>& catalogID, Preferences& preferences, Instant now) const;

private:
    QString m_root;
    QString m_rides;
    QString m_queueFile;
    QString m_lastRideFile;
    RideFiles m_files;
};

} // namespace veltrano
