// Sign-in by e-mail, Google or Apple, the step that follows every successful
// sign-in, sign-out, and the website pages of the signed-out screens.

#include "model/AppModel.h"

#include "base/Text.h"
#include "platform/TokenStore.h"
#include "screens/AccountTexts.h"
#include "service/SocialSignIn.h"
#include "service/UploadService.h"

#include <QPointer>

namespace veltrano {

QCoro::Task<> AppModel::signIn(QString email, QString password)
{
    QPointer<AppModel> self(this);
    setBusy(true);
    const QString trimmed = trimmedEmail(email);

    auto login = client().login(trimmed, password);
    const auto token = co_await login;
    if (!self)
        co_return;
    if (token) {
        ProfileFallback fallback{std::nullopt, trimmed};
        auto step = signedIn(*token, std::move(fallback));
        co_await step;
        if (!self)
            co_return;
    } else if (token.error().kind() == APIError::Kind::unauthorized) {
        setErrorText(text("That email and password don't match a Corvanta account."));
    } else {
        setErrorText(token.error().message());
    }
    setBusy(false);
}

QCoro::Task<> AppModel::signInWithGoogle()
{
    QPointer<AppModel> self(this);
    setBusy(true);
    setErrorText(std::nullopt);
    const quint64 attempt = ++m_googleAttempts;
    setGoogleWaiting(true);

    auto asking = m_services.google.idToken();
    const GoogleSignIn::Outcome outcome = co_await asking;
    if (!self)
        co_return;
    // Cancelled by the rider: the model was set free then, and may be busy
    // with another sign-in by now.
    if (attempt != m_googleAttempts)
        co_return;
    setGoogleWaiting(false);
    if (!outcome)
        setErrorText(text("Google sign-in is unavailable right now."));
    else if (*outcome) {
        auto exchange = socialSignIn(QStringLiteral("google"), **outcome, std::nullopt);
        co_await exchange;
        if (!self)
            co_return;
    }
    // No token: the rider closed the Google page; nothing to say.
    setBusy(false);
}

QCoro::Task<> AppModel::openWebPage(Website::Page page)
{
    const QUrl address = Website::url(page);
    if (!address.isValid())
        co_return;
    QPointer<AppModel> self(this);
    setErrorText(std::nullopt);
    const quint64 visit = m_screenVisits;
    const quint64 ask = ++m_pageAsks;
    auto opening = m_services.openBrowser(address);
    const bool opened = co_await opening;
    if (!self || opened || visit != m_screenVisits || ask != m_pageAsks)
        co_return;
    setErrorText(WebPageTexts::notOpened(page, address));
}

void AppModel::cancelGoogleSignIn()
{
    if (!m_googleWaiting)
        return;
    // What closing the Google page comes to, at once: the sign-in ends with
    // nothing to say and the sign-in controls are usable again.
    ++m_googleAttempts;
    setGoogleWaiting(false);
    setBusy(false);
    m_services.google.cancel();
}

QCoro::Task<> AppModel::signInWithApple()
{
    // Not `busy` while Apple's sheet is up: the driver itself answers a second
    // request as cancelled.
    QPointer<AppModel> self(this);
    setErrorText(std::nullopt);

    auto asking = m_services.apple.signIn();
    const AppleSignIn result = co_await asking;
    if (!self)
        co_return;
    if (result.isFailed()) {
        setErrorText(text("Apple sign-in is unavailable right now."));
    } else if (const AppleSignIn::SignedIn* signedInValue = result.signedInValue()) {
        setBusy(true);
        auto exchange = socialSignIn(QStringLiteral("apple"), signedInValue->idToken, signedInValue->name);
        co_await exchange;
        if (self)
            setBusy(false);
    }
}

QCoro::Task<> AppModel::socialSignIn(QString provider, QString idToken, std::optional<QString> name)
{
    QPointer<AppModel> self(this);
    auto login = client().socialLogin(provider, idToken, name);
    const auto token = co_await login;
    if (!self)
        co_return;
    if (token) {
        ProfileFallback fallback{name, std::nullopt};
        auto step = signedIn(*token, std::move(fallback));
        co_await step;
    } else if (token.error().kind() == APIError::Kind::unauthorized) {
        setErrorText(text("Sign-in failed. Please try again."));
    } else {
        setErrorText(token.error().message());
    }
}

QCoro::Task<> AppModel::signedIn(AuthToken token, ProfileFallback fallback)
{
    QPointer<AppModel> self(this);
    ++m_rider;
    setProfile(std::nullopt);
    setProfileFallback(std::move(fallback));
    // The keyring stores the token while the rest goes on; its answer is
    // awaited last, so that a refusal is still on screen afterwards.
    QCoro::Task<bool> saving = storeToken(token.token);
    setErrorText(std::nullopt);

    m_pendingResume = recoverLeftovers();
    m_services.uploads.signedIn();
    m_services.uploads.adoptOrphans();

    auto entering = enterSignedIn();
    co_await entering;
    const bool saved = co_await saving;
    if (self)
        reportSave(saved, token.token);
}

void AppModel::signOutState(AccountNotice notice)
{
    ++m_rider;
    setToken(std::nullopt);
    clearAccount();
    setAccountDeletedNotice(notice == AccountNotice::deleted);
    if (!m_session)
        setScreen(Screen::welcome());
}

QCoro::Task<> AppModel::signOut(AccountNotice notice)
{
    // The model's state first, so that whatever runs while the keyring works
    // sees the rider signed out.
    signOutState(notice);
    auto removal = m_services.tokens.remove();
    co_await removal;
}

} // namespace veltrano
