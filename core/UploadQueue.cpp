/*
 * Keeps the list of ride uploads as a value: enqueue, record and resumeAfterSignIn are const and
 * return a changed copy, so a caller has to keep what they return. A ride enters through enqueue,
 * due hands out the jobs whose time has come for the signed-in user, and record turns the outcome
 * of an attempt into the job's next state, with disposition choosing the state and delay the
 * waiting time. toJson and fromJson carry the whole queue to and from bytes, so the writers and
 * readers at the end must agree on every key.
 */
#include "UploadQueue.h"

#include "JsonCodec.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrano {

// Once a job is uploaded, the server's match decides and `extra` no longer matters; before that,
// or with no job at all, `extra` alone decides.
PlanCredit planCredit(bool extra, const std::optional<UploadJobState>& job)
{
    if (job) {
        if (const auto* uploaded = job->as<UploadJobState::Uploaded>())
            return uploaded->result.matchedWorkoutId ? PlanCredit::counts : PlanCredit::extra;
    }
    return extra ? PlanCredit::extra : PlanCredit::pending;
}

// Doubles with each failure: 1 gives firstDelay, 2 gives twice that, 4 gives eight times, until
// maxDelay caps it. Zero or a negative count means no wait.
double UploadQueue::delay(qint64 failures)
{
    if (failures <= 0)
        return 0;
    // Capping the count at 17 keeps the exponent at 16 or less, so even the largest count cannot
    // push the power to infinity.
    const double exponent = double(std::min<qint64>(failures, 17) - 1);
    return std::min(firstDelay * std::pow(2.0, exponent), maxDelay);
}

// The order of the tests matters: 401, the 403 with its special code, 408 and 429 must be picked
// out before the general 4xx range, which would reject them for good.
UploadDisposition UploadQueue::disposition(std::optional<int> status, const std::optional<QString>& code)
{
    if (!status)
        return UploadDisposition::retry;
    const int s = *status;
    if (s >= 200 && s <= 299)
        return UploadDisposition::done;
    if (s == 401)
        return UploadDisposition::needsSignIn;
    if (s == 403 && code == attestationRequired)
        return UploadDisposition::needsTerms;
    if (s == 408 || s == 429)
        return UploadDisposition::retry;
    if (s >= 400 && s <= 499)
        return UploadDisposition::rejected;
    // What is left, such as 302 or 503, is taken as passing trouble and tried again.
    return UploadDisposition::retry;
}

namespace {
// A job without a user belongs to nobody, and with nobody signed in no job matches; two absent
// users do not count as equal.
bool ownedBy(const UploadJob& job, const std::optional<QString>& userID)
{
    return userID && job.userID && *job.userID == *userID;
}

void backOff(UploadJob& job, Instant now)
{
    // A count at the largest integer stays there; the delay is the longest anyway.
    if (job.failures < std::numeric_limits<qint64>::max())
        ++job.failures;
    // Uses the count after the increment, so a first failure waits firstDelay rather than zero.
    job.notBefore = now + UploadQueue::delay(job.failures);
}
} // namespace

// A ride has at most one job: a second call for the same ride changes nothing, whatever state the
// first job is in, even rejected or uploaded.
UploadQueue UploadQueue::enqueue(const QString& rideID, const QString& fitFile, const QString& userID,
                                 const std::optional<QString>& signedIn, Instant now, bool extra) const
{
    if (job(rideID))
        return *this;
    UploadQueue out = *this;
    UploadJob added;
    added.rideID = rideID;
    added.fitFile = fitFile;
    added.userID = userID;
    added.failures = 0;
    added.notBefore = now;
    // The job starts out waiting only when its own user is the one signed in; otherwise
    // resumeAfterSignIn has to release it.
    added.state = signedIn && *signedIn == userID ? UploadJobState::waiting(false) : UploadJobState::needsSignIn();
    if (extra)
        added.extra = true;
    out.jobs.push_back(std::move(added));
    return out;
}

