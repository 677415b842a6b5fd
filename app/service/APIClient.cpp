/*
 * Turns typed service calls into HTTP requests and sorts the answers into values or an APIError.
 * The public methods copy the client into a static coroutine, so a call in flight doesn't depend
 * on the object it was made on. JSON calls run through checkedCall, which builds the request,
 * awaits send and classes the status; fetch and workoutCall then decode the body. Uploads go
 * straight to send and hand the bare status back. Clients built without a network manager share
 * one that belongs to the application.
 */
#include "service/APIClient.h"

#include "service/APIBase.h"
#include "files/UploadQueue.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace veltrano {

namespace {

const QByteArray kJsonType = "application/json";
const QByteArray kFitType = "application/vnd.ant.fit";

// Empty parts are kept, so a path is given without a leading slash: "/a/b" would split into "",
// "a", "b" and be sent as "//a/b".
QStringList splitPath(const QString& path)
{
    return path.split(QLatin1Char('/'));
}

// Escapes the slash too, so a segment can't add a level to the path.
QByteArray encodeSegment(const QString& segment)
{
    return QUrl::toPercentEncoding(segment);
}

// "." and ".." cannot be sent as a segment: URLs treat them as this folder and
// the one above, even percent-encoded.
bool isDotSegment(const QString& segment)
{
    return segment == QLatin1String(".") || segment == QLatin1String("..");
}

// Failures of the transfer itself, as opposed to an HTTP answer with an error status.
bool isTransportFailure(QNetworkReply::NetworkError error, bool hasStatus)
{
    // HTTP error statuses are set as errors on the reply as well, so an error alone doesn't mean
    // that no answer came.
    if (error == QNetworkReply::NoError)
        return false;
    // A redirect to another origin is refused; the 3xx answer itself still arrived.
    if (error == QNetworkReply::InsecureRedirectError)
        return !hasStatus;
    // Qt numbers connection and proxy errors below 200 and errors from HTTP answers above: a
    // timeout is 4, a 404 is 203. The refused redirect also lies below 200, so it has to be
    // handled before this test.
    const int code = int(error);
    return code < 200 || error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

} // namespace

QJsonObject APIClient::Credentials::toJson() const
{
    return QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
}

QJsonObject APIClient::SocialCredentials::toJson() const
{
    // The name key is left out when there is no name, rather than sent as null.
    QJsonObject object{{QStringLiteral("provider"), provider}, {QStringLiteral("id_token"), id_token}};
    if (name)
        object.insert(QStringLiteral("name"), *name);
    return object;
}

APIClient::APIClient(std::optional<QString> token, QNetworkAccessManager* network)
    : m_base(APIBase::fromEnvironment())
    , m_token(std::move(token))
    , m_network(network ? network : sharedNetwork())
{
}

QNetworkAccessManager* APIClient::sharedNetwork()
{
    // The manager dies with the application object. The QPointer then reads null, and the next
    // call makes a new manager instead of using a dangling one.
    static QPointer<QNetworkAccessManager> network;
    if (!network) {
        network = new QNetworkAccessManager(QCoreApplication::instance());
        network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return network;
}

QStringList APIClient::preferredLanguages()
{
    QStringList out;
    QList<QLocale> seen;
    for (const QString& name : QLocale::system().uiLanguages()) {
        const QLocale locale(name);
        // A name QLocale can't place becomes the C locale and is dropped, as are names for a
        // locale already listed. The system's order of preference stays.
        if (locale.language() == QLocale::C || seen.contains(locale))
            continue;
        seen.append(locale);
        out.append(name);
    }
    return out;
}

QString APIClient::acceptLanguage()
{
    return acceptLanguage(preferredLanguages());
}

// Weights at most three languages by position: de, en, fr gives "de, en;q=0.8, fr;q=0.6". The
// first carries no weight, which HTTP reads as 1.
QString APIClient::acceptLanguage(const QStringList& preferredLanguages)
{
    QStringList parts;
    for (qsizetype i = 0; i < preferredLanguages.size() && i < 3; ++i) {
        if (i == 0)
            parts.append(preferredLanguages.at(i));
        else
            parts.append(preferredLanguages.at(i) + QStringLiteral(";q=") + QString::asprintf("%.1f", 1.0 - 0.2 * double(i)));
    }
    return parts.join(QStringLiteral(", "));
}

// Appends the segments to the base's own path: base path "/api/" with "workouts" and "a/b" gives
// "/api/workouts/a%2Fb".
QUrl APIClient::endpoint(const QUrl& base, const QStringList& segments, const Query& query)
{
    QByteArray path = base.path(QUrl::FullyEncoded).toUtf8();
    if (path.endsWith('/'))
        path.chop(1);
    for (const QString& segment : segments)
        path += '/' + encodeSegment(segment);
    QUrl url = base;
    // The path is already percent-encoded. The default decoded mode would escape the percent signs
    // again, turning "%2F" into "%252F".
    url.setPath(QString::fromLatin1(path), QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QUrlQuery items;
        items.setQueryItems(query);
        url.setQuery(items);
    }
    return url;
}

QNetworkRequest APIClient::request(const QStringList& segments, const Query& query, const QByteArray& contentType) const
{
    QNetworkRequest request(endpoint(m_base, segments, query));
    // A transfer that stalls this long is aborted by Qt, which send reports as no answer.
    request.setTransferTimeout(m_timeoutMs);
    // Set on the request as well, because a manager passed to the constructor may have another
    // policy.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("Accept", kJsonType);
    request.setRawHeader("Accept-Language", acceptLanguage().toUtf8());
    if (m_token)
        request.setRawHeader("Authorization", "Bearer " + m_token->toUtf8());
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    return request;
}

// Returns nullopt when the transfer failed; an HTTP error status is still a response. Parameters
// are taken by value because the coroutine outlives the caller's expressions.
QCoro::Task<std::optional<APIResponse>> APIClient::send(QNetworkAccessManager* network, QNetworkRequest request,
                                                        QByteArray method, std::optional<QByteArray> body)
{
    // A POST without a body still says so (Content-Length: 0), or the server
    // would wait for one.
    const bool bodiless = method == "GET" || method == "HEAD" || method == "DELETE";
    QNetworkReply* reply = bodiless && !body ? network->sendCustomRequest(request, method)
                                             : network->sendCustomRequest(request, method, body.value_or(QByteArray()));
    // Frees the reply on every way out of the coroutine. It uses deleteLater because the code
    // after the await can run inside the reply's own finished signal.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(reply->error(), status.isValid()))
        co_return std::nullopt;
    co_return APIResponse{status.isValid() ? status.toInt() : 0, reply->readAll()};
}

QCoro::Task<Result<APIResponse, APIError>> APIClient::checked(QByteArray method, QString path, Query query,
                                                               std::optional<QJsonObject> body) const
{
    return checkedCall(*this, std::move(method), splitPath(path), std::move(query), std::move(body));
}

// The order of the checks matters: no answer, then 401, then the terms case, which needs the error
// body, and only then the 2xx range. What remains, such as a 404 or a refused 302, becomes a
// server error with the body's message or a generic one.
QCoro::Task<Result<APIResponse, APIError>> APIClient::checkedCall(APIClient client, QByteArray method,
                                                                   QStringList segments, Query query,
                                                                   std::optional<QJsonObject> body)
{
    std::optional<QByteArray> bytes;
    if (body)
        bytes = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    // Content-Type is set only when there is a JSON body.
    const QNetworkRequest request = client.request(segments, query, bytes ? kJsonType : QByteArray());
    const std::optional<APIResponse> response = co_await send(client.m_network, request, method, bytes);
    if (!response)
        co_return fail(APIError::offline());
    if (response->status == 401)
        co_return fail(APIError::unauthorized());
    const APIResponse::ErrorBody errorBody = response->errorBody();
    if (UploadQueue::disposition(response->status, errorBody.error) == UploadDisposition::needsTerms)
        co_return fail(APIError::needsTerms());
    if (response->status >= 200 && response->status <= 299)
        co_return *response;
    co_return fail(APIError::server(response->status, errorBody.message.value_or(APIError::genericMessage())));
}

// Errors from checkedCall pass through unchanged, so decode only sees 2xx answers.
template <typename T>
QCoro::Task<Result<T, APIError>> APIClient::fetch(APIClient client, QByteArray method, QStringList segments, Query query,
                                                  std::optional<QJsonObject> body)
{
    const Result<APIResponse, APIError> response =
        co_await checkedCall(client, std::move(method), std::move(segments), std::move(query), std::move(body));
    if (!response)
        co_return fail(response.error());
    co_return decode<T>(*response);
}

QCoro::Task<Result<AuthToken, APIError>> APIClient::login(QString email, QString password) const
{
    return fetch<AuthToken>(*this, "POST", {QStringLiteral("auth"), QStringLiteral("login")}, {},
                            Credentials{std::move(email), std::move(password)}.toJson());
}

QCoro::Task<Result<AuthToken, APIError>> APIClient::socialLogin(QString provider, QString idToken,
                                                                std::optional<QString> name) const
{
    return fetch<AuthToken>(*this, "POST", {QStringLiteral("auth"), QStringLiteral("social")}, {},
                            SocialCredentials{std::move(provider), std::move(idToken), std::move(name)}.toJson());
}

QCoro::Task<Result<Thresholds, APIError>> APIClient::thresholds() const
{
    return fetch<Thresholds>(*this, "GET", {QStringLiteral("profile"), QStringLiteral("thresholds")}, {}, std::nullopt);
}

QCoro::Task<Result<PlanCalendar, APIError>> APIClient::planCalendar(PlanWindow window) const
{
    // The window's bounds travel as query items, not as path segments.
    return fetch<PlanCalendar>(*this, "GET", {QStringLiteral("plan-calendar")},
                               {{QStringLiteral("start"), window.start}, {QStringLiteral("end"), window.end}}, std::nullopt);
}

QCoro::Task<Result<LoadedWorkout, APIError>> APIClient::workout(QString id) const
{
    return workoutCall(*this, std::move(id));
}

QCoro::Task<Result<LoadedWorkout, APIError>> APIClient::workoutCall(APIClient client, QString id)
{
    // The id is one path segment whatever it holds: "a/b" is sent as "a%2Fb".
    // An id that can only name another resource is not sent at all.
    if (isDotSegment(id))
        co_return fail(APIError::unreadable());
    // The segments are built directly instead of through splitPath, which would cut an id at its
    // slashes.
    QStringList segments{QString::fromLatin1("workouts"), id};
    const Result<APIResponse, APIError> response =
        co_await checkedCall(client, QByteArray("GET"), std::move(segments), {}, std::nullopt);
    if (!response)
        co_return fail(response.error());
    co_return decode<LoadedWorkout>(*response);
}

QCoro::Task<APIClient::UploadAnswer> APIClient::upload(QByteArray fit, QString rideID, bool extra) const
{
    return uploadCall(*this, std::move(fit), std::move(rideID), extra);
}

// Skips checkedCall, so a 401 or a terms refusal reaches the caller as a plain status instead of
// an APIError. A failed transfer gives a default UploadAnswer.
QCoro::Task<APIClient::UploadAnswer> APIClient::uploadCall(APIClient client, QByteArray fit, QString rideID, bool extra)
{
    QNetworkRequest request = client.request({QString::fromLatin1("activities"), QString::fromLatin1("upload")}, {}, kFitType);
    request.setRawHeader("X-Ride-Id", rideID.toUtf8());
    // An ordinary ride carries no such header at all, rather than one with the value 0.
    if (extra)
        request.setRawHeader(UploadQueue::extraRideHeader.toLatin1(), "1");
    const std::optional<APIResponse> response = co_await send(client.m_network, request, QByteArray("POST"), fit);
    if (!response)
        co_return UploadAnswer{};
    co_return UploadAnswer{response->status, *response};
}

} // namespace veltrano
