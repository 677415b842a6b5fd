/*
 * Uploads queued rides one after another in a coroutine and keeps a retry timer matched to the
 * queue. Changes go through update(), which replaces the queue, signals and saves. pump() takes
 * the token, reads the user from it and starts runPump(), which awaits send() for one due job at a
 * time. After the last job, schedule() arms a timer whose callback enters pump() again. m_pumping
 * keeps runs from overlapping, so it must stay set until the last send() has returned.
 */
#include "service/UploadService.h"

#include "service/JWTClaims.h"
#include "service/ServiceDecoder.h"
#include "base/Text.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>

namespace veltrano {

namespace service {
template <>
UploadResult read<UploadResult>(const ObjectReader& object)
{
    return UploadResult{object.string(QStringLiteral("activityId")), object.optionalString(QStringLiteral("matchedWorkoutId")),
                        object.boolean(QStringLiteral("stravaLinked"))};
}
} // namespace service

namespace {

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll() has no way to report a failure and may return part of the data, so the error state
    // decides. An empty file still counts as read.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

// The queue is loaded through the member m_store, as the parameter has been moved from by then;
// m_store must stay declared before m_queue.
UploadService::UploadService(RideStore store, const Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_queue(m_store.files().settleUploaded(m_store.loadQueue()))
{
}

UploadService::~UploadService()
{
    if (m_timer)
        m_scheduler.cancel(*m_timer);
}

bool UploadService::isTimerArmed() const
{
    return m_timer && m_scheduler.isActive(*m_timer);
}

std::optional<QString> UploadService::signedInUser() const
{
    const std::optional<QString> current = token();
    if (!current)
        return std::nullopt;
    return JWTClaims::userID(*current);
}

bool UploadService::update(UploadQueue queue)
{
    // An equal queue sends no signal but is still saved below, so a save that failed is tried
    // again on the next call.
    if (!(queue == m_queue)) {
        m_queue = std::move(queue);
        emit queueChanged();
    }
    const Status<QString> saved = m_store.saveQueue(m_queue);
    std::optional<QString> error;
    if (!saved)
        error = text("Couldn't save the upload list: %1", saved.error());
    if (error != m_saveError) {
        m_saveError = error;
        emit saveErrorChanged();
    }
    return saved.ok();
}

bool UploadService::enqueue(const QString& rideID, const QString& owner, bool extra)
{
    const Result<QString, QString> fitFile = m_store.files().fitPath(rideID, owner);
    if (!fitFile)
        return false;
    const bool saved = update(m_queue.enqueue(rideID, *fitFile, owner, signedInUser(), m_clock.now(), extra));
    pump();
    return saved;
}

void UploadService::adoptOrphans()
{
    const std::optional<QString> user = signedInUser();
    if (!user)
        return;
    // Collected before the loop, because enqueue() changes m_queue on the way.
    const QStringList orphans = m_queue.orphans(m_store.files().fitRideIDs(*user));
    for (const QString& rideID : orphans)
        enqueue(rideID, *user, false);
}

void UploadService::signedIn()
{
    update(m_queue.resumeAfterSignIn(m_clock.now(), signedInUser()));
    pump();
}

void UploadService::pump()
{
    // A call during a run is dropped: a ride added meanwhile is left to schedule(), which looks at
    // the queue afresh when the run ends.
    if (m_pumping)
        return;
    const std::optional<QString> current = token();
    if (!current)
        return;
    const std::optional<QString> user = JWTClaims::userID(*current);
    if (!user)
        return;
    m_pumping = true;
    // Runs on by itself; it holds the service weakly and ends with schedule().
    runPump(*user, *current);
}

QCoro::Task<> UploadService::runPump(QString userID, QString token)
{
    QPointer<UploadService> self(this);
    // The run works on its own list, as m_queue may be replaced while send() is suspended.
    const std::vector<UploadJob> due = m_queue.due(m_clock.now(), userID);
    for (const UploadJob& job : due) {
        if (job.userID != userID)
            continue;
        co_await send(job, token, userID);
        // The service may be destroyed during the wait; after that no member may be touched, not
        // even m_pumping.
        if (!self)
            co_return;
    }
    m_pumping = false;
    schedule();
}

QCoro::Task<> UploadService::send(UploadJob job, QString token, QString owner)
{
    QPointer<UploadService> self(this);
    // The path and the ride id come from "uploads.json": only a file in the
    // owner's own folder is read, and only one that can move into "Uploaded".
    std::optional<QByteArray> fit;
    const auto path = m_store.files().ownedURL(job.fitFile, owner);
    if (path && m_store.files().uploadedURL(job.rideID, owner))
        fit = readFile(*path);
    if (!fit) {
        // No request was made here, so a 400 is recorded in place of an answer's status.
        update(m_queue.record(job.rideID, 400, std::nullopt, std::nullopt, text("The ride file is missing on this computer."),
                              m_clock.now()));
        co_return;
    }

    APIClient client(token, m_network);
    const APIClient::UploadAnswer answer = co_await client.upload(*fit, job.rideID, job.isExtra());
    if (!self)
        co_return;

    std::optional<UploadResult> result;
    std::optional<QString> code;
    std::optional<QString> message;
    if (answer.response) {
        result = readResult(answer.response->body);
        const APIResponse::ErrorBody errorBody = answer.response->errorBody();
        code = errorBody.error;
        message = errorBody.message ? errorBody.message : fallback(answer.status);
    }
    // Recorded into the queue as it is now: rides added meanwhile stay.
    update(m_queue.record(job.rideID, answer.status, code, result, message, m_clock.now()));

    // Looked up again because `job` is a copy from before the answer; the file moves only once the
    // queue itself holds the job as uploaded.
    const std::optional<UploadJob> recorded = m_queue.job(job.rideID);
    if (recorded && recorded->state.is<UploadJobState::Uploaded>())
        (void)m_store.files().markUploaded(job.rideID, owner, job.fitFile);

    if (answer.status == 401)
        onSignInNeeded();
}

void UploadService::schedule()
{
    if (m_timer) {
        m_scheduler.cancel(*m_timer);
        m_timer.reset();
    }
    const std::optional<Instant> next = m_queue.nextAttempt(signedInUser());
    if (!next)
        return;
    // An attempt due in 30 gives a delay of 30; one overdue by 5 gives max(-5, 1) = 1, so overdue
    // jobs cannot make timer and pump chase each other without a pause.
    const double delay = std::max(*next - m_clock.now(), 1.0);
    QPointer<UploadService> self(this);
    m_timer = m_scheduler.singleShot(delay, [self] {
        if (!self)
            return;
        // The timer has fired, so its id is forgotten before pump() can reach schedule(), which
        // would cancel it.
        self->m_timer.reset();
        self->pump();
    });
}

std::optional<QString> UploadService::fallback(std::optional<int> status)
{
    // An empty status equals neither number and ends with no message.
    if (status == 409)
        return text("Corvanta already has a different ride with this ID. It stays on this computer.");
    if (status == 413)
        return text("This ride file is too large to upload (over 2 MB). It stays on this computer.");
    return std::nullopt;
}

std::optional<UploadResult> UploadService::readResult(const QByteArray& body)
{
    auto result = service::decodeDocument<UploadResult>(body);
    if (!result)
        return std::nullopt;
    return std::move(*result);
}

} // namespace veltrano
