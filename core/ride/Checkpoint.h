#pragma once

#include "base/Instant.h"
#include "base/Result.h"
#include "ride/RideRecorder.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

namespace veltrano {

// A ride in progress saved for resumption: the whole recorder with the ride's
// context and the time it was saved. Written every ten seconds of ride time.
struct RideCheckpoint {
    RideRecorder recorder;
    Instant savedAt = 0;
    QString title;
    std::optional<QString> workoutID;
    std::optional<qint64> ftp;
    std::optional<QString> ownerID;
    std::optional<QString> catalogID;
    std::optional<qint64> lthr;

    // A checkpoint older than this is not offered for resuming, in seconds.
    static constexpr double resumeWindow = 900;

    enum class Decision { offerResume, finish };

    // A ride of a built-in workout counts as an extra ride.
    bool isExtra() const { return catalogID.has_value(); }

    // Whether the rider may resume this ride now, or it is ended and saved.
    Decision decision(Instant now, const std::optional<QString>& userID, bool fitExists) const;
    // Minutes since the checkpoint was saved, rounded up, at least 1.
    qint64 pausedMinutes(Instant now) const;

    // At quit: save the checkpoint and, only when that fails, write the FIT file
    // so that the ride survives one way or the other.
    static void saveForQuit(const std::function<bool()>& checkpoint, const std::function<void()>& writeFIT);

    bool operator==(const RideCheckpoint&) const = default;

    QJsonObject toJson() const;
    // The compact JSON bytes of the file, the recorder's samples written
    // straight into them. Decodes to the same value as toJson().
    QByteArray toJsonBytes() const;
    static RideCheckpoint fromJson(const QJsonValue& value, const QString& path);
    // Fails with a description for anything that is not a whole checkpoint,
    // and for a ride id or owner that is no plain name (see base/StoredPath.h).
    static Result<RideCheckpoint, QString> decode(const QByteArray& bytes);
};

} // namespace veltrano
