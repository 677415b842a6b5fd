// Plan loading and ride choice: the plan and thresholds of the eight-day window,
// today's default planned ride, the free ride and built-in workouts, the Today
// card, and the last finished ride with its file.

#include "model/AppModel.h"

#include "platform/Clock.h"
#include "service/JWTClaims.h"

#include <QFile>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace veltrano {

QCoro::Task<> AppModel::loadPlan()
{
    return loadPlan(false);
}

QCoro::Task<> AppModel::loadPlan(bool keepChoice)
{
    QPointer<AppModel> self(this);
    // Results belong to the rider they were asked for: after a sign-out or
    // another rider's sign-in they are dropped; a token refresh meanwhile
    // changes nothing.
    const quint64 rider = m_rider;
    m_planLoadsRunning.push_back(rider);
    const auto ended = qScopeGuard([self, rider] {
        if (!self)
            return;
        auto& running = self->m_planLoadsRunning;
        running.erase(std::find(running.begin(), running.end(), rider));
    });
    setWindow(PlanWindow::around(m_services.clock.now()));
    setBusy(true);
    const PlanWindow window = m_window;
    const quint64 started = ++m_steps;

    const APIClient service = client();
    QCoro::Task<Result<PlanCalendar, APIError>> planCall = service.planCalendar(window);
    QCoro::Task<Result<Thresholds, APIError>> thresholdsCall = service.thresholds();

    const auto plan = co_await planCall;
    if (!self)
        co_return;
    if (m_rider != rider || !plan) {
        // The thresholds request cannot be called back; its answer is let go.
        if (m_rider == rider)
            handle(plan.error());
        setBusy(false);
        co_return;
    }
    setPlan(*plan);

    const auto thresholds = co_await thresholdsCall;
    if (!self)
        co_return;
    if (m_rider != rider) {
        setBusy(false);
        co_return;
    }
    if (!thresholds) {
        handle(thresholds.error());
        setBusy(false);
        co_return;
    }
    setFtp(thresholds->effectiveFTP());
    setHrZones(HRZones::make(thresholds->effectiveLTHR()));
    m_planLoadedFor = rider;
    setErrorText(std::nullopt);

    // A choice the rider made while this load was on its way is theirs, not
    // one for the load to replace.
    const bool keep = keepChoice || m_choiceMadeAt > started;
    const bool browsing = m_screen.is(Screen::Kind::chooseRide);
    std::optional<PlannedSession> again;
    if (m_selected && (browsing || keep))
        for (const PlannedSession& session : plan->bikeSessions())
            if (session.id == m_selected->id) {
                again = session;
                break;
            }
    if (m_catalogPick) {
        // A built-in workout stays chosen.
    } else if (again) {
        // The workout browser is open, or the rider's own choice is kept: the
        // selection stays while the plan has it.
        auto selecting = selectSession(*again, true);
        co_await selecting;
        if (!self)
            co_return;
    } else if (browsing || (keep && m_isFreeRide)) {
        // The browser picks a row of the new plan itself; a kept free ride
        // stays.
        setSelected(std::nullopt);
        setWorkout(std::nullopt, std::nullopt);
    } else {
        // Nothing to keep, or a planned ride the new plan no longer holds:
        // today's default ride.
        QSet<QString> ridden;
        if (const auto finished = finishedToday(); finished && finished->workoutID)
            ridden.insert(*finished->workoutID);
        if (const auto candidate = plan->defaultRide(window.today, ridden)) {
            auto selecting = selectSession(*candidate, false);
            co_await selecting;
            if (!self)
                co_return;
        } else {
            setSelected(std::nullopt);
            setWorkout(std::nullopt, std::nullopt);
            setIsFreeRide(false);
        }
    }
    setBusy(false);
}

QCoro::Task<> AppModel::select(PlannedSession session, bool stay)
{
    noteChoice();
    return selectSession(std::move(session), stay);
}

