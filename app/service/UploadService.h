#pragma once

// Sends finished rides to the coaching service. Keeps the one live upload queue,
// saves it to "uploads.json" after every change, adds finished rides and FIT files
// that have no job yet, and sends the signed-in rider's due jobs one at a time,
// re-arming a one-shot retry timer for the next attempt. Accepted files move
// into the owner's "Uploaded" folder. Main thread only.

#include "service/APIClient.h"
#include "platform/Clock.h"
#include "ride/RideStore.h"
#include "files/UploadQueue.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace veltrano {

class UploadService : public QObject {
    Q_OBJECT
public:
    // Starts from the queue on disk without its settled uploaded jobs; creating
    // the service does not save the queue.
    UploadService(RideStore store, const Clock& clock, Scheduler& scheduler, QObject* parent = nullptr);
    ~UploadService() override;

    // Observable state.
    const UploadQueue& queue() const { return m_queue; }
    const std::optional<QString>& saveError() const { return m_saveError; }

    // Set by the app model right after creation: the current session token, and
    // what to do when the service answers an upload with 401.
    std::function<std::optional<QString>()> token = [] { return std::nullopt; };
    std::function<void()> onSignInNeeded = [] {};

    // Adds the ride of `owner`, saves and pumps. Returns whether the queue was
    // saved; only then may the caller drop the ride's checkpoint.
    bool enqueue(const QString& rideID, const QString& owner, bool extra);
    // Adds a job for every FIT file of the signed-in rider that has none.
    void adoptOrphans();
    // The rider's jobs that waited for sign-in are due again.
    void signedIn();
    // Sends the due jobs of the signed-in rider; at most one pump runs at a time.
    void pump();

    bool isPumping() const { return m_pumping; }
    bool isTimerArmed() const;

    // The message for a rejection without a message of the service.
    static std::optional<QString> fallback(std::optional<int> status);
    // The service's answer to an upload read as a result; absent when it is not one.
    static std::optional<UploadResult> readResult(const QByteArray& body);

    // Used instead of the app's network manager (tests).
    void setNetwork(QNetworkAccessManager* network) { m_network = network; }

signals:
    void queueChanged();
    void saveErrorChanged();

private:
    std::optional<QString> signedInUser() const;
    bool update(UploadQueue queue);
    QCoro::Task<> runPump(QString userID, QString token);
    QCoro::Task<> send(UploadJob job, QString token, QString owner);
    void schedule();

    RideStore m_store;
    const Clock& m_clock;
    Scheduler& m_scheduler;
    QNetworkAccessManager* m_network = nullptr;
    UploadQueue m_queue;
    std::optional<QString> m_saveError;
    std::optional<Scheduler::TimerId> m_timer;
    bool m_pumping = false;
};

} // namespace veltrano
