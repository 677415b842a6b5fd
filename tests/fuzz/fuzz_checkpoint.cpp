// The ride checkpoint: whatever decodes writes back (both forms) and reads back
// the same, and a leftover ride can be resumed, ticked, ended and finished.
#include "FuzzSupport.h"
#include "RecorderChecks.h"
#include "ride/Checkpoint.h"

#include <QJsonDocument>

using namespace veltrano;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const auto decoded = RideCheckpoint::decode(bytes);
    if (!decoded)
        return 0;
    const RideCheckpoint& checkpoint = decoded.value();

    const QByteArray written = checkpoint.toJsonBytes();
    const auto back = RideCheckpoint::decode(written);
    require(back.ok() && back.value() == checkpoint);
    require(back.value().toJsonBytes() == written);
    const auto fromObject = RideCheckpoint::decode(QJsonDocument(checkpoint.toJson()).toJson(QJsonDocument::Compact));
    require(fromObject.ok() && fromObject.value() == checkpoint);

    for (const Instant now : {checkpoint.savedAt, checkpoint.savedAt + 60.5, checkpoint.savedAt - 1, 0.0}) {
        (void)checkpoint.decision(now, checkpoint.ownerID, false);
        (void)checkpoint.decision(now, QStringLiteral("u1"), true);
        require(checkpoint.pausedMinutes(now) >= 1);
    }
    (void)checkpoint.isExtra();
    fuzz::exerciseRecorder(checkpoint.recorder, checkpoint.ftp, choiceOf(bytes));
    return 0;
}
