// Start-up and the session token: launch, the token refresh (at start-up and
// once a day on activation), storing a new token, and the account profile.

#include "model/AppModel.h"

#include "base/Text.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/TokenStore.h"
#include "service/TokenRefresh.h"
#include "service/UploadService.h"

#include <QGuiApplication>
#include <QPointer>

namespace veltrano {

void AppModel::watchActivation()
{
    if (!qGuiApp)
        return; // no windows, no activation
    // Queued: the refresh starts from the event loop, not inside the platform's
    // notification.
    connect(
        qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refreshIfStale();
        },
        Qt::QueuedConnection);
}

QCoro::Task<> AppModel::launch()
{
    QPointer<AppModel> self(this);
    auto loading = m_services.tokens.load();
    const std::optional<QString> stored = co_await loading;
    if (!self)
        co_return;
    if (!m_token && stored) {
        ++m_rider;
        setToken(stored);
    }

    if (!m_token) {
        if (!m_session)
            setScreen(Screen::welcome());
        co_return;
    }

    m_pendingResume = recoverLeftovers();
    auto refresh = refreshToken();
    const bool stillSignedIn = co_await refresh;
    if (!self || !stillSignedIn)
        co_return;

    m_services.uploads.adoptOrphans();
    m_services.uploads.pump();

    auto entering = enterSignedIn();
    co_await entering;
}

QCoro::Task<> AppModel::enterSignedIn()
{
    QCoro::Task<> profile = loadProfile();
    if (m_pendingResume) {
        RideCheckpoint checkpoint = std::move(*m_pendingResume);
        m_pendingResume.reset();
        if (!m_session)
            setScreen(Screen::resume(std::move(checkpoint)));
    } else {
        if (!m_session)
            changeScreen(Screen::today());
        auto planLoad = loadPlan();
        co_await planLoad;
    }
    co_await profile;
}

QCoro::Task<bool> AppModel::refreshToken()
{
    if (m_refreshing)
        co_return true;
    QPointer<AppModel> self(this);
    m_refreshing = true;
    const std::optional<QString> used = m_token;

    auto call = client().checked("POST", QStringLiteral("auth/refresh"));
    const auto answer = co_await call;
    if (!self)
        co_return true;
    m_refreshing = false;
    const Result<AuthToken, APIError> refreshed =
        answer ? APIClient::decode<AuthToken>(*answer) : Result<AuthToken, APIError>(fail(answer.error()));

    // An answer for a session that has ended meanwhile (sign-out, or another
    // rider's sign-in) belongs to nobody: storing its token would sign the old
    // rider back in, and its refusal says nothing about the current session.
    if (m_token != used)
        co_return true;

    if (refreshed) {
        // The keyring keeps the new token while the start goes on: nothing
        // shown waits for it, and a refusal is reported when it comes.
        reportWhenSaved(storeToken(refreshed->token), refreshed->token);
        co_return true;
    }
    if (refreshed.error().kind() == APIError::Kind::unauthorized) {
        auto ending = sessionEnded();
        co_await ending;
        co_return false;
    }
    // Offline, a server fault, terms to accept, an unreadable answer: the old
    // token stays in use and nothing is shown.
    co_return true;
}

QCoro::Task<bool> AppModel::storeToken(const QString& token)
{
    setToken(token);
    m_services.preferences.setValue(refreshedAtKey, dateTimeFromInstant(m_services.clock.now()));
    return m_services.tokens.save(token);
}

QCoro::Task<> AppModel::reportWhenSaved(QCoro::Task<bool> saving, QString token)
{
    QPointer<AppModel> self(this);
    const bool saved = co_await saving;
    if (self)
        reportSave(saved, token);
}

void AppModel::reportSave(bool saved, const QString& token)
{
    // A refusal that arrives after the token was replaced concerns a session
    // that is over.
    if (!saved && m_token == token)
        setErrorText(text("Couldn't save your sign-in to the keyring."));
}

std::optional<Instant> AppModel::refreshedAt() const
{
    const std::optional<QVariant> value = m_services.preferences.value(refreshedAtKey);
    if (!value || value->typeId() != QMetaType::QDateTime)
        return std::nullopt;
    const QDateTime date = value->toDateTime();
    if (!date.isValid())
        return std::nullopt;
    return instantFromDateTime(date);
}

QCoro::Task<> AppModel::refreshIfStale()
{
    const std::optional<Instant> last = refreshedAt();
    if (!m_token)
        co_return;
    if (TokenRefresh::isDue(last, m_services.clock.now())) {
        auto refresh = refreshToken();
        co_await refresh;
    }
}

QCoro::Task<> AppModel::loadProfile()
{
    if (!m_token)
        co_return;
    QPointer<AppModel> self(this);
    const std::optional<QString> used = m_token;

    auto call = client().checked("GET", QStringLiteral("auth/me"));
    const auto answer = co_await call;
    if (!self || m_token != used)
        co_return;
    const Result<AccountProfile, APIError> profile =
        answer ? APIClient::decode<AccountProfile>(*answer) : Result<AccountProfile, APIError>(fail(answer.error()));
    if (profile)
        setProfile(*profile);
    else if (profile.error().kind() == APIError::Kind::unauthorized) {
        auto ending = sessionEnded();
        co_await ending;
    }
    // Every other failure leaves the profile as it was, silently.
}

} // namespace veltrano
