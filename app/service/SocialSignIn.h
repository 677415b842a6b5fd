#pragma once

// Google and Apple sign-in. Both end in an identity token that the app model
// trades for a session token of the coaching service (APIClient::socialLogin).
//
// Google: the rider's own browser opens Google's authorization page; Google sends
// the browser back to a one-shot listener on 127.0.0.1, and the code it carries is
// exchanged at Google's token endpoint for an ID token.
//
// Apple: Sign in with Apple exists only where the platform offers it. The flow is
// written against AppleAuthorizationController; this system's controller reports
// that nothing can be done, and Entitlements::signInWithApple() is false, so the
// sign-in screen does not offer the button.

#include "service/GoogleOAuth.h"
#include "base/Result.h"
#include "platform/WebBrowser.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QNetworkAccessManager;

namespace veltrano {

class Scheduler;

namespace detail {

// The waiting point of one sign-in: finished once, then the waiting call goes on.
class PendingSignIn : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isFinished() const { return m_finished; }
    void finish();
    // Resumes when finish() has been called (at once when it already was), or
    // after this object was deleted; always from the event loop.
    QCoro::Task<> wait();

signals:
    void finished();

private:
    bool m_finished = false;
};

} // namespace detail

// ---------------------------------------------------------------------------
// Google

class GoogleSignIn final : public QObject {
    Q_OBJECT
public:
    enum class Failure { unavailable };
    using Outcome = Result<std::optional<QString>, Failure>;

    // How long the rider may stay at Google before the attempt ends as cancelled.
    static constexpr double kBrowserTimeoutSeconds = 300.0;
    // The path of the loopback redirect.
    static constexpr char kRedirectPath[] = "/oauth2redirect";

    GoogleSignIn(GoogleOAuthSettings settings, QNetworkAccessManager& network, Scheduler& scheduler,
                 BrowserOpener openBrowser = openInDesktopBrowser, QObject* parent = nullptr);
    ~GoogleSignIn() override;

    // Runs one sign-in: the ID token, or nothing when the rider cancelled, declined
    // at Google or let it time out; `unavailable` for every other failure. Deleting
    // the sign-in ends a running one as cancelled.
    QCoro::Task<Outcome> idToken();

    // Ends the running sign-in, if any, as cancelled (also during the code exchange).
    void cancel();
    // Whether a sign-in is running (from idToken() until it returns).
    bool isRunning() const { return !m_session.isNull(); }

signals:
    // The browser came back with Google's answer; the code exchange follows.
    // The rider is in the browser then, not in this program.
    void browserReturned();

private:
    class Attempt;
    QCoro::Task<Outcome> exchange(const GoogleOAuth& oauth, const QString& code, Attempt* owner);

    GoogleOAuthSettings m_settings;
    QNetworkAccessManager& m_network;
    Scheduler& m_scheduler;
    BrowserOpener m_openBrowser;
    QPointer<Attempt> m_session;
};

// ---------------------------------------------------------------------------
// Apple

// The platform's answer to a Sign in with Apple request.
struct AppleAuthorization {
    struct PersonName {
        std::optional<QString> givenName;
        std::optional<QString> familyName;
        bool operator==(const PersonName&) const = default;
    };
    bool isAppleIDCredential = true;         // false: a credential of another kind
    std::optional<QByteArray> identityToken; // the credential's identity token (a JWT)
    std::optional<PersonName> fullName;
    bool operator==(const AppleAuthorization&) const = default;
};

struct AppleAuthorizationError {
    static constexpr int kCanceled = 1001;
    bool isAuthorizationError = true; // of the platform's authorization error domain
    int code = 0;
    bool operator==(const AppleAuthorizationError&) const = default;
};

using AppleAuthorizationResult = std::variant<AppleAuthorization, AppleAuthorizationError>;

// What a Sign in with Apple request comes to.
class AppleSignIn {
public:
    struct SignedIn {
        QString idToken;
        std::optional<QString> name; // the given name, when the platform gave a non-empty one
        bool operator==(const SignedIn&) const = default;
    };
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };
    struct Failed {
        bool operator==(const Failed&) const = default;
    };

    static AppleSignIn signedIn(QString idToken, std::optional<QString> name) { return {SignedIn{std::move(idToken), std::move(name)}}; }
    static AppleSignIn cancelled() { return {Cancelled{}}; }
    static AppleSignIn failed() { return {Failed{}}; }
    // Reduces the platform's answer.
    static AppleSignIn from(const AppleAuthorizationResult& result);

    const SignedIn* signedInValue() const { return std::get_if<SignedIn>(&m_value); }
    bool isCancelled() const { return std::holds_alternative<Cancelled>(m_value); }
    bool isFailed() const { return std::holds_alternative<Failed>(m_value); }

    bool operator==(const AppleSignIn&) const = default;

private:
    AppleSignIn(std::variant<SignedIn, Cancelled, Failed> value) : m_value(std::move(value)) {}
    std::variant<SignedIn, Cancelled, Failed> m_value;
};

class AppleAuthorizer;

// The platform's authorization controller for one Apple ID request with the
// full-name and e-mail scopes. It answers later, on the main thread, through
// AppleAuthorizer::didComplete, never from within performRequests().
class AppleAuthorizationController {
public:
    virtual ~AppleAuthorizationController() = default;
    virtual void performRequests(AppleAuthorizer& delegate) = 0;
};

// This system's controller: there is no Sign in with Apple here, so every request
// fails.
class UnavailableAppleAuthorizationController final : public AppleAuthorizationController {
public:
    void performRequests(AppleAuthorizer& delegate) override;
};

class AppleAuthorizer final : public QObject {
    Q_OBJECT
public:
    using ControllerFactory = std::function<std::unique_ptr<AppleAuthorizationController>()>;

    explicit AppleAuthorizer(ControllerFactory makeController = defaultController, QObject* parent = nullptr);
    ~AppleAuthorizer() override;

    // Asks for an Apple ID credential and waits for the answer. While a request
    // waits, another call returns `cancelled` at once and leaves it undisturbed.
    QCoro::Task<AppleSignIn> signIn();

    // The controller's answer (its delegate callback). Without a waiting request
    // nothing is produced; the controller is let go either way.
    void didComplete(const AppleAuthorizationResult& result);

    bool isPending() const { return !m_pending.isNull(); }
    bool hasController() const { return m_controller != nullptr; }

    static std::unique_ptr<AppleAuthorizationController> defaultController();

private:
    class Pending;
    void finish(const AppleAuthorizationResult& result);

    ControllerFactory m_makeController;
    QPointer<Pending> m_pending;
    std::unique_ptr<AppleAuthorizationController> m_controller;
};

// Capabilities the running application was signed with.
namespace Entitlements {
inline constexpr char signInWithAppleKey[] = "com.apple.developer.applesignin";
// Whether the running application carries the entitlement `key`. Programs on this
// system carry no code-signing entitlements: always false.
bool has(const QString& key);
// has(signInWithAppleKey), worked out once per process.
bool signInWithApple();
} // namespace Entitlements

} // namespace veltrano