QCoro::Task<> AppModel::selectSession(PlannedSession session, bool stay)
{
    QPointer<AppModel> self(this);
    const quint64 rider = m_rider;
    setSelected(session);
    setIsFreeRide(false);
    setCatalogPick(std::nullopt);
    if (!stay && !m_session)
        setScreen(Screen::today());

    // `workout` keeps the previous document until this one arrives; workoutID()
    // tells whose it is.
    auto fetch = client().workout(session.id);
    const auto loaded = co_await fetch;
    if (!self || m_rider != rider || !m_selected || m_selected->id != session.id)
        co_return; // the choice or the rider changed meanwhile
    if (loaded) {
        setWorkout(*loaded, session.id);
    } else {
        setWorkout(std::nullopt, std::nullopt);
        handle(loaded.error());
    }
}

std::optional<FinishedRide> AppModel::finishedToday() const
{
    if (!m_lastRide || !m_token)
        return std::nullopt;
    const QString today = PlanWindow::around(m_services.clock.now()).today;
    if (!m_lastRide->isToday(today, JWTClaims::userID(*m_token)))
        return std::nullopt;
    return m_lastRide;
}

TodayCard AppModel::todayCard() const
{
    // The previous session's document, still held while the selected one's is
    // on its way, is no card for the selected session.
    const bool planned = plannedWorkoutCounts(m_workout ? &m_workout->detail : nullptr, m_workoutID,
                                              m_selected ? &*m_selected : nullptr);
    return veltrano::todayCard(m_isFreeRide, m_catalogPick.has_value(), planned, finishedToday().has_value(), m_busy);
}

void AppModel::keepForToday(const FinishedRide& ride)
{
    setLastRide(ride);
    // A failed write is not reported: the ride is today's last ride in memory
    // either way.
    (void)RideStore::write(ride.toJsonBytes(), m_services.store.lastRideFile());
}

std::optional<FinishedRide> AppModel::readLastRide() const
{
    QFile file(m_services.store.lastRideFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto ride = FinishedRide::decode(file.readAll());
    if (!ride)
        return std::nullopt;
    return std::move(*ride);
}

void AppModel::noteChoice() { m_choiceMadeAt = ++m_steps; }

void AppModel::chooseFreeRide()
{
    noteChoice();
    setSelected(std::nullopt);
    setWorkout(std::nullopt, std::nullopt);
    setCatalogPick(std::nullopt);
    setIsFreeRide(true);
    if (!m_session)
        setScreen(Screen::today());
}

AppModel::RidePick AppModel::ridePick() const
{
    return RidePick{m_selected, m_workout, m_catalogPick, m_isFreeRide};
}

void AppModel::chooseBuiltIn(CatalogWorkout workout)
{
    noteChoice();
    setSelected(std::nullopt);
    setWorkout(std::nullopt, std::nullopt);
    setIsFreeRide(false);
    setCatalogPick(std::move(workout));
}

void AppModel::restoreChoice(RidePick pick, std::optional<QString> workoutFor)
{
    // The choice put back is the one the browser was entered with, made when
    // it was made: the rows the browser picked meanwhile were no choice.
    m_choiceMadeAt = m_choiceOnBrowserEntry;
    setSelected(std::move(pick.selected));
    setWorkout(std::move(pick.workout), std::move(workoutFor));
    setCatalogPick(std::move(pick.catalog));
    setIsFreeRide(pick.free);
}

void AppModel::closeWorkouts()
{
    if (m_catalogPick || m_selected || m_isFreeRide) {
        if (!m_session)
            setScreen(Screen::today());
        return;
    }
    // Nothing chosen: the reload picks today's default ride again.
    if (!m_session)
        changeScreen(Screen::today());
    loadPlan();
}

void AppModel::loadPlanIfMissing()
{
    if (!m_token || !(m_screen.is(Screen::Kind::today) || m_screen.is(Screen::Kind::chooseRide)))
        return;
    if (m_planLoadedFor == m_rider
        || std::find(m_planLoadsRunning.begin(), m_planLoadsRunning.end(), m_rider) != m_planLoadsRunning.end())
        return;
    // A choice the rider made meanwhile (the free ride after a failed load,
    // say) is kept: this load only brings what the screens lacked.
    loadPlan(true);
}

} // namespace veltrano
