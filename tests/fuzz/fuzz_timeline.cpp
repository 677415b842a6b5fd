// A timeline in its JSON form (as it sits inside every checkpoint): whatever
// decodes writes back and reads back the same, and a ride on it stays defined.
#include "FuzzSupport.h"
#include "RecorderChecks.h"
#include "base/JsonCodec.h"
#include "workout/Timeline.h"

using namespace veltrano;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const auto decoded = json::decode(bytes, [](const QJsonValue& root) { return Timeline::fromJson(root); });
    if (!decoded)
        return 0;
    const Timeline& timeline = decoded.value();

    const QByteArray written = json::compact(timeline.toJson());
    const auto back = json::decode(written, [](const QJsonValue& root) { return Timeline::fromJson(root); });
    require(back.ok() && back.value() == timeline);
    // Comparing the bytes as well catches a difference that the equality operator would not see.
    require(json::compact(back.value().toJson()) == written);

    const qint64 total = timeline.totalSeconds();
    require(timeline.efforts().size() == timeline.segments.size());
    // Probes both ends, their neighbours and a time far beyond: with a total of 0, total - 1 asks
    // for -1. A time may have no position, but one that is given must index a real segment.
    for (const qint64 t : {qint64(0), qint64(1), total - 1, total, total + 1, qint64(1) << 62}) {
        if (const auto at = timeline.position(t))
            require(at->index >= 0 && size_t(at->index) < timeline.segments.size());
    }
    for (const Segment& segment : timeline.segments)
        (void)segment.name(), (void)segment.cadenceRange();

    const quint8 choice = choiceOf(bytes);
    // An odd choice rides with an FTP of 250 and an even one with none, so the recorder meets
    // both.
    const std::optional<qint64> ftp = (choice & 1) ? std::optional<qint64>(250) : std::nullopt;
    fuzz::exerciseRecorder(RideRecorder(QStringLiteral("ride-1"), 725760000, timeline), ftp, choice);
    return 0;
}
