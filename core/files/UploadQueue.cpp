/*
 * Holds the life cycle of upload jobs and their JSON form. enqueue() adds a job, due() and
 * nextAttempt() tell what to send and when, and record() turns the answer into a new state through
 * disposition(), with backOff() setting the next attempt. Jobs waiting for a sign-in rest until
 * resumeAfterSignIn() frees them. Writing is done by hand into bytes and reading goes through
 * json::Reader, so key and case names must stay the same on both sides.
 */
#include "files/UploadQueue.h"

#include "base/JsonCodec.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrano {

// Once the ride is uploaded, the service's match decides and `extra` is ignored: an extra ride
// with a matched workout counts. Before that, the answer rests on `extra` alone.
PlanCredit planCredit(bool extra, const std::optional<UploadJobState>& job)
{
    if (job) {
        if (const auto* uploaded = job->as<UploadJobState::Uploaded>())
            return uploaded->result.matchedWorkoutId ? PlanCredit::counts : PlanCredit::extra;
    }
    return extra ? PlanCredit::extra : PlanCredit::pending;
}

// Doubles from firstDelay up to maxDelay: 1 failure gives 30, 2 give 60, 6 give 960, and 7 would
// give 1920 but are held at 1800. Zero or negative counts give no delay.
double UploadQueue::delay(qint64 failures)
{
    if (failures <= 0)
        return 0;
    // Limiting the count keeps the power small for huge counts. It does not alter the result, as
    // maxDelay is reached long before 17 failures.
    const double exponent = double(std::min<qint64>(failures, 17) - 1);
    return std::min(firstDelay * std::pow(2.0, exponent), maxDelay);
}

// The order matters: 401, 403 with the attestation code, 408 and 429 have to be picked out before
// the general 4xx test, which would reject them. A 403 with another code, or none, is rejected.
// Whatever falls through, such as 302 or 503, is retried.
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
    return UploadDisposition::retry;
}

namespace {
// Two absent users do not match, so with nobody signed in the per-user queries find nothing, and a
// job without owner is never due.
bool ownedBy(const UploadJob& job, const std::optional<QString>& userID)
{
    return userID && job.userID && *job.userID == *userID;
}

// The count goes up before the delay is computed, so the first failure already waits 30 seconds,
// not 0.
void backOff(UploadJob& job, Instant now)
{
    // A count at the largest integer stays there; the delay is the longest anyway.
    if (job.failures < std::numeric_limits<qint64>::max())
        ++job.failures;
    job.notBefore = now + UploadQueue::delay(job.failures);
}
} // namespace

UploadQueue UploadQueue::enqueue(const QString& rideID, const QString& fitFile, const QString& userID,
                                 const std::optional<QString>& signedIn, Instant now, bool extra) const
{
    // A ride that already has a job, whatever its state, is left as it is, so enqueueing twice
    // neither adds a second job nor resets the first.
    if (job(rideID))
        return *this;
    UploadQueue out = *this;
    UploadJob added;
    added.rideID = rideID;
    added.fitFile = fitFile;
    added.userID = userID;
    added.failures = 0;
    added.notBefore = now;
    // A ride of somebody other than the signed-in user starts out as needing sign-in, so due()
    // passes over it despite notBefore being now. resumeAfterSignIn() releases it when its owner
    // is signed in.
    added.state = signedIn && *signedIn == userID ? UploadJobState::waiting(false) : UploadJobState::needsSignIn();
    // The field stays absent, not false, for an ordinary ride, and appendJob() then writes no key
    // for it.
    if (extra)
        added.extra = true;
    out.jobs.push_back(std::move(added));
    return out;
}

