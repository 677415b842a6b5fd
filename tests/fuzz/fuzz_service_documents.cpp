// The coaching service's documents and its error body: the input is read as
// each of them; whatever decodes, written again as the service would send it,
// reads back the same; and a decoded workout can be ridden.
#include "FuzzSupport.h"
#include "RecorderChecks.h"
#include "ServiceDocuments.h"
#include "service/ServiceDecoder.h"
#include "workout/Timeline.h"

using namespace veltrano;

namespace {

// Decodes the bytes as T and, on success, requires that writing and decoding undo each other: the
// value comes back equal and a second writing gives the same bytes. Input that is not a T gives
// nullopt, which is no failure.
template <typename T, typename Write>
std::optional<T> decodedAndBack(const QByteArray& bytes, Write write)
{
    const auto decoded = service::decodeDocument<T>(bytes);
    if (!decoded)
        return std::nullopt;
    const QByteArray written = write(decoded.value());
    const auto back = service::decodeDocument<T>(written);
    require(back.ok() && back.value() == decoded.value());
    require(write(back.value()) == written);
    return decoded.value();
}

void ride(const WorkoutDetail& workout, std::optional<qint64> ftp, quint8 choice)
{
    // Both lists are optional. Decoding must already have turned away a list with an expansion
    // error, so the timeline built next stays within kMaxWorkoutSegments.
    for (const auto* list : {&workout.steps, &workout.structure})
        require(!*list || !service::expansionError(**list));
    const Timeline timeline = Timeline::fromWorkout(workout, ftp);
    require(timeline.segments.size() <= size_t(service::kMaxWorkoutSegments));
    (void)PlanEstimate::make(timeline.segments, ftp);
    fuzz::exerciseRecorder(RideRecorder(QStringLiteral("ride-1"), 725760000, timeline), ftp, choice);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const quint8 choice = choiceOf(bytes);

    const APIResponse::ErrorBody body = APIResponse{422, bytes}.errorBody();
    // There is no decode failure to skip here: whatever body the bytes give must survive being
    // written and read again.
    require(APIResponse{422, fuzz::errorDocument(body)}.errorBody() == body);

    // An odd choice starts with an FTP and an even one without. Thresholds that decode from the
    // same bytes replace it before the workout is ridden.
    std::optional<qint64> ftp = (choice & 1) ? std::optional<qint64>(250) : std::nullopt;
    if (const auto thresholds = decodedAndBack<Thresholds>(bytes, fuzz::thresholdsDocument)) {
        ftp = thresholds->effectiveFTP();
        (void)thresholds->effectiveLTHR();
    }
    if (const auto workout = decodedAndBack<WorkoutDetail>(bytes, fuzz::workoutDocument))
        ride(*workout, ftp, choice);
    if (const auto plan = decodedAndBack<PlanCalendar>(bytes, fuzz::planDocument)) {
        (void)plan->bikeSessions();
        QSet<QString> ridden;
        for (const PlannedSession& session : plan->workouts) {
            (void)session.day(), (void)session.isBike(), (void)session.isFinished();
            // Marks at most two distinct sessions as ridden, so a longer plan offers defaultRide
            // both ridden and unridden ones.
            if (ridden.size() < 2)
                ridden.insert(session.id);
        }
        (void)plan->defaultRide(plan->start, ridden);
        (void)plan->completedRides(plan->start);
    }
    (void)decodedAndBack<AuthToken>(bytes, fuzz::tokenDocument);
    (void)decodedAndBack<AccountProfile>(bytes, fuzz::profileDocument);
    return 0;
}
