#pragma once

// The persistent list of finished rides whose FIT files still have to reach
// the coaching service, and the rules that decide what each answer does to a
// ride's upload. Every operation is pure: it returns a changed copy and
// touches neither files, clock nor network. The upload service owns the one
// live queue and stores each copy back.

#include "base/Instant.h"
#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace veltrano {

// The service's answer to an accepted upload.
struct UploadResult {
    QString activityId;
    std::optional<QString> matchedWorkoutId;
    bool stravaLinked = false;

    bool operator==(const UploadResult&) const = default;
};

// The cases of UploadJobState.
namespace upload_state {
struct Waiting {
    bool offline = false; // the last attempt got no HTTP answer at all
    bool operator==(const Waiting&) const = default;
};
struct NeedsSignIn {
    bool operator==(const NeedsSignIn&) const = default;
};
struct NeedsTerms {
    bool operator==(const NeedsTerms&) const = default;
};
struct Rejected {
    QString message;
    bool operator==(const Rejected&) const = default;
};
struct Uploaded {
    UploadResult result;
    bool operator==(const Uploaded&) const = default;
};
} // namespace upload_state

// The state of one ride's upload: an enumeration with payloads.
class UploadJobState {
public:
    using Waiting = upload_state::Waiting;
    using NeedsSignIn = upload_state::NeedsSignIn;
    using NeedsTerms = upload_state::NeedsTerms;
    using Rejected = upload_state::Rejected;
    using Uploaded = upload_state::Uploaded;
    using Value = std::variant<Waiting, NeedsSignIn, NeedsTerms, Rejected, Uploaded>;

    UploadJobState() = default; // waiting(offline: false)
    UploadJobState(Value value) : m_value(std::move(value)) {}

    static UploadJobState waiting(bool offline) { return Value(Waiting{offline}); }
    static UploadJobState needsSignIn() { return Value(NeedsSignIn{}); }
    static UploadJobState needsTerms() { return Value(NeedsTerms{}); }
    static UploadJobState rejected(QString message) { return Value(Rejected{std::move(message)}); }
    static UploadJobState uploaded(UploadResult result) { return Value(Uploaded{std::move(result)}); }

    const Value& value() const { return m_value; }
    template <typename Case>
    bool is() const { return std::holds_alternative<Case>(m_value); }
    template <typename Case>
    const Case* as() const { return std::get_if<Case>(&m_value); }

    // Waiting (either payload) and needs-terms jobs are tried again.
    bool retries() const { return is<Waiting>() || is<NeedsTerms>(); }

    bool operator==(const UploadJobState&) const = default;

private:
    Value m_value;
};

// One recorded ride to upload; its identity is `rideID`.
struct UploadJob {
    QString rideID;
    QString fitFile; // relative to the rides folder
    std::optional<QString> userID;
    qint64 failures = 0;
    Instant notBefore = 0;
    UploadJobState state;
    std::optional<bool> extra; // true or absent when made by enqueue

    const QString& id() const { return rideID; }
    bool isExtra() const { return extra.value_or(false); }

    bool operator==(const UploadJob&) const = default;
};

// The class of an HTTP outcome.
enum class UploadDisposition { done, retry, needsSignIn, needsTerms, rejected };

// How a finished ride counts toward the training plan, as the upload card shows it.
enum class PlanCredit { counts, extra, pending };

// `extra`: whether the ride is an extra ride; `job`: the state of its job, if it has one.
PlanCredit planCredit(bool extra, const std::optional<UploadJobState>& job);

class UploadQueue {
public:
    static constexpr double firstDelay = 30;
    static constexpr double maxDelay = 1800;
    static inline const QString attestationRequired = QStringLiteral("attestation_required");
    static inline const QString extraRideHeader = QStringLiteral("X-Ride-Extra");

    std::vector<UploadJob> jobs;

    UploadQueue() = default;
    explicit UploadQueue(std::vector<UploadJob> jobs) : jobs(std::move(jobs)) {}

    // Back-off in seconds after `failures` failed attempts.
    static double delay(qint64 failures);
    static UploadDisposition disposition(std::optional<int> status, const std::optional<QString>& code);

    UploadQueue enqueue(const QString& rideID, const QString& fitFile, const QString& userID,
                        const std::optional<QString>& signedIn, Instant now, bool extra) const;
    // Applies the service's answer (no status: no HTTP answer came) to the ride's job.
    UploadQueue record(const QString& rideID, std::optional<int> status, const std::optional<QString>& code,
                       const std::optional<UploadResult>& result, const std::optional<QString>& message,
                       Instant now) const;
    UploadQueue resumeAfterSignIn(Instant now, const std::optional<QString>& userID) const;

    // The queue without the uploaded jobs whose file `isMoved` reports as
    // moved into "Uploaded" already. An uploaded job whose file is still in
    // its owner's folder has to stay: it is what keeps that file from being
    // adopted and sent a second time. RideFiles::settleUploaded() is the
    // caller that knows the disk.
    template <typename IsMoved>
    UploadQueue droppingUploaded(IsMoved&& isMoved) const
    {
        UploadQueue out;
        out.jobs.reserve(jobs.size());
        for (const UploadJob& job : jobs) {
            if (job.state.is<UploadJobState::Uploaded>() && isMoved(job))
                continue;
            out.jobs.push_back(job);
        }
        return out;
    }

    std::vector<UploadJob> due(Instant now, const std::optional<QString>& userID) const;
    std::optional<Instant> nextAttempt(const std::optional<QString>& userID) const;
    QStringList orphans(const QStringList& fitRideIDs) const;
    std::optional<UploadJob> job(const QString& rideID) const;
    int needsSignInCount(const std::optional<QString>& userID) const;
    int unsentCount(const std::optional<QString>& userID) const;

    // "uploads.json": {"jobs":[...]}.
    QByteArray toJson() const;
    static Result<UploadQueue, QString> fromJson(const QByteArray& bytes);

    bool operator==(const UploadQueue&) const = default;
};

} // namespace veltrano