// An unknown ride id gives an unchanged copy. The failure count is not reset by any outcome.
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
            if (result) {
                job.state = UploadJobState::uploaded(*result);
            } else {
                // A success status without a usable result cannot become Uploaded, which needs
                // one, so the ride is tried again after a delay. An answer did come, hence offline
                // is false.
                job.state = UploadJobState::waiting(false);
                backOff(job, now);
            }
            break;
        case UploadDisposition::needsSignIn:
            // No back-off here: this state is not retried by time but waits for
            // resumeAfterSignIn(), which sets notBefore itself.
            job.state = UploadJobState::needsSignIn();
            break;
        case UploadDisposition::needsTerms:
            // Unlike a missing sign-in, this state keeps being retried, so it needs a growing
            // delay between attempts.
            job.state = UploadJobState::needsTerms();
            backOff(job, now);
            break;
        case UploadDisposition::rejected:
            // Reading *status is valid because disposition() rejects only when there is one.
            // Without a message, a 422 is stored as "HTTP 422".
            job.state = UploadJobState::rejected(message ? *message : QStringLiteral("HTTP %1").arg(*status));
            break;
        case UploadDisposition::retry:
            job.state = UploadJobState::waiting(!status.has_value());
            backOff(job, now);
            break;
        }
    }
    return out;
}

// The failure count is kept, so a job with 3 earlier failures that fails again after sign-in waits
// delay(4), which is 240 seconds.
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

std::vector<UploadJob> UploadQueue::due(Instant now, const std::optional<QString>& userID) const
{
    std::vector<UploadJob> out;
    for (const UploadJob& job : jobs) {
        // The comparison includes equality, so a job is due at the very instant nextAttempt()
        // names.
        if (ownedBy(job, userID) && job.state.retries() && job.notBefore <= now)
            out.push_back(job);
    }
    return out;
}

// The result may lie in the past when a job is already due. It is empty when none of the user's
// jobs is of a kind that retries.
std::optional<Instant> UploadQueue::nextAttempt(const std::optional<QString>& userID) const
{
    std::optional<Instant> earliest;
    for (const UploadJob& job : jobs) {
        if (ownedBy(job, userID) && job.state.retries() && (!earliest || job.notBefore < *earliest))
            earliest = job.notBefore;
    }
    return earliest;
}

// A job in any state, uploaded or rejected included, keeps its file from being an orphan. This is
// why settled jobs whose file could not be moved must remain in the queue.
QStringList UploadQueue::orphans(const QStringList& fitRideIDs) const
{
    QStringList out;
    for (const QString& id : fitRideIDs) {
        if (!job(id))
            out.append(id);
    }
    return out;
}

// Gives a copy, so changing it does not change the queue. Should two jobs share a ride id, the
// first is found here, whereas record() updates both.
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

// Rejected jobs and those waiting for sign-in count as unsent too; only Uploaded ones are left
// out.
int UploadQueue::unsentCount(const std::optional<QString>& userID) const
{
    return int(std::count_if(jobs.begin(), jobs.end(), [&](const UploadJob& job) {
        return ownedBy(job, userID) && !job.state.is<UploadJobState::Uploaded>();
    }));
}

// ---- JSON

