/*
 * Turns a saved ride into JSON and back, and decides whether it is resumed or finished. The two
 * writers share one helper for the context members and add the recorder after them, one as a JSON
 * object and the other as bytes appended to a single buffer. Reading goes through fromJson, which
 * refuses ids unfit for file names before a checkpoint is handed out.
 */
#include "ride/Checkpoint.h"

#include "base/JsonBytes.h"
#include "base/JsonCodec.h"
#include "base/StoredPath.h"

#include <algorithm>
#include <cmath>

namespace veltrano {

namespace {
const QString kRecorder = QStringLiteral("recorder");
const QString kSavedAt = QStringLiteral("savedAt");
const QString kTitle = QStringLiteral("title");
const QString kWorkoutID = QStringLiteral("workoutID");
const QString kFtp = QStringLiteral("ftp");
const QString kOwnerID = QStringLiteral("ownerID");
const QString kCatalogID = QStringLiteral("catalogID");
const QString kLthr = QStringLiteral("lthr");

// Holds the members other than the recorder, so that toJson and toJsonBytes write the same
// context.
json::Writer contextWriter(const RideCheckpoint& c)
{
    json::Writer w;
    w.setDate(kSavedAt, c.savedAt)
        .set(kTitle, c.title)
        .setOptional(kWorkoutID, c.workoutID)
        .setOptional(kFtp, c.ftp)
        .setOptional(kOwnerID, c.ownerID)
        .setOptional(kCatalogID, c.catalogID)
        .setOptional(kLthr, c.lthr);
    return w;
}
} // namespace

// One failed condition is enough to finish the ride. A missing owner or a missing user counts as a
// different owner.
RideCheckpoint::Decision RideCheckpoint::decision(Instant now, const std::optional<QString>& userID, bool fitExists) const
{
    // Seconds, negative when the clock was set back after the save; a negative age finishes the
    // ride.
    const double age = now - savedAt;
    const bool sameOwner = ownerID && userID && *ownerID == *userID;
    const bool fresh = age >= 0 && age < resumeWindow; // false for NaN too
    if (sameOwner && !fitExists && !recorder.state().isFinished() && fresh)
        return Decision::offerResume;
    return Decision::finish;
}

qint64 RideCheckpoint::pausedMinutes(Instant now) const
{
    // 61 seconds give 1.02 and so 2 minutes.
    const double minutes = std::ceil((now - savedAt) / 60.0);
    // The negated test also catches NaN, which would fail a plain comparison and reach the cast.
    if (!(minutes > 1))
        return 1;
    // The cap keeps the value within qint64, since casting a larger double is undefined.
    return qint64(std::min(minutes, 1.0e15));
}

void RideCheckpoint::saveForQuit(const std::function<bool()>& checkpoint, const std::function<void()>& writeFIT)
{
    if (!checkpoint())
        writeFIT();
}

QJsonObject RideCheckpoint::toJson() const
{
    json::Writer w = contextWriter(*this);
    w.set(kRecorder, recorder.toJson());
    return w.object();
}

QByteArray RideCheckpoint::toJsonBytes() const
{
    QByteArray out;
    out.reserve(recorder.estimatedJsonSize() + 512);
    // Leaves the object open at the recorder's value, so the recorder's bytes and then the closing
    // brace must follow in this order.
    jsonbytes::appendObjectUpToMember(out, contextWriter(*this).object(), kRecorder);
    recorder.appendJsonBytes(out);
    out.append('}');
    return out;
}

RideCheckpoint RideCheckpoint::fromJson(const QJsonValue& value, const QString& path)
{
    const json::Reader r(value, path);
    // The values are matched by position to the fields in the header, so both orders must change
    // together.
    RideCheckpoint checkpoint{
        RideRecorder::fromJson(r.required(kRecorder), r.childPath(kRecorder)),
        r.date(kSavedAt),
        r.string(kTitle),
        r.optionalString(kWorkoutID),
        r.optionalInteger(kFtp),
        r.optionalString(kOwnerID),
        r.optionalString(kCatalogID),
        r.optionalInteger(kLthr),
    };
    // The ride id names the checkpoint and the FIT file, the owner the FIT file's folder.
    if (!storedpath::isName(checkpoint.recorder.rideID()))
        json::failDecoding(QStringLiteral("%1: not a ride id").arg(r.childPath(kRecorder)));
    // A checkpoint without an owner is accepted.
    if (checkpoint.ownerID && !storedpath::isName(*checkpoint.ownerID))
        json::failDecoding(QStringLiteral("%1: not a user id").arg(r.childPath(kOwnerID)));
    return checkpoint;
}

Result<RideCheckpoint, QString> RideCheckpoint::decode(const QByteArray& bytes)
{
    return json::decode(bytes, [](const QJsonValue& root) { return fromJson(root, QStringLiteral("$")); });
}

} // namespace veltrano
