// "uploads.json", the upload queue: whatever decodes writes back and reads back
// the same, and every queue operation on it gives a queue that does too.
#include "FuzzSupport.h"
#include "files/UploadQueue.h"

#include <QStringList>

using namespace veltrano;

namespace {

// Run on the decoded queue and again after every change to it, so a failure points to the
// operation just before. Equal queues must also write equal bytes.
void requireRoundTrip(const UploadQueue& queue)
{
    const QByteArray written = queue.toJson();
    const auto back = UploadQueue::fromJson(written);
    require(back.ok() && back.value() == queue);
    require(back.value().toJson() == written);
}

// The results are dropped on purpose: the calls only have to return, for a known user and for
// none.
void touchReadings(const UploadQueue& queue, Instant now, const std::optional<QString>& user)
{
    (void)queue.due(now, user);
    (void)queue.nextAttempt(user);
    (void)queue.needsSignInCount(user);
    (void)queue.unsentCount(user);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const auto decoded = UploadQueue::fromJson(bytes);
    if (!decoded)
        return 0;
    const UploadQueue& queue = decoded.value();
    requireRoundTrip(queue);

    const quint8 choice = choiceOf(bytes);
    // Points into the decoded queue, which stays unmodified: the operations below work on a
    // separate value, changed.
    const UploadJob* first = queue.jobs.empty() ? nullptr : &queue.jobs.front();
    const std::optional<QString> user = first ? first->userID : std::nullopt;
    const QString rideID = first ? first->rideID : QStringLiteral("ride-new");
    // Just past the first job's notBefore, to put its wait behind it; an empty queue starts the
    // clock at 0.
    const Instant now = first ? first->notBefore + 1 : 0;

    QStringList fitRideIDs{QStringLiteral("ride-new")};
    for (const UploadJob& job : queue.jobs) {
        (void)UploadQueue::delay(job.failures);
        (void)planCredit(job.isExtra(), job.state);
        (void)queue.job(job.rideID);
        if (fitRideIDs.size() % 2)
            fitRideIDs.append(job.rideID);
    }
    (void)queue.orphans(fitRideIDs);
    touchReadings(queue, now, user);
    touchReadings(queue, now, std::nullopt);

    // The new ride belongs to the first job's user, or to u1 when there is none.
    UploadQueue changed = queue.enqueue(QStringLiteral("ride-new"), QStringLiteral("u1/ride-new.fit"),
                                        user.value_or(QStringLiteral("u1")), user, now, choice & 1);
    requireRoundTrip(changed);

    static const std::optional<int> statuses[] = {std::nullopt, 201, 401, 403, 409, 422, 500, 503};
    // The low three bits pick the status, the next adds a code and the one after that a result. A
    // choice of 26 (16 + 8 + 2) records 401 with both, though no real answer need look like that.
    const std::optional<int> status = statuses[choice % 8];
    const std::optional<QString> code =
        (choice & 8) ? std::optional<QString>(UploadQueue::attestationRequired) : std::nullopt;
    const std::optional<UploadResult> result =
        (choice & 16) ? std::optional<UploadResult>(UploadResult{QStringLiteral("a1"), std::nullopt, true}) : std::nullopt;
    (void)UploadQueue::disposition(status, code);
    // For input without jobs, rideID is the ride-new just enqueued, so the answer still concerns a
    // ride the queue was given.
    changed = changed.record(rideID, status, code, result, QStringLiteral("Refused"), now + 2);
    requireRoundTrip(changed);
    touchReadings(changed, now + 3, user);

    changed = changed.resumeAfterSignIn(now + 4, user);
    requireRoundTrip(changed);
    int index = 0;
    // The counter makes the predicate true on every second call, so of the jobs it is asked about
    // some go and others stay.
    changed = changed.droppingUploaded([&index](const UploadJob&) { return ++index % 2 == 0; });
    requireRoundTrip(changed);
    touchReadings(changed, now + 5, user);
    return 0;
}
