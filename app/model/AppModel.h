#pragma once

// The application model: the one object every screen of the main window renders
// from and acts through. It holds the screen, the session token, the plan and the
// chosen ride, the rider's thresholds, the account profile, the last finished ride
// and the running ride, and it sequences start-up, sign-in and sign-out, plan
// loading and ride choice, settings and devices navigation and account deletion.
//
// Main thread only. Observed fields are Qt properties whose change signal fires
// only when the value really changes (`session` notifies on every write); the
// derived ones (place, shown profile, deletion allowed, today's card) notify when
// their value changes. The operations that wait (for the service, the keyring, a
// sign-in page or an alert) are coroutines; each checks after every wait that the
// model still exists before it touches it again, and none runs an event loop of
// its own.
//
// The operations live in one source file per topic: AppModelState.cpp (state,
// session end, errors), Startup.cpp (start-up and the session token), SignIn.cpp,
// Plan.cpp (plan loading, ride choice, last ride), Settings.cpp (settings and
// devices navigation), AccountDeletion.cpp and RideLifecycle.cpp (starting,
// resuming and ending rides, and rides left behind).

#include "ride/RideSession.h"
#include "ride/RideStore.h"
#include "screens/Screen.h"
#include "screens/SettingsFlow.h"
#include "platform/WebBrowser.h"
#include "service/APIClient.h"
#include "service/Website.h"
#include "ride/TodayCard.h"
#include "workout/WorkoutCatalog.h"
#include "workout/Zones.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace veltrano {

class AlertPresenter;
class AppleAuthorizer;
class Bluetooth;
class Clock;
class GoogleSignIn;
class HotkeyRegistrar;
class PowerEvents;
class Preferences;
class RideSession;
class Scheduler;
class StripController;
class TokenStore;
class UploadService;

// Everything the model works with, made by whoever creates the model and
// outliving it.
struct AppModelServices {
    Bluetooth& bluetooth;
    // Its `token` and `onSignInNeeded` are replaced by the model.
    UploadService& uploads;
    TokenStore& tokens;
    RideStore store;
    Preferences& preferences;
    const Clock& clock;
    Scheduler& scheduler;
    AlertPresenter& alerts;
    GoogleSignIn& google;
    AppleAuthorizer& apple;
    // What a running ride holds: idle and sleep handling and the ride keys.
    PowerEvents& power;
    HotkeyRegistrar& registrar;
    // The ride views' controller; may be absent where no ride is shown.
    StripController* strip = nullptr;
    // A service client for one call with the given token.
    std::function<APIClient(std::optional<QString> token)> makeClient = [](std::optional<QString> token) {
        return APIClient(std::move(token));
    };
    // Opens the service's web pages the account screens link to.
    BrowserOpener openBrowser = openInDesktopBrowser;
};

class AppModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(veltrano::Screen screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(veltrano::Place place READ place NOTIFY placeChanged)
    Q_PROPERTY(std::optional<QString> token READ token NOTIFY tokenChanged)
    Q_PROPERTY(std::optional<veltrano::PlanCalendar> plan READ plan NOTIFY planChanged)
    Q_PROPERTY(veltrano::PlanWindow window READ window NOTIFY windowChanged)
    Q_PROPERTY(std::optional<veltrano::PlannedSession> selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(bool isFreeRide READ isFreeRide NOTIFY isFreeRideChanged)
    Q_PROPERTY(std::optional<veltrano::CatalogWorkout> catalogPick READ catalogPick WRITE setCatalogPick NOTIFY catalogPickChanged)
    Q_PROPERTY(std::optional<veltrano::LoadedWorkout> workout READ workout NOTIFY workoutChanged)
    Q_PROPERTY(std::optional<qint64> ftp READ ftp NOTIFY ftpChanged)
    Q_PROPERTY(std::optional<veltrano::FinishedRide> lastRide READ lastRide NOTIFY lastRideChanged)
    Q_PROPERTY(std::optional<veltrano::HRZones> hrZones READ hrZones NOTIFY hrZonesChanged)
    Q_PROPERTY(std::optional<veltrano::AccountProfile> profile READ profile NOTIFY profileChanged)
    Q_PROPERTY(veltrano::ProfileFallback profileFallback READ profileFallback NOTIFY profileFallbackChanged)
    Q_PROPERTY(veltrano::ShownProfile shownProfile READ shownProfile NOTIFY shownProfileChanged)
    Q_PROPERTY(bool accountDeletedNotice READ accountDeletedNotice WRITE setAccountDeletedNotice NOTIFY accountDeletedNoticeChanged)
    Q_PROPERTY(veltrano::SettingsFocus settingsFocus READ settingsFocus NOTIFY settingsFocusChanged)
    Q_PROPERTY(std::optional<QString> errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool googleWaiting READ googleWaiting NOTIFY googleWaitingChanged)
    Q_PROPERTY(bool starting READ starting NOTIFY startingChanged)
    Q_PROPERTY(bool canDeleteAccount READ canDeleteAccount NOTIFY canDeleteAccountChanged)
    Q_PROPERTY(veltrano::TodayCard todayCard READ todayCard NOTIFY todayCardChanged)

public:
    // A snapshot of the ride choice; the workout browser keeps one to restore
    // the choice when the rider backs out.
    struct RidePick {
        std::optional<PlannedSession> selected;
        std::optional<LoadedWorkout> workout;
        std::optional<CatalogWorkout> catalog;
        bool free = false;
        bool operator==(const RidePick&) const = default;
    };

    // Reads the last finished ride; sends nothing and shows nothing: launch()
    // starts the work.
    explicit AppModel(AppModelServices services, QObject* parent = nullptr);
    ~AppModel() override;

    // --- observed state ---
    const Screen& screen() const { return m_screen; }
    // Screens move here directly for the simple steps (welcome to sign-in, back,
    // Today to the workout browser). Entering Today or the workout browser
    // loads the plan and thresholds when they have not come for this rider yet.
    void setScreen(Screen screen);
    Place place() const { return veltrano::place(m_screen); }
    const std::optional<QString>& token() const { return m_token; }
    const std::optional<PlanCalendar>& plan() const { return m_plan; }
    const PlanWindow& window() const { return m_window; }
    const std::optional<PlannedSession>& selected() const { return m_selected; }
    bool isFreeRide() const { return m_isFreeRide; }
    const std::optional<CatalogWorkout>& catalogPick() const { return m_catalogPick; }
    // The workout browser sets the built-in workout directly.
    void setCatalogPick(std::optional<CatalogWorkout> pick);
    // The loaded workout document, and the planned session it was fetched for:
    // after a new selection the previous document stays until the new one
    // arrives, so only a document of the selected id belongs to the selection.
    const std::optional<LoadedWorkout>& workout() const { return m_workout; }
    const std::optional<QString>& workoutID() const { return m_workoutID; }
    const std::optional<qint64>& ftp() const { return m_ftp; }
    const std::optional<FinishedRide>& lastRide() const { return m_lastRide; }
    const std::optional<HRZones>& hrZones() const { return m_hrZones; }
    const std::optional<AccountProfile>& profile() const { return m_profile; }
    const ProfileFallback& profileFallback() const { return m_profileFallback; }
    ShownProfile shownProfile() const { return ShownProfile::resolve(m_profile, m_profileFallback); }
    bool accountDeletedNotice() const { return m_accountDeletedNotice; }
    // The welcome screen clears the notice once shown.
    void setAccountDeletedNotice(bool notice);
    SettingsFocus settingsFocus() const { return m_settingsFocus; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    bool busy() const { return m_busy; }
    // A Google sign-in waits for the rider in the browser (and for Google's
    // answer after it); the rider may cancel it meanwhile.
    bool googleWaiting() const { return m_googleWaiting; }
    // The running ride; null when none runs.
    RideSession* session() const { return m_session; }
    bool starting() const { return m_starting; }

    // --- collaborators ---
    Bluetooth& bluetooth() const { return m_services.bluetooth; }
    UploadService& uploads() const { return m_services.uploads; }
    StripController* strip() const { return m_services.strip; }
    // Where rides are kept, for the summary's Show in Files.
    const RideStore& store() const { return m_services.store; }

    // --- window hooks, doing nothing until the shell installs its own ---
    // The window alerts attach to.
    std::function<QWidget*()> windowProvider = [] { return static_cast<QWidget*>(nullptr); };
    std::function<void()> showWindow = [] {};
    std::function<void()> hideWindow = [] {};
    std::function<void(double contentHeight)> fitWindow = [](double) {};
    std::function<void(Place place)> placeWindow = [](Place) {};
    // The width the window's content is to have once the window manager has
    // carried out the program's latest request; none where the window manager
    // holds the window at a size of its own (its width is the content's).
    std::function<std::optional<double>()> windowContentWidth = [] { return std::optional<double>(); };

    // --- state and errors ---
    // Ends the session the service refused: the token is removed from the
    // keyring and the model, the account state cleared and, unless a ride
    // summary shows or a ride runs, the welcome screen shown. The model's fields
    // change at once; the task finishes when the keyring has removed the token.
    QCoro::Task<> sessionEnded();
    // A service error of a call the rider started: `unauthorized` ends the
    // session (true); any other error becomes the error text (false).
    bool handle(const APIError& error);

    // --- start-up and the session token ---
    // Reads the stored token and brings the app from `loading` to the welcome,
    // resume or Today screen. Run once.
    QCoro::Task<> launch();
    // Refreshes the token when the last refresh is more than a day old. Each
    // activation of the application runs it.
    QCoro::Task<> refreshIfStale();
    // Fetches the account profile; stored only while the token it was fetched
    // with is still the current one.
    QCoro::Task<> loadProfile();
    // The preference holding when the token was last stored.
    static inline const QString refreshedAtKey = QStringLiteral("auth.refreshedAt");

    // --- sign-in and sign-out ---
    QCoro::Task<> signIn(QString email, QString password);
    QCoro::Task<> signInWithGoogle();
    // Ends a Google sign-in that waits for the browser as if the rider had
    // closed the page: nothing is shown and the sign-in controls are usable
    // again at once. Leaving the screen it was started on does the same.
    void cancelGoogleSignIn();
    QCoro::Task<> signInWithApple();
    // Removes the token and the account state and shows the welcome screen,
    // unless a ride runs. The fields change at once; the task finishes when the
    // keyring has removed the token.
    QCoro::Task<> signOut(AccountNotice notice);
    // Opens a page of the service's website in the rider's browser; nothing
    // where the website setting forms no address for it. Where no browser
    // could be asked, the error text says so with the page's address to open
    // by hand, once the opener has answered, and only while the rider is still
    // on the screen of the link and has pressed no other link since. Each
    // attempt first clears the error text, as a sign-in does.
    QCoro::Task<> openWebPage(Website::Page page);

    // --- settings and devices ---
    void openSettings(SettingsFocus focus);
    void closeSettings();
    void openDevices();
    void closeDevices();

    // --- account deletion ---
    bool canDeleteAccount() const;
    QCoro::Task<> deleteAccount();

    // --- plan and ride choice ---
    QCoro::Task<> loadPlan();
    // The rider's choices (a planned session, the free ride, a built-in
    // workout) outlast a plan load that was on its way when they were made.
    QCoro::Task<> select(PlannedSession session, bool stay);
    std::optional<FinishedRide> finishedToday() const;
    TodayCard todayCard() const;
    void keepForToday(const FinishedRide& ride);
    void chooseFreeRide();
    RidePick ridePick() const;
    void closeWorkouts();
    // The workout browser's choice of a built-in workout: no planned session,
    // no document and no free ride, then the workout. The screen stays.
    void chooseBuiltIn(CatalogWorkout workout);
    // The workout browser's Back: a ride choice put back, in the order planned
    // session, its document, built-in workout, free ride. `workoutFor` is the
    // planned session the document was fetched for. The screen stays.
    void restoreChoice(RidePick pick, std::optional<QString> workoutFor);

    // --- the ride ---
    // Starts the chosen ride (free ride, built-in workout or planned ride, in
    // that order); a planned ride's workout is fetched fresh first. A failure
    // becomes the error text.
    QCoro::Task<> startRide();
    // Continues the ride of a checkpoint the resume screen offers; only the
    // checkpoint's own rider may.
    void resume(RideCheckpoint checkpoint);
    // Closes the ride of a checkpoint the resume screen offers and shows its summary.
    void endLeftover(RideCheckpoint checkpoint);
    // Ends the running ride; nothing without one.
    void endRide();
    // Leaves the ride summary and loads the plan again.
    void doneDismissed();

signals:
    void screenChanged();
    void placeChanged();
    void tokenChanged();
    void planChanged();
    void windowChanged();
    void selectedChanged();
    void isFreeRideChanged();
    void catalogPickChanged();
    void workoutChanged();
    void ftpChanged();
    void lastRideChanged();
    void hrZonesChanged();
    void profileChanged();
    void profileFallbackChanged();
    void shownProfileChanged();
    void accountDeletedNoticeChanged();
    void settingsFocusChanged();
    void errorTextChanged();
    void busyChanged();
    void googleWaitingChanged();
    void sessionChanged();
    void startingChanged();
    void canDeleteAccountChanged();
    void todayCardChanged();

private:
    // What the derived properties were when last announced.
    struct Derived {
        Place place = Place::loading;
        ShownProfile shownProfile;
        bool canDeleteAccount = false;
        TodayCard todayCard = TodayCard::empty;
        bool operator==(const Derived&) const = default;
    };
    Derived derived() const;
    // Announces the derived properties that changed since the last call.
    void announceDerived();

    // Stores `value` and emits `changed` only when it differs.
    template <typename T>
    void assign(T& field, T value, void (AppModel::*changed)());

    void setToken(std::optional<QString> token);
    void setPlan(std::optional<PlanCalendar> plan);
    void setWindow(PlanWindow window);
    void setSelected(std::optional<PlannedSession> selected);
    void setIsFreeRide(bool free);
    void setWorkout(std::optional<LoadedWorkout> workout, std::optional<QString> fetchedFor);
    void setFtp(std::optional<qint64> ftp);
    void setLastRide(std::optional<FinishedRide> ride);
    void setHrZones(std::optional<HRZones> zones);
    void setProfile(std::optional<AccountProfile> profile);
    void setProfileFallback(ProfileFallback fallback);
    void setSettingsFocus(SettingsFocus focus);
    void setErrorText(std::optional<QString> text);
    void setBusy(bool busy);
    void setGoogleWaiting(bool waiting);
    void setStarting(bool starting);
    void setSession(RideSession* session);

    // Empties the account, plan and choice state.
    void clearAccount();
    // The service client for one call with the token of this moment.
    APIClient client() const { return m_services.makeClient(m_token); }

    // Start-up and the session token (Startup.cpp).
    void watchActivation();
    QCoro::Task<bool> refreshToken();
    // Stores a new token in the model and the refresh date at once and returns
    // the keyring's save, already started, for the caller to await after the
    // rest of its step; the caller reports a refused save with reportSave().
    QCoro::Task<bool> storeToken(const QString& token);
    void reportSave(bool saved, const QString& token);
    // Reports the save once it ends; started and left to run, nothing waits for it.
    QCoro::Task<> reportWhenSaved(QCoro::Task<bool> saving, QString token);
    std::optional<Instant> refreshedAt() const;

    // Sign-in (SignIn.cpp).
    QCoro::Task<> socialSignIn(QString provider, QString idToken, std::optional<QString> name);
    QCoro::Task<> signedIn(AuthToken token, ProfileFallback fallback);
    // Signed in: the resume screen when a ride was left behind, else Today and
    // the plan, while the profile loads.
    QCoro::Task<> enterSignedIn();
    // The clearing of sign-out, before the keyring is asked.
    void signOutState(AccountNotice notice);

    // Account deletion (AccountDeletion.cpp).
    QCoro::Task<bool> confirmDeletion(qint64 unsentRides);
    // DELETE auth/account, `busy` while it is outstanding.
    QCoro::Task<Status<APIError>> deleteOnService();
    QCoro::Task<> sheet(QString title, std::optional<QString> detail);
    QWidget* alertWindow() const;

    // The last-ride file (Plan.cpp).
    std::optional<FinishedRide> readLastRide() const;

    // The plan load, settling the ride choice as the screen says unless the
    // rider has chosen a free or planned ride while the load was on its way, or
    // before it with `keepChoice`: that choice then stays while the plan still
    // has it, as in the workout browser.
    QCoro::Task<> loadPlan(bool keepChoice);
    // select() without counting as the rider's choice: the load's own.
    QCoro::Task<> selectSession(PlannedSession session, bool stay);
    // Marks the ride choice of this moment as the rider's own.
    void noteChoice();
    // Shows a screen, for the steps that load the plan themselves.
    void changeScreen(Screen screen);
    // Leaves the ride summary for `to` (RideLifecycle.cpp): the built-in pick
    // goes and the plan is loaded again, which settles today's ride.
    void leaveSummary(Screen to);
    // Today and the workout browser show the rider's plan and thresholds:
    // entering them loads both when they have not come in this run for this
    // rider and no load of them is on its way, whichever way the rider came.
    void loadPlanIfMissing();

    // Rides left behind (RideLifecycle.cpp): the newest ride that may be
    // resumed, after every other leftover ride has been closed and filed.
    std::optional<RideCheckpoint> recoverLeftovers();
    // Files an ended ride: upload job and checkpoint removal.
    void fileOutcome(const RideOutcome& outcome);
    // Connects a new session to the model and the ride views and starts it.
    void begin(RideSession* session);
    // Shows the main window for the window view, hides it for the strips.
    void present(RideView view);
    // The running ride or a leftover ended: filed, then summarised.
    void rideFinished(const RideOutcome& outcome);
    RideSession::Services rideServices();

    AppModelServices m_services;

    Screen m_screen;
    std::optional<QString> m_token;
    // Moves on whenever the rider changes: at every sign-in, sign-out and end
    // of a session, and when the stored token is read at start-up, but not at
    // a token refresh. A result asked for under one rider is dropped once it
    // has moved on; the token text alone cannot tell, as a refresh changes it
    // for the same rider.
    quint64 m_rider = 0;
    std::optional<PlanCalendar> m_plan;
    PlanWindow m_window;
    std::optional<PlannedSession> m_selected;
    bool m_isFreeRide = false;
    std::optional<CatalogWorkout> m_catalogPick;
    std::optional<LoadedWorkout> m_workout;
    std::optional<QString> m_workoutID;
    std::optional<qint64> m_ftp;
    std::optional<FinishedRide> m_lastRide;
    std::optional<HRZones> m_hrZones;
    std::optional<AccountProfile> m_profile;
    ProfileFallback m_profileFallback;
    bool m_accountDeletedNotice = false;
    SettingsFocus m_settingsFocus = SettingsFocus::top;
    Screen m_settingsBack = Screen::today();
    Screen m_deviceReturn = Screen::today();
    std::optional<QString> m_errorText;
    bool m_busy = false;
    bool m_googleWaiting = false;
    // Counts Google sign-ins started and cancelled: an attempt the rider
    // cancelled finds the count moved on and leaves the model alone.
    quint64 m_googleAttempts = 0;
    // Counts the screens shown and the web pages asked for: the opener's
    // answer concerns the screen and the link it was asked from.
    quint64 m_screenVisits = 0;
    quint64 m_pageAsks = 0;
    RideSession* m_session = nullptr;
    bool m_starting = false;
    std::optional<RideCheckpoint> m_pendingResume;
    // The rider (m_rider) whose plan and thresholds last came in, and the
    // rider of each plan load on its way.
    std::optional<quint64> m_planLoadedFor;
    std::vector<quint64> m_planLoadsRunning;
    // Orders the rider's ride choices and the starts of plan loads: a load
    // keeps a choice made after it started. `m_choiceOnBrowserEntry` is the
    // moment of the choice the workout browser was entered with, which its Back
    // puts back.
    quint64 m_steps = 0;
    quint64 m_choiceMadeAt = 0;
    quint64 m_choiceOnBrowserEntry = 0;
    bool m_refreshing = false;

    Derived m_derived;
};

} // namespace veltrano
