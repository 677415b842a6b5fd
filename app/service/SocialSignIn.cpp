#include "service/SocialSignIn.h"

#include "platform/Clock.h"
#include "platform/LoopbackListener.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>

namespace veltrano {

namespace detail {

void PendingSignIn::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished();
}

QCoro::Task<> PendingSignIn::wait()
{
    if (!m_finished)
        co_await qCoro(this, &PendingSignIn::finished);
}

} // namespace detail

bool openInDesktopBrowser(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

// ---------------------------------------------------------------------------
// Google

namespace {

constexpr int kTokenRequestTimeoutMs = 30 * 1000;

struct DeleteLater {
    void operator()(QObject* object) const
    {
        if (object)
            object->deleteLater();
    }
};

} // namespace

// One sign-in: the listener waiting for the browser, the time-out, and the code
// exchange once the browser is back.
class GoogleSignIn::Attempt final : public detail::PendingSignIn {
public:
    using PendingSignIn::PendingSignIn;

    void cancel()
    {
        cancelled = true;
        if (reply)
            reply->abort();
        finish();
    }

    LoopbackListener* listener = nullptr;
    std::optional<Scheduler::TimerId> timer;
    std::optional<QUrl> callback; // the redirect the listener approved
    bool cancelled = false;
    QPointer<QNetworkReply> reply;
};

GoogleSignIn::GoogleSignIn(GoogleOAuthSettings settings, QNetworkAccessManager& network, Scheduler& scheduler,
                           BrowserOpener openBrowser, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_network(network)
    , m_scheduler(scheduler)
    , m_openBrowser(std::move(openBrowser))
{
}

GoogleSignIn::~GoogleSignIn()
{
    if (m_session && m_session->timer)
        m_scheduler.cancel(*m_session->timer);
}

void GoogleSignIn::cancel()
{
    if (m_session)
        m_session->cancel();
}

QCoro::Task<GoogleSignIn::Outcome> GoogleSignIn::idToken()
{
    auto* attempt = new Attempt(this);
    m_session = attempt;
    const auto cleanup = qScopeGuard([this, attempt] {
        if (attempt->timer)
            m_scheduler.cancel(*attempt->timer);
        if (attempt->listener)
            attempt->listener->close();
        if (m_session == attempt)
            m_session = nullptr;
        attempt->deleteLater();
    });

    attempt->listener = new LoopbackListener(QString::fromLatin1(kRedirectPath), attempt);
    if (!attempt->listener->listen())
        co_return fail(Failure::unavailable);
    const GoogleOAuth oauth = GoogleOAuth::make(m_settings, attempt->listener->url());
    // A redirect without this sign-in's state is not Google's answer to it: it is
    // refused and the listener keeps waiting.
    attempt->listener->setAccept([oauth](const QUrl& url) { return oauth.hasState(url); });
    connect(attempt->listener, &LoopbackListener::received, attempt, [attempt](const QUrl& url) {
        attempt->callback = url;
        attempt->finish();
    });
    attempt->timer = m_scheduler.singleShot(kBrowserTimeoutSeconds, [guard = QPointer<Attempt>(attempt)] {
        if (guard)
            guard->cancel();
    });

    if (!m_openBrowser(oauth.authorizeURL()))
        co_return fail(Failure::unavailable);
    co_await attempt->wait();

    m_scheduler.cancel(*attempt->timer);
    attempt->timer.reset();
    attempt->listener->close();
    if (attempt->cancelled || !attempt->callback)
        co_return std::optional<QString>();

    const auto code = oauth.code(*attempt->callback);
    if (!code.ok()) {
        if (code.error() == GoogleOAuth::CallbackError::cancelled)
            co_return std::optional<QString>();
        co_return fail(Failure::unavailable);
    }
    co_return co_await exchange(oauth, *code, attempt);
}

QCoro::Task<GoogleSignIn::Outcome> GoogleSignIn::exchange(const GoogleOAuth& oauth, const QString& code,
                                                          Attempt* attempt)
{
    QNetworkRequest request(m_settings.tokenEndpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kTokenRequestTimeoutMs);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network.post(request, oauth.tokenRequestBody(code)));
    attempt->reply = reply.get();
    co_await reply.get();

    if (attempt->cancelled)
        co_return std::optional<QString>();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError || !status.isValid() || status.toInt() != 200)
        co_return fail(Failure::unavailable);

    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    const QJsonValue idToken = document.object().value(QStringLiteral("id_token"));
    if (!document.isObject() || !idToken.isString())
        co_return fail(Failure::unavailable);
    co_return std::optional<QString>(idToken.toString());
}

// ---------------------------------------------------------------------------
// Apple

AppleSignIn AppleSignIn::from(const AppleAuthorizationResult& result)
{
    if (const auto* error = std::get_if<AppleAuthorizationError>(&result)) {
        if (error->isAuthorizationError && error->code == AppleAuthorizationError::kCanceled)
            return cancelled();
        return failed();
    }
    const auto& authorization = std::get<AppleAuthorization>(result);
    if (!authorization.isAppleIDCredential || !authorization.identityToken)
        return failed();
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString idToken = utf8(*authorization.identityToken);
    if (utf8.hasError())
        return failed();
    std::optional<QString> name;
    if (authorization.fullName && authorization.fullName->givenName && !authorization.fullName->givenName->isEmpty())
        name = *authorization.fullName->givenName;
    return signedIn(idToken, name);
}

void UnavailableAppleAuthorizationController::performRequests(AppleAuthorizer& delegate)
{
    // The answer goes through the event loop, as the platform's would.
    QTimer::singleShot(0, &delegate, [&delegate] {
        delegate.didComplete(AppleAuthorizationError{true, 1000}); // "unknown": nothing to ask here
    });
}

class AppleAuthorizer::Pending final : public detail::PendingSignIn {
public:
    using PendingSignIn::PendingSignIn;
    std::optional<AppleSignIn> answer;
};

AppleAuthorizer::AppleAuthorizer(ControllerFactory makeController, QObject* parent)
    : QObject(parent)
    , m_makeController(std::move(makeController))
{
}

AppleAuthorizer::~AppleAuthorizer() = default;

std::unique_ptr<AppleAuthorizationController> AppleAuthorizer::defaultController()
{
    return std::make_unique<UnavailableAppleAuthorizationController>();
}

QCoro::Task<AppleSignIn> AppleAuthorizer::signIn()
{
    if (m_pending)
        co_return AppleSignIn::cancelled();
    auto* pending = new Pending(this);
    const auto release = qScopeGuard([pending] { pending->deleteLater(); });

    m_controller = m_makeController ? m_makeController() : nullptr;
    m_pending = pending;
    if (m_controller)
        m_controller->performRequests(*this);
    else
        finish(AppleAuthorizationError{false, 0});
    co_await pending->wait();
    co_return pending->answer.value_or(AppleSignIn::failed());
}

void AppleAuthorizer::didComplete(const AppleAuthorizationResult& result)
{
    finish(result);
}

void AppleAuthorizer::finish(const AppleAuthorizationResult& result)
{
    Pending* pending = m_pending;
    m_pending = nullptr;
    const std::unique_ptr<AppleAuthorizationController> done = std::move(m_controller);
    if (pending) {
        pending->answer = AppleSignIn::from(result);
        pending->finish();
    }
}

namespace Entitlements {

bool has(const QString&)
{
    return false;
}

bool signInWithApple()
{
    static const bool value = has(QString::fromLatin1(signInWithAppleKey));
    return value;
}

} // namespace Entitlements

} // namespace veltrano