namespace {

// ---- writing, in the key order of the file's description

const char hexDigits[] = "0123456789abcdef";

// Expects text without lone surrogates, which appendString() takes out beforehand.
void appendEscapedUtf8(QByteArray& out, QStringView text)
{
    for (const char c : text.toUtf8()) {
        // Plain char may be signed; without the cast the bytes of non-ASCII characters could be
        // negative and be taken for control characters by the test below 0x20.
        const auto byte = uchar(c);
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hexDigits[byte >> 4];
                out += hexDigits[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
}

// A surrogate without its partner has no UTF-8 form (it would come back as
// U+FFFD), so it is written as an escape and reads back as it was.
void appendString(QByteArray& out, const QString& text)
{
    out += '"';
    // Index of the first unit not yet written. Ordinary text is gathered into runs and converted
    // when a lone surrogate or the end is reached: "a", a lone D800 and "b" become a run, an
    // escape and a run.
    qsizetype written = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (!QChar::isSurrogate(unit))
            continue;
        // A complete pair is skipped as a whole and stays in the run, so that the UTF-8 conversion
        // sees both halves together.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        appendEscapedUtf8(out, QStringView(text).mid(written, i - written));
        out += "\\u";
        // Four hex digits, highest first: D800 is written as d, 8, 0, 0.
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hexDigits[(unit >> shift) & 0xF];
        written = i + 1;
    }
    appendEscapedUtf8(out, QStringView(text).mid(written));
    out += '"';
}

// The key is not escaped, so it must be plain text without quotes or backslashes, as the literals
// passed here are.
void appendKey(QByteArray& out, const char* key)
{
    out += '"';
    out += key;
    out += "\":";
}

void appendBool(QByteArray& out, bool value) { out += value ? "true" : "false"; }

// A date as a number: integral values without a fraction, others in their
// shortest form that reads back to the same value.
void appendDate(QByteArray& out, Instant value)
{
    // Below 2^53 in size a whole double converts to qint64 exactly. The finite test and the range
    // test have to hold before the cast.
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 9007199254740992.0)
        out += QByteArray::number(qint64(value));
    else
        out += QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
}

void appendResult(QByteArray& out, const UploadResult& result)
{
    out += '{';
    appendKey(out, "activityId");
    appendString(out, result.activityId);
    if (result.matchedWorkoutId) {
        out += ',';
        appendKey(out, "matchedWorkoutId");
        appendString(out, *result.matchedWorkoutId);
    }
    out += ',';
    appendKey(out, "stravaLinked");
    appendBool(out, result.stravaLinked);
    out += '}';
}

// Writes an object with a single key naming the case and the payload inside it. The last branch
// takes Uploaded, so a new case needs its own branch here as well as a name in readState().
void appendState(QByteArray& out, const UploadJobState& state)
{
    std::visit(
        [&out](const auto& value) {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, UploadJobState::Waiting>) {
                out += "{\"waiting\":{\"offline\":";
                appendBool(out, value.offline);
                out += "}}";
            } else if constexpr (std::is_same_v<Case, UploadJobState::NeedsSignIn>) {
                out += "{\"needsSignIn\":{}}";
            } else if constexpr (std::is_same_v<Case, UploadJobState::NeedsTerms>) {
                out += "{\"needsTerms\":{}}";
            } else if constexpr (std::is_same_v<Case, UploadJobState::Rejected>) {
                out += "{\"rejected\":{\"message\":";
                appendString(out, value.message);
                out += "}}";
            } else {
                out += "{\"uploaded\":{\"_0\":";
                appendResult(out, value.result);
                out += "}}";
            }
        },
        state.value());
}

void appendJob(QByteArray& out, const UploadJob& job)
{
    out += '{';
    appendKey(out, "rideID");
    appendString(out, job.rideID);
    out += ',';
    appendKey(out, "fitFile");
    appendString(out, job.fitFile);
    // Absent optionals are left out and not written as null; readJob() reads them back with the
    // optional readers.
    if (job.userID) {
        out += ',';
        appendKey(out, "userID");
        appendString(out, *job.userID);
    }
    out += ',';
    appendKey(out, "failures");
    out += QByteArray::number(job.failures);
    out += ',';
    appendKey(out, "notBefore");
    appendDate(out, job.notBefore);
    out += ',';
    appendKey(out, "state");
    appendState(out, job.state);
    if (job.extra) {
        out += ',';
        appendKey(out, "extra");
        appendBool(out, *job.extra);
    }
    out += '}';
}

// ---- reading

UploadResult readResult(const json::Reader& reader)
{
    UploadResult result;
    result.activityId = reader.string(QStringLiteral("activityId"));
    result.matchedWorkoutId = reader.optionalString(QStringLiteral("matchedWorkoutId"));
    result.stravaLinked = reader.boolean(QStringLiteral("stravaLinked"));
    return result;
}

UploadJobState readState(const QJsonValue& value, const QString& path)
{
    // The tests below go by position in this list, so reordering it would swap states. The final
    // return takes whatever matched none of the first four names.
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
    // Written straight into bytes: a queue of hundreds of jobs is saved after
    // every change, and building JSON objects first costs several times more.
    QByteArray out;
    // An estimate to avoid repeated growth; longer jobs still fit, as the buffer grows on demand.
    // The 16 covers the 11 bytes of the enclosing object and array.
    out.reserve(qsizetype(jobs.size()) * 220 + 16);
    out += "{\"jobs\":[";
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // The comma goes before each job but the first, so an empty queue gives {"jobs":[]} and no
        // comma trails.
        if (i > 0)
            out += ',';
        appendJob(out, jobs[i]);
    }
    out += "]}";
    return out;
}

Result<UploadQueue, QString> UploadQueue::fromJson(const QByteArray& bytes)
{
    return json::decode(bytes, [](const QJsonValue& root) {
        const json::Reader reader(root);
        return UploadQueue(reader.list(QStringLiteral("jobs"), readJob));
    });
}

} // namespace veltrano
