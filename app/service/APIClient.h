#pragma once

// The app's only way of talking to the coaching service's JSON interface. A
// client is a small value made afresh for every call from the current session
// token (or none): it reads ZORV_API_BASE at construction and keeps nothing
// between calls, retries nothing and caches nothing. Every operation is a
// coroutine on the main thread that yields its answer or exactly one APIError.
//
// Requests go through one QNetworkAccessManager for the whole app. Redirects are
// followed only within the same origin, so the bearer token never reaches
// another host; the token is never logged.

#include "service/APIError.h"
#include "service/APIResponse.h"
#include "service/AccountProfile.h"
#include "workout/LoadedWorkout.h"
#include "workout/Models.h"
#include "workout/PlanWindow.h"
#include "base/Result.h"
#include "service/ServiceDecoder.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

class QNetworkAccessManager;

namespace veltrano {


class APIClient {
public:
    using Query = QList<QPair<QString, QString>>;

    // Request bodies, written with these keys exactly.
    struct Credentials {
        QString email;
        QString password;
        QJsonObject toJson() const;
    };
    struct SocialCredentials {
        QString provider; // "google" or "apple"
        QString id_token;
        std::optional<QString> name; // left out when absent
        QJsonObject toJson() const;
    };

    // The answer to an upload, not interpreted: both absent when no HTTP answer came.
    struct UploadAnswer {
        std::optional<int> status;
        std::optional<APIResponse> response;
        bool operator==(const UploadAnswer&) const = default;
    };

    static constexpr int defaultTimeoutMs = 30000;

    // `network` defaults to the app's one manager (see sharedNetwork()).
    explicit APIClient(std::optional<QString> token, QNetworkAccessManager* network = nullptr);

    const QUrl& base() const { return m_base; }
    const std::optional<QString>& token() const { return m_token; }
    // The request time-out; 30 s unless a test shortens it.
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

    // One request whose answer must be 2xx; maps everything else to an APIError
    // (401 first, then needs-terms, then any other status). `path` is relative to
    // the base, "/" separates its segments.
    QCoro::Task<Result<APIResponse, APIError>> checked(QByteArray method, QString path, Query query = {},
                                                        std::optional<QJsonObject> body = std::nullopt) const;

    // A service document from a 2xx answer; any failure is `unreadable`.
    template <typename T>
    static Result<T, APIError> decode(const APIResponse& response)
    {
        auto document = service::decodeDocument<T>(response.body);
        if (!document)
            return fail(APIError::unreadable());
        return std::move(*document);
    }

    QCoro::Task<Result<AuthToken, APIError>> login(QString email, QString password) const;
    QCoro::Task<Result<AuthToken, APIError>> socialLogin(QString provider, QString idToken,
                                                         std::optional<QString> name) const;
    QCoro::Task<Result<Thresholds, APIError>> thresholds() const;
    QCoro::Task<Result<PlanCalendar, APIError>> planCalendar(PlanWindow window) const;
    QCoro::Task<Result<LoadedWorkout, APIError>> workout(QString id) const;
    // Sends a FIT file; never fails, the caller reads the answer.
    QCoro::Task<UploadAnswer> upload(QByteArray fit, QString rideID, bool extra) const;

    // The Accept-Language value: the user's first three preferred languages, the
    // second and third weighted 0.8 and 0.6.
    static QString acceptLanguage();
    static QString acceptLanguage(const QStringList& preferredLanguages);
    // The user's preferred languages, most preferred first, without the variants
    // the platform adds for each of them.
    static QStringList preferredLanguages();

    // `base` with `segments` appended, each percent-encoded as one path segment
    // (never resolved against the base, which would drop its last segment), and
    // the query items in order; no "?" without them.
    static QUrl endpoint(const QUrl& base, const QStringList& segments, const Query& query = {});

    // The request as sent: URL, method-independent headers, time-out, redirects.
    QNetworkRequest request(const QStringList& segments, const Query& query, const QByteArray& contentType) const;

    // The app's one network manager, made on first use and owned by the application.
    static QNetworkAccessManager* sharedNetwork();

private:
    // Coroutines take the client by value: a caller may drop its client once the
    // call has started.
    static QCoro::Task<Result<APIResponse, APIError>> checkedCall(APIClient client, QByteArray method,
                                                                   QStringList segments, Query query,
                                                                   std::optional<QJsonObject> body);
    static QCoro::Task<std::optional<APIResponse>> send(QNetworkAccessManager* network, QNetworkRequest request,
                                                        QByteArray method, std::optional<QByteArray> body);
    template <typename T>
    static QCoro::Task<Result<T, APIError>> fetch(APIClient client, QByteArray method, QStringList segments, Query query,
                                                  std::optional<QJsonObject> body);
    static QCoro::Task<Result<LoadedWorkout, APIError>> workoutCall(APIClient client, QString id);
    static QCoro::Task<UploadAnswer> uploadCall(APIClient client, QByteArray fit, QString rideID, bool extra);

    QUrl m_base;
    std::optional<QString> m_token;
    QNetworkAccessManager* m_network;
    int m_timeoutMs = defaultTimeoutMs;
};

} // namespace veltrano
