#include "service/SocialSignIn.h"

#include "platform/Clock.h"
#include "platform/LoopbackListener.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <utility>

namespace veltrano {

namespace {

// Waits until `object` emits `signal` or is destroyed, whichever comes first, and
// resumes the waiting coroutine from the event loop, never from inside the emitter
// or the destructor. A plain wait for the signal would stay suspended for good when
// the object is deleted; this one goes on, and the coroutine then finds its
// QPointers null and touches nothing.
template <typename T, typename Signal>
class SignalOrEnd {
public:
    SignalOrEnd(T* object, Signal signal) : m_object(object), m_signal(signal) {}

    bool await_ready() const noexcept { return m_object.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        struct Wake {
            std::coroutine_handle<> waiting;
            QMetaObject::Connection done;
            QMetaObject::Connection gone;
            bool woken = false;
        };
        auto wake = std::make_shared<Wake>();
        wake->waiting = waiting;
        const auto resume = [wake] {
            if (std::exchange(wake->woken, true))
                return;
            QObject::disconnect(wake->done);
            QObject::disconnect(wake->gone);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiting = wake->waiting] { waiting.resume(); }, Qt::QueuedConnection);
        };
        wake->done = QObject::connect(m_object.data(), m_signal, resume);
        wake->gone = QObject::connect(m_object.data(), &QObject::destroyed, resume);
    }

    void await_resume() const noexcept {}

private:
    QPointer<T> m_object;
    Signal m_signal;
};

} // namespace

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
        co_await SignalOrEnd(this, &PendingSignIn::finished);
}

} // namespace detail

// ---------------------------------------------------------------------------
// Google

namespace {

constexpr int kTokenRequestTimeoutMs = 30 * 1000;

} // namespace

// One sign-in: the listener waiting for the browser, the time-out, and the code
// exchange once the browser is back. It is a child of the sign-in and owns the
// token request, so deleting the sign-in ends all of them together.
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
    bool unopened = false; // no browser could be asked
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
    // The attempt, its listener and its token request go with this object (they
    // are its children); the running idToken() then ends as cancelled from the
    // event loop without touching any of them.
    if (m_session && m_session->timer)
        m_scheduler.cancel(*m_session->timer);
}

void GoogleSignIn::cancel()
{
    if (m_session)
        m_session->cancel();
}

// After every wait, `self` and `attempt` are checked before anything of theirs is
// touched: the sign-in may have been deleted meanwhile, and the attempt with it.
QCoro::Task<GoogleSignIn::Outcome> GoogleSignIn::idToken()
{
    const QPointer<GoogleSignIn> self(this);
    const QPointer<Attempt> attempt(new Attempt(this));
    m_session = attempt;
    const auto cleanup = qScopeGuard([this, self, attempt] {
        // Without the sign-in, its destructor has let go of the timer.
        if (!self || !attempt)
            return;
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
    connect(attempt->listener, &LoopbackListener::received, attempt, [this, guard = attempt](const QUrl& url) {
        guard->callback = url;
        guard->finish();
        emit browserReturned();
    });
    attempt->timer = m_scheduler.singleShot(kBrowserTimeoutSeconds, [guard = attempt] {
        if (guard)
            guard->cancel();
    });

    // The opener answers while the listener waits: one that could not ask a
    // browser ends the wait.
    const auto watchOpener = [](QCoro::Task<bool> opening, QPointer<Attempt> watched) -> QCoro::Task<> {
        const bool opened = co_await opening;
        if (!opened && watched) {
            watched->unopened = true;
            watched->finish();
        }
    };
    watchOpener(m_openBrowser(oauth.authorizeURL()), attempt);
    co_await attempt->wait();
    if (!self || !attempt)
        co_return std::optional<QString>();

    m_scheduler.cancel(*attempt->timer);
    attempt->timer.reset();
    attempt->listener->close();
    if (attempt->cancelled)
        co_return std::optional<QString>();
    if (attempt->unopened && !attempt->callback)
        co_return fail(Failure::unavailable);
    if (!attempt->callback)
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
                                                          Attempt* owner)
{
    const QPointer<Attempt> attempt(owner);
    QNetworkRequest request(m_settings.tokenEndpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kTokenRequestTimeoutMs);
    // The reply belongs to the attempt, not to the shared network manager: when the
    // attempt goes, the request is aborted with it.
    const QPointer<QNetworkReply> reply(m_network.post(request, oauth.tokenRequestBody(code)));
    reply->setParent(attempt);
    attempt->reply = reply;
    const auto release = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });
    if (!reply->isFinished())
        co_await SignalOrEnd(reply.data(), &QNetworkReply::finished);

    if (!attempt || !reply || attempt->cancelled)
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
    // A QPointer: when the authorizer is deleted while the request waits, the
    // pending request goes with it and the wait ends as a failure.
    const QPointer<Pending> pending(new Pending(this));
    const auto release = qScopeGuard([pending] {
        if (pending)
            pending->deleteLater();
    });

    m_controller = m_makeController ? m_makeController() : nullptr;
    m_pending = pending;
    if (m_controller)
        m_controller->performRequests(*this);
    else
        finish(AppleAuthorizationError{false, 0});
    co_await pending->wait();
    if (!pending)
        co_return AppleSignIn::failed();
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
