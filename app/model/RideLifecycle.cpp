// Starting, resuming and ending rides, the ride summary, and rides left behind
// by a crash, a forced quit or a failed save: at start-up and after sign-in the
// newest one the rider may resume is kept for the resume screen and every other
// one is closed and filed.

#include "model/AppModel.h"

#include "base/Text.h"
#include "model/StripController.h"
#include "model/StripPanel.h"
#include "platform/Clock.h"
#include "ride/RideChoice.h"
#include "ride/RideSession.h"
#include "service/JWTClaims.h"
#include "service/UploadService.h"

#include <QPointer>
#include <QUuid>

namespace veltrano {


namespace {

// The ids of a checkpoint name files under the rides folder: a ride id is one
// plain file name, an owner a valid user id. A checkpoint naming anything else
// is left alone.
bool namesOnlyItsOwnFiles(const RideCheckpoint& checkpoint)
{
    const QString& rideID = checkpoint.recorder.rideID();
    if (rideID.isEmpty() || rideID.contains(QLatin1Char('/')) || rideID.contains(QChar(0))
        || rideID == QLatin1String(".") || rideID == QLatin1String(".."))
        return false;
    return !checkpoint.ownerID || JWTClaims::isValidUserID(*checkpoint.ownerID);
}

} // namespace

std::optional<RideCheckpoint> AppModel::recoverLeftovers()
{
    const RideStore& store = m_services.store;
    const Instant now = m_services.clock.now();
    const std::optional<QString> userID = m_token ? JWTClaims::userID(*m_token) : std::nullopt;

    std::optional<RideCheckpoint> resumable;
    for (const RideCheckpoint& checkpoint : store.leftoverCheckpoints()) {
        if (!namesOnlyItsOwnFiles(checkpoint))
            continue;
        const QString& rideID = checkpoint.recorder.rideID();
        const bool fitExists = store.files().existingFIT(rideID, checkpoint.ownerID).has_value();
        if (!resumable && checkpoint.decision(now, userID, fitExists) == RideCheckpoint::Decision::offerResume) {
            resumable = checkpoint;
            continue;
        }
        if (store.files().isUploaded(rideID, checkpoint.ownerID)) {
            store.deleteCheckpoint(rideID);
            continue;
        }
        // Closed like a ride the rider ended, but neither shown nor kept as
        // today's last ride. Another rider's ride goes to that rider's folder
        // and waits for that rider's sign-in.
        fileOutcome(store.close(checkpoint.recorder, checkpoint.title, checkpoint.workoutID, checkpoint.ftp,
                                checkpoint.ownerID, checkpoint.catalogID, m_services.preferences, now));
    }
    return resumable;
}

void AppModel::fileOutcome(const RideOutcome& outcome)
{
    const RideStore& store = m_services.store;
    if (outcome.discarded) {
        store.deleteCheckpoint(outcome.rideID);
        return;
    }
    // Without its FIT file the ride is not uploaded; the checkpoint stays so
    // that a later start closes it again.
    if (outcome.saveError)
        return;
    if (!outcome.ownerID) {
        store.deleteCheckpoint(outcome.rideID);
        return;
    }
    // The checkpoint goes only once the upload list holding the job is saved.
    if (m_services.uploads.enqueue(outcome.rideID, *outcome.ownerID, outcome.extra))
        store.deleteCheckpoint(outcome.rideID);
}

QCoro::Task<> AppModel::startRide()
{
    if (m_session || m_starting)
        co_return;
    const std::optional<QString> ownerID = m_token ? JWTClaims::userID(*m_token) : std::nullopt;
    if (!ownerID) {
        setErrorText(text("Sign in to start a ride."));
        co_return;
    }
    // The ride is built from the choice and the thresholds of this moment: they
    // may change while the workout loads.
    QPointer<AppModel> self(this);
    const quint64 rider = m_rider;
    const std::optional<qint64> ftp = m_ftp;
    const std::optional<HRZones> zones = m_hrZones;
    const std::optional<PlannedSession> selected = m_selected;
    const std::optional<CatalogWorkout> pick = m_catalogPick;
    const RideChoice choice = chosenRide(m_isFreeRide, pick.has_value(), selected.has_value());
    setStarting(true);

    QString title = text("Free ride");
    std::optional<QString> workoutID;
    std::optional<QString> catalogID;
    Timeline timeline;
    if (choice == RideChoice::builtIn) {
        title = pick->name;
        catalogID = pick->id;
        timeline = pick->timeline(ftp);
    } else if (choice == RideChoice::planned) {
        auto fetch = client().workout(selected->id);
        const auto loaded = co_await fetch;
        if (!self)
            co_return;
        if (m_rider != rider) {
            // Signed out, or another rider signed in: this ride is nobody's now.
            setStarting(false);
            co_return;
        }
        std::optional<LoadedWorkout> workout;
        if (loaded) {
            workout = *loaded;
            if (m_selected && m_selected->id == selected->id)
                setWorkout(*loaded, selected->id);
        } else if (m_workout && m_workoutID == selected->id) {
            // Only the document fetched for this very session may stand in.
            workout = m_workout;
        }
        if (!workout) {
            setErrorText(text("Couldn't load this ride. Check your connection and try again."));
            setStarting(false);
            co_return;
        }
        title = workout->detail.name;
        workoutID = selected->id;
        timeline = Timeline::fromWorkout(workout->detail, ftp);
    }

    const QString rideID = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    RideRecorder recorder(rideID, m_services.clock.now(), std::move(timeline));
    begin(new RideSession(std::move(recorder), title, workoutID, ftp, *ownerID, catalogID, zones, rideServices(),
                          this));
    setStarting(false);
}

void AppModel::resume(RideCheckpoint checkpoint)
{
    if (m_session || m_starting)
        return;
    if (!checkpoint.ownerID || !m_token || JWTClaims::userID(*m_token) != checkpoint.ownerID)
        return;
    const std::optional<HRZones> zones =
        checkpoint.lthr && *checkpoint.lthr >= 1 ? HRZones::make(checkpoint.lthr) : m_hrZones;
    // The recorder keeps its state and elapsed time; its first tick follows the
    // wall clock, so the time the app was away becomes a gap.
    begin(new RideSession(std::move(checkpoint.recorder), checkpoint.title, checkpoint.workoutID, checkpoint.ftp,
                          *checkpoint.ownerID, checkpoint.catalogID, zones, rideServices(), this));
}

RideSession::Services AppModel::rideServices()
{
    return RideSession::Services{m_services.bluetooth, m_services.clock,       m_services.scheduler,
                                 m_services.store,     m_services.preferences, m_services.power,
                                 m_services.registrar};
}

void AppModel::begin(RideSession* session)
{
    setErrorText(std::nullopt);
    setSession(session);
    QPointer<AppModel> self(this);
    session->onFinished = [self](const RideOutcome& outcome) {
        if (self)
            self->rideFinished(outcome);
    };
    session->onView = [self](RideView view) {
        if (self && self->m_services.strip)
            self->m_services.strip->setView(view);
    };
    session->begin();
    setScreen(Screen::riding());
    if (StripController* strip = m_services.strip) {
        strip->onPresent = [self](RideView view) {
            if (self)
                self->present(view);
        };
        QPointer<RideSession> ride(session);
        strip->show(session, [ride] {
            if (!ride)
                return;
            ride->setRecorder(ride->recorder().end());
            ride->finish();
        });
    }
}

void AppModel::present(RideView view)
{
    if (!m_session)
        return;
    if (view == RideView::window)
        showWindow();
    else
        hideWindow();
}

void AppModel::endRide()
{
    if (!m_session)
        return;
    m_session->setRecorder(m_session->recorder().end());
    m_session->finish();
}

void AppModel::endLeftover(RideCheckpoint checkpoint)
{
    // The summary would take the place of a running ride.
    if (m_session || m_starting || !namesOnlyItsOwnFiles(checkpoint))
        return;
    rideFinished(m_services.store.close(checkpoint.recorder, checkpoint.title, checkpoint.workoutID, checkpoint.ftp,
                                        checkpoint.ownerID, checkpoint.catalogID, m_services.preferences,
                                        m_services.clock.now()));
}

void AppModel::rideFinished(const RideOutcome& outcome)
{
    if (m_services.strip)
        m_services.strip->close();
    // Called from inside the session's own finish(): it goes once that returns.
    if (RideSession* ended = m_session) {
        setSession(nullptr);
        ended->deleteLater();
    }
    fileOutcome(outcome);
    if (outcome.finished)
        keepForToday(*outcome.finished);
    setScreen(Screen::done(outcome));
    // The summary shows also when the ride ran in a strip.
    showWindow();
}

void AppModel::doneDismissed()
{
    leaveSummary(m_token ? Screen::today() : Screen::welcome());
}

void AppModel::leaveSummary(Screen to)
{
    setCatalogPick(std::nullopt);
    if (!m_session)
        changeScreen(std::move(to));
    loadPlan();
}

} // namespace veltrano