// An unknown ride gives back an equal copy, so a late answer for a job that is gone does no harm
// to the others.
UploadQueue UploadQueue::record(const QString& rideID, std::optional<int> status, const std::optional<QString>& code,
                                const std::optional<UploadResult>& result, const std::optional<QString>& message,
                                Instant now) const
{
    UploadQueue out = *this;
    for (UploadJob& job : out.jobs) {
        if (job.rideID != rideID)
            continue;
        switch (disposition(status, code)) {
        case UploadDisposition::done:
            // The uploaded state cannot be built without a result, so a 2xx answer lacking one
            // counts as a failure and is sent again after a delay.
            if (result) {
                job.state = UploadJobState::uploaded(*result);
            } else {
                job.state = UploadJobState::waiting(false);
                backOff(job, now);
            }
            break;
        // No back-off here: the failure count and notBefore stay, since a sign-in rather than time
        // releases the job.
        case UploadDisposition::needsSignIn:
            job.state = UploadJobState::needsSignIn();
            break;
        case UploadDisposition::needsTerms:
            job.state = UploadJobState::needsTerms();
            backOff(job, now);
            break;
        case UploadDisposition::rejected:
            // The status is present here, because disposition answers retry when there is none.
            job.state = UploadJobState::rejected(message ? *message : QStringLiteral("HTTP %1").arg(*status));
            break;
        case UploadDisposition::retry:
            // The flag is true only when no status came at all: a 503 gives waiting(false), a
            // missing status waiting(true).
            job.state = UploadJobState::waiting(!status.has_value());
            backOff(job, now);
            break;
        }
    }
    return out;
}

// Makes the user's held jobs due at once but keeps their failure counts: a job with 3 failures
// that fails again goes to 4 and waits eight times firstDelay.
UploadQueue UploadQueue::resumeAfterSignIn(Instant now, const std::optional<QString>& userID) const
{
    UploadQueue out = *this;
    for (UploadJob& job : out.jobs) {
        if (ownedBy(job, userID) && job.state.is<UploadJobState::NeedsSignIn>()) {
            job.state = UploadJobState::waiting(false);
            job.notBefore = now;
        }
    }
    return out;
}

// Returns copies in queue order. A job whose notBefore equals `now` is already due.
std::vector<UploadJob> UploadQueue::due(Instant now, const std::optional<QString>& userID) const
{
    std::vector<UploadJob> out;
    for (const UploadJob& job : jobs) {
        if (ownedBy(job, userID) && job.state.retries() && job.notBefore <= now)
            out.push_back(job);
    }
    return out;
}

// Applies the same filter as due apart from the time, so due has at least one job at the instant
// returned. That instant may lie in the past; there is none when no job of this user retries.
std::optional<Instant> UploadQueue::nextAttempt(const std::optional<QString>& userID) const
{
    std::optional<Instant> earliest;
    for (const UploadJob& job : jobs) {
        if (ownedBy(job, userID) && job.state.retries() && (!earliest || job.notBefore < *earliest))
            earliest = job.notBefore;
    }
    return earliest;
}

QStringList UploadQueue::orphans(const QStringList& fitRideIDs) const
{
    QStringList out;
    for (const QString& id : fitRideIDs) {
        if (!job(id))
            out.append(id);
    }
    return out;
}

// Gives a copy, so changing it leaves the queue as it was.
std::optional<UploadJob> UploadQueue::job(const QString& rideID) const
{
    for (const UploadJob& job : jobs) {
        if (job.rideID == rideID)
            return job;
    }
    return std::nullopt;
}

int UploadQueue::needsSignInCount(const std::optional<QString>& userID) const
{
    return int(std::count_if(jobs.begin(), jobs.end(), [&](const UploadJob& job) {
        return ownedBy(job, userID) && job.state.is<UploadJobState::NeedsSignIn>();
    }));
}

// Rejected jobs count too, although their upload was refused.
int UploadQueue::unsentCount(const std::optional<QString>& userID) const
{
    return int(std::count_if(jobs.begin(), jobs.end(), [&](const UploadJob& job) {
        return ownedBy(job, userID) && !job.state.is<UploadJobState::Uploaded>();
    }));
}

// ---- JSON

