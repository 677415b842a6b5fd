// The model's state: creation, the observed fields, the end of a session the
// service refused, service errors and the clearing of the account state.

#include "model/AppModel.h"

#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/Clock.h"
#include "ride/RideSession.h"
#include "platform/TokenStore.h"
#include "service/SocialSignIn.h"
#include "service/UploadService.h"

#include <QPointer>

namespace veltrano {

AppModel::AppModel(AppModelServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_window(PlanWindow::around(m_services.clock.now()))
{
    // The stored token is read by launch(): the keyring answers asynchronously.
    m_lastRide = readLastRide();

    QPointer<AppModel> self(this);
    m_services.uploads.token = [self]() -> std::optional<QString> {
        return self ? self->m_token : std::nullopt;
    };
    m_services.uploads.onSignInNeeded = [self] {
        if (self)
            self->sessionEnded();
    };
    // The rider finished at Google in the browser: this program comes to the
    // front for the rest of the sign-in.
    connect(&m_services.google, &GoogleSignIn::browserReturned, this, [this] {
        if (m_googleWaiting)
            showWindow();
    });
    watchActivation();
    m_derived = derived();
}

AppModel::~AppModel()
{
    // A ride that runs stops where it is, resumable from its last checkpoint:
    // its views go and the session is released before the services it uses.
    if (m_session) {
        if (m_services.strip)
            m_services.strip->close();
        delete std::exchange(m_session, nullptr);
    }
}

template <typename T>
void AppModel::assign(T& field, T value, void (AppModel::*changed)())
{
    if (field == value)
        return;
    field = std::move(value);
    emit(this->*changed)();
    announceDerived();
}

AppModel::Derived AppModel::derived() const
{
    return Derived{place(), shownProfile(), canDeleteAccount(), todayCard()};
}

void AppModel::announceDerived()
{
    const Derived now = derived();
    const Derived before = std::exchange(m_derived, now);
    if (now.place != before.place)
        emit placeChanged();
    if (now.shownProfile != before.shownProfile)
        emit shownProfileChanged();
    if (now.canDeleteAccount != before.canDeleteAccount)
        emit canDeleteAccountChanged();
    if (now.todayCard != before.todayCard)
        emit todayCardChanged();
}

void AppModel::setScreen(Screen screen)
{
    const Screen::Kind before = m_screen.kind();
    if (before == Screen::Kind::done && screen.is(Screen::Kind::chooseRide) && !m_session) {
        // New Ride from the summary settles the ride choice as Done does: the
        // ride just filed may be today's planned one, no longer to be offered.
        // The browser keeps a selection the plan still has, so none is carried in.
        setSelected(std::nullopt);
        setWorkout(std::nullopt, std::nullopt);
        setIsFreeRide(false);
        leaveSummary(std::move(screen));
        return;
    }
    changeScreen(std::move(screen));
    if (m_screen.kind() != before)
        loadPlanIfMissing();
}

void AppModel::changeScreen(Screen screen)
{
    // A Google sign-in waiting for the browser belongs to the screen it was
    // started on (welcome or sign-in): leaving that screen leaves it.
    if (m_googleWaiting && screen != m_screen)
        cancelGoogleSignIn();
    if (screen.is(Screen::Kind::chooseRide) && !m_screen.is(Screen::Kind::chooseRide))
        m_choiceOnBrowserEntry = m_choiceMadeAt;
    if (screen == m_screen)
        return;
    ++m_screenVisits;
    // What the welcome and sign-in screens said (a page that did not open, a
    // sign-in that failed) belongs to them: it goes as the rider leaves.
    if (m_screen.is(Screen::Kind::welcome) || m_screen.is(Screen::Kind::signIn))
        setErrorText(std::nullopt);
    assign(m_screen, std::move(screen), &AppModel::screenChanged);
}
void AppModel::setCatalogPick(std::optional<CatalogWorkout> pick)
{
    assign(m_catalogPick, std::move(pick), &AppModel::catalogPickChanged);
}
void AppModel::setAccountDeletedNotice(bool notice)
{
    assign(m_accountDeletedNotice, notice, &AppModel::accountDeletedNoticeChanged);
}
void AppModel::setToken(std::optional<QString> token) { assign(m_token, std::move(token), &AppModel::tokenChanged); }
void AppModel::setPlan(std::optional<PlanCalendar> plan) { assign(m_plan, std::move(plan), &AppModel::planChanged); }
void AppModel::setWindow(PlanWindow window) { assign(m_window, std::move(window), &AppModel::windowChanged); }
void AppModel::setSelected(std::optional<PlannedSession> selected)
{
    assign(m_selected, std::move(selected), &AppModel::selectedChanged);
}
void AppModel::setIsFreeRide(bool free) { assign(m_isFreeRide, free, &AppModel::isFreeRideChanged); }
void AppModel::setWorkout(std::optional<LoadedWorkout> workout, std::optional<QString> fetchedFor)
{
    // The id first, so that whoever reacts to the change reads the pair.
    m_workoutID = workout ? std::move(fetchedFor) : std::nullopt;
    assign(m_workout, std::move(workout), &AppModel::workoutChanged);
}
void AppModel::setFtp(std::optional<qint64> ftp) { assign(m_ftp, ftp, &AppModel::ftpChanged); }
void AppModel::setLastRide(std::optional<FinishedRide> ride)
{
    assign(m_lastRide, std::move(ride), &AppModel::lastRideChanged);
}
void AppModel::setHrZones(std::optional<HRZones> zones) { assign(m_hrZones, zones, &AppModel::hrZonesChanged); }
void AppModel::setProfile(std::optional<AccountProfile> profile)
{
    assign(m_profile, std::move(profile), &AppModel::profileChanged);
}
void AppModel::setProfileFallback(ProfileFallback fallback)
{
    assign(m_profileFallback, std::move(fallback), &AppModel::profileFallbackChanged);
}
void AppModel::setSettingsFocus(SettingsFocus focus)
{
    assign(m_settingsFocus, focus, &AppModel::settingsFocusChanged);
}
void AppModel::setErrorText(std::optional<QString> text)
{
    assign(m_errorText, std::move(text), &AppModel::errorTextChanged);
}
void AppModel::setBusy(bool busy) { assign(m_busy, busy, &AppModel::busyChanged); }
void AppModel::setGoogleWaiting(bool waiting)
{
    assign(m_googleWaiting, waiting, &AppModel::googleWaitingChanged);
}
void AppModel::setStarting(bool starting) { assign(m_starting, starting, &AppModel::startingChanged); }
void AppModel::setSession(RideSession* session)
{
    // Announced on every write: whoever follows the session (the quit
    // coordinator, the ride displays) is told each new one and its end.
    m_session = session;
    emit sessionChanged();
    announceDerived();
}

QCoro::Task<> AppModel::sessionEnded()
{
    ++m_rider;
    setToken(std::nullopt);
    clearAccount();
    if (!m_screen.is(Screen::Kind::done) && !m_session)
        setScreen(Screen::welcome());
    // The model's own state first: whatever runs while the keyring works sees
    // the session ended.
    auto removal = m_services.tokens.remove();
    co_await removal;
}

bool AppModel::handle(const APIError& error)
{
    if (error.kind() == APIError::Kind::unauthorized) {
        sessionEnded();
        return true;
    }
    setErrorText(error.message());
    return false;
}

void AppModel::clearAccount()
{
    setProfile(std::nullopt);
    setProfileFallback(ProfileFallback{});
    setPlan(std::nullopt);
    setWorkout(std::nullopt, std::nullopt);
    setSelected(std::nullopt);
    setCatalogPick(std::nullopt);
    setFtp(std::nullopt);
    setHrZones(std::nullopt);
    setIsFreeRide(false);
    setErrorText(std::nullopt);
    m_pendingResume.reset();
}

} // namespace veltrano