namespace {

QJsonObject resultObject(const UploadResult& result)
{
    return json::Writer()
        .set(QStringLiteral("activityId"), result.activityId)
        .setOptional(QStringLiteral("matchedWorkoutId"), result.matchedWorkoutId)
        .set(QStringLiteral("stravaLinked"), result.stravaLinked)
        .object();
}

UploadResult readResult(const json::Reader& reader)
{
    UploadResult result;
    result.activityId = reader.string(QStringLiteral("activityId"));
    result.matchedWorkoutId = reader.optionalString(QStringLiteral("matchedWorkoutId"));
    result.stravaLinked = reader.boolean(QStringLiteral("stravaLinked"));
    return result;
}

// The last branch takes the one case not named above it. A new state needs its own branch here and
// its own name in readState.
QJsonObject stateObject(const UploadJobState& state)
{
    return std::visit(
        [](const auto& value) -> QJsonObject {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, UploadJobState::Waiting>)
                return json::caseObject(QStringLiteral("waiting"), {{QStringLiteral("offline"), value.offline}});
            else if constexpr (std::is_same_v<Case, UploadJobState::NeedsSignIn>)
                return json::caseObject(QStringLiteral("needsSignIn"));
            else if constexpr (std::is_same_v<Case, UploadJobState::NeedsTerms>)
                return json::caseObject(QStringLiteral("needsTerms"));
            else if constexpr (std::is_same_v<Case, UploadJobState::Rejected>)
                return json::caseObject(QStringLiteral("rejected"), {{QStringLiteral("message"), value.message}});
            else
                return json::caseObject(QStringLiteral("uploaded"), {{QStringLiteral("_0"), resultObject(value.result)}});
        },
        state.value());
}

UploadJobState readState(const QJsonValue& value, const QString& path)
{
    // The tests below go by position in this list, so its order and theirs must change together.
    static const QStringList names = {QStringLiteral("waiting"), QStringLiteral("needsSignIn"),
                                      QStringLiteral("needsTerms"), QStringLiteral("rejected"),
                                      QStringLiteral("uploaded")};
    const json::Case state = json::readCase(value, names, path);
    if (state.name == names[0])
        return UploadJobState::waiting(state.payload.boolean(QStringLiteral("offline")));
    if (state.name == names[1])
        return UploadJobState::needsSignIn();
    if (state.name == names[2])
        return UploadJobState::needsTerms();
    if (state.name == names[3])
        return UploadJobState::rejected(state.payload.string(QStringLiteral("message")));
    return UploadJobState::uploaded(readResult(state.payload.object(QStringLiteral("_0"))));
}

QJsonObject jobObject(const UploadJob& job)
{
    return json::Writer()
        .set(QStringLiteral("rideID"), job.rideID)
        .set(QStringLiteral("fitFile"), job.fitFile)
        .setOptional(QStringLiteral("userID"), job.userID)
        .set(QStringLiteral("failures"), job.failures)
        .setDate(QStringLiteral("notBefore"), job.notBefore)
        .set(QStringLiteral("state"), stateObject(job.state))
        .setOptional(QStringLiteral("extra"), job.extra)
        .object();
}

// Throws a DecodeError when a required member is missing or of the wrong type; an absent or null
// userID or extra simply stays unset.
UploadJob readJob(const QJsonValue& value, const QString& path)
{
    const json::Reader reader(value, path);
    UploadJob job;
    job.rideID = reader.string(QStringLiteral("rideID"));
    job.fitFile = reader.string(QStringLiteral("fitFile"));
    job.userID = reader.optionalString(QStringLiteral("userID"));
    job.failures = reader.integer(QStringLiteral("failures"));
    job.notBefore = reader.date(QStringLiteral("notBefore"));
    job.state = readState(reader.required(QStringLiteral("state")), reader.childPath(QStringLiteral("state")));
    job.extra = reader.optionalBoolean(QStringLiteral("extra"));
    return job;
}

} // namespace

QByteArray UploadQueue::toJson() const
{
    QJsonArray array;
    for (const UploadJob& job : jobs)
        array.append(jobObject(job));
    return json::compact(QJsonObject{{QStringLiteral("jobs"), array}});
}

Result<UploadQueue, QString> UploadQueue::fromJson(const QByteArray& bytes)
{
    return json::decode(bytes, [](const QJsonValue& root) {
        const json::Reader reader(root);
        return UploadQueue(reader.list(QStringLiteral("jobs"), readJob));
    });
}

} // namespace veltrano
