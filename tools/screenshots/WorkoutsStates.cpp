// The workout browser's states: wide "This week" and "Ready-made" (also at the
// narrowest wide width), a search, a search without result, the plan error
// with Retry, the narrow layout with its bottom bar, a start under way there,
// and the narrow preview sheet. The app model runs on a network
// that answers from memory, so the states need no service.

#include "Screenshots.h"

#include "ModelWorld.h"

#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "platform/ManualClock.h"
#include "platform/SimCentral.h"
#include "screens/workouts/BrowserControls.h"
#include "screens/workouts/StartRideButton.h"
#include "screens/workouts/WorkoutDetailPane.h"
#include "screens/workouts/WorkoutsView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace veltrano::screenshots {

namespace {

// A finished reply holding a canned answer.
class CannedReply : public QNetworkReply {
public:
    // The status and body are fixed at construction. The reply is already finished when the caller
    // gets it; only the signals come later.
    CannedReply(const QNetworkRequest& request, int status, QByteArray body, QObject* parent)
        : QNetworkReply(parent)
        , m_body(std::move(body))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::CustomOperation);
        // A 404 or 500 shows only in this attribute. No error is set, so error() stays at NoError
        // and the caller has to judge by the status.
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setFinished(true);
        // The signals wait for the next turn of the event loop, because the caller can connect to
        // them only after createRequest has returned the reply. With this as the context, a reply
        // deleted before then emits nothing.
        QTimer::singleShot(0, this, [this] {
            emit metaDataChanged();
            emit readyRead();
            emit finished();
        });
    }
    void abort() override {}
    bool isSequential() const override { return true; }
    // The unread rest of the body plus whatever the base class has buffered. Leaving out the
    // base's share would under-report data that was read ahead.
    qint64 bytesAvailable() const override { return m_body.size() - m_at + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        // Hands out at most what is left. With a body of 100 bytes and max 64, the first call
        // copies 64, the second 36, and the third finds nothing.
        const qint64 n = std::min<qint64>(max, m_body.size() - m_at);
        // For a sequential device -1 means the end of the data, while 0 would mean that more may
        // come.
        if (n <= 0)
            return -1;
        std::memcpy(data, m_body.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }

private:
    QByteArray m_body;
    // Read position in m_body. It only moves forward, between 0 and the body's size.
    qint64 m_at = 0;
};

// A reply still on its way: a start waits on it.
class HeldReply : public QNetworkReply {
public:
    // Opened for reading but neither finished nor given a status, so whoever waits for finished()
    // keeps waiting until cancel() is called.
    HeldReply(const QNetworkRequest& request, QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Leaves the reply waiting; cancel() is what ends it.
    void abort() override {}

    // Ends the wait as a cancelled request, so whoever awaits it finishes too.
    void cancel()
    {
        // The error and the finished flag are set before the signals go out, so a slot that asks
        // for error() or isFinished() already sees the final state.
        setError(OperationCanceledError, QStringLiteral("Cancelled"));
        setFinished(true);
        emit errorOccurred(OperationCanceledError);
        emit finished();
    }

protected:
    // 0 rather than -1: nothing has arrived yet, but the data has not ended either.
    qint64 readData(char*, qint64) override { return 0; }
};

// Builds one timed step. The low and high percentages go out twice: unchanged as target_value_low
// and target_value_high, and as watts inside target. The division is on whole numbers and drops
// the fraction, so 95 to 100 percent becomes 237 to 250 W, and 50 to 55 becomes 125 to 137 W.
QJsonObject step(const char* type, int seconds, int low, int high)
{
    // Percent of the rider's 250 W, resolved by the service.
    const QJsonObject target{{"kind", "power"}, {"low", low * 250 / 100}, {"high", high * 250 / 100}};
    return {{"step_type", type},      {"duration_type", "time"}, {"duration_value", seconds},
            {"target_type", "power"}, {"target_value_low", low}, {"target_value_high", high},
            {"target", target}};
}

// Each id gets the same steps; only the id and the name differ. The length is 600 s of warm-up,
// three rounds of 480 + 240 s and 480 s of cool-down: 3240 s, or 54 minutes.
QJsonObject workoutDocument(const QString& id, const QString& name)
{
    const QJsonArray repeat{step("interval", 480, 95, 100), step("recovery", 240, 50, 55)};
    return {{"id", id},
            {"name", name},
            {"sport", "bike"},
            {"session_type", "threshold"},
            {"description", "Three blocks just under threshold with easy spinning between."},
            {"steps", QJsonArray{step("warmup", 600, 50, 65),
                                 QJsonObject{{"step_type", "repeat"}, {"duration_type", "repeat"}, {"repeat_count", 3}, {"steps", repeat}},
                                 step("cooldown", 480, 45, 55)}}};
}

// The service's answers, from memory.
class CannedNetwork : public QNetworkAccessManager {
public:
    // Read when the plan is requested, so it has to be set before the model signs in.
    bool planFails = false;
    // Affects only workout requests made after it is set; answers already given stay as they are.
    bool holdWorkouts = false;

    // Cancels the replies still held, so no start is left waiting on them.
    void releaseHeld()
    {
        // The list is emptied before the first cancel, since the signals cancel() emits may run
        // code that makes new requests and adds to m_held. Each pointer is checked in its turn,
        // because a reply may have been deleted by its receiver in the meantime.
        for (const QPointer<HeldReply>& reply : std::exchange(m_held, {}))
            if (reply)
                reply->cancel();
    }

protected:
    // Picks the answer from the URL's path alone; the operation and the sent body are ignored, so
    // any e-mail and password sign in. Replies are children of this manager and go with it at the
    // latest.
    QNetworkReply* createRequest(Operation, const QNetworkRequest& request, QIODevice*) override
    {
        const QString path = request.url().path();
        const auto json = [&](int status, const QJsonObject& body) {
            return new CannedReply(request, status, QJsonDocument(body).toJson(QJsonDocument::Compact), this);
        };
        if (path.endsWith(QLatin1String("/auth/login")))
            return json(200, {{"token", token()}});
        // The same 250 W that step() uses to turn percent into watts; change both together.
        if (path.endsWith(QLatin1String("/profile/thresholds")))
            return json(200, {{"ftp", 250}, {"lthr", 168}});
        if (path.endsWith(QLatin1String("/auth/me")))
            return json(200, {{"id", "rider"}, {"email", "rider@example.org"}, {"name", "Sam Rider"}});
        if (path.endsWith(QLatin1String("/plan-calendar"))) {
            if (planFails)
                return json(500, {{"message", "The plan could not be loaded."}});
            // The ids given here come back in the later requests for single workouts, where they
            // choose the name.
            const auto session = [](const char* id, const char* name, const char* day, const char* type, int minutes,
                                    int tss) {
                return QJsonObject{{"id", id},          {"name", name},         {"sport", "bike"},
                                   {"session_type", type}, {"scheduled_date", day}, {"status", "planned"},
                                   {"duration_minutes", minutes}, {"target_tss", tss}};
            };
            // The dates are fixed and do not follow the clock. If the context's clock is moved to
            // another week, these have to move with it.
            return json(200, {{"start", "2023-12-31"},
                              {"end", "2024-01-07"},
                              {"workouts", QJsonArray{session("s1", "Threshold blocks", "2024-01-01T06:00:00",
                                                              "threshold", 60, 72),
                                                      session("s2", "Endurance spin", "2024-01-03T06:00:00",
                                                              "endurance", 75, 55),
                                                      session("s3", "Sweet spot", "2024-01-05T06:00:00",
                                                              "sweet spot", 50, 62)}}});
        }
        // Tested after the plan's path, and by position rather than by ending, because the id
        // follows the match.
        if (const qsizetype at = path.indexOf(QLatin1String("/workouts/")); at >= 0) {
            // The reply is remembered through a QPointer, which turns null if the receiver deletes
            // it before releaseHeld() runs.
            if (holdWorkouts)
                return m_held.emplace_back(new HeldReply(request, this));
            // "/workouts/" is 10 characters long, so a path ending in "/workouts/s2" gives "s2".
            const QString id = path.mid(at + 10);
            // These names repeat those of the plan's sessions. An id other than s1 and s2 is
            // called "Sweet spot".
            const QString name = id == QLatin1String("s1")   ? QStringLiteral("Threshold blocks")
                                 : id == QLatin1String("s2") ? QStringLiteral("Endurance spin")
                                                             : QStringLiteral("Sweet spot");
            return json(200, workoutDocument(id, name));
        }
        // A path without a canned answer is refused at once, so a new request in the app does not
        // leave a state waiting.
        return json(404, {{"message", "Not found."}});
    }

    // A token in JWT form: header, claims and signature, each in URL-safe base64 without padding,
    // joined by dots. The signature is plain text, so the token suits a reader that takes the
    // claims without verifying them.
    static QString token()
    {
        const auto encode = [](const QByteArray& b) {
            return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        };
        return encode(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.')
            + encode(R"({"user_id":"rider","exp":4102444800})") + QLatin1Char('.') + encode("signature");
    }

    std::vector<QPointer<HeldReply>> m_held;
};

// The app model signed in on the canned network, its plan loaded.
struct World : test::ModelWorld {
    // Returns once sign-in has settled, with the model on the screen for choosing a ride. The
    // order counts: planFails is set before any request, and the screen is chosen only after the
    // token is there.
    World(const Context& context, bool planFails)
        : ModelWorld(context.clock.now())
    {
        canned.planFails = planFails;
        // The model gets the same client factory as the browser, so the requests of both end at
        // canned.
        start([] { return std::make_unique<SimCentral>(); }, nullptr, options().makeClient);
        model->signIn(QStringLiteral("rider@example.org"), QStringLiteral("secret"));
        settle([this] { return model->token() && !model->busy(); });
        model->setScreen(Screen::chooseRide());
    }
    // The model goes before the network it asks.
    ~World() { stop(); }

    // Runs the event loop until done() holds, for about 3 seconds at most. It does not report a
    // timeout; the caller goes on with whatever state was reached.
    static void settle(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more round, so events queued by the last change are handled before the caller
        // continues.
        QApplication::processEvents();
    }

    WorkoutsView::Options options()
    {
        WorkoutsView::Options o;
        // The factory keeps this and the address of canned, so the world must neither move nor end
        // while a client made here is in use. Shot therefore holds it by unique_ptr.
        o.makeClient = [this](std::optional<QString> token) { return APIClient(std::move(token), &canned); };
        return o;
    }

    // Members are destroyed before the base class, so without the stop() in the destructor the
    // model would outlive this network.
    CannedNetwork canned;
};

// The rendered widget: the browser (or its sheet) on its world.
class Shot : public QWidget {
public:
    Shot(const Context& context, QSize size, bool planFails = false)
        : world(std::make_unique<World>(context, planFails))
    {
        // Comes before the view is made, which takes its geometry from rect().
        setFixedSize(size);
        view = new WorkoutsView(*world->model, world->clock, world->options(), this);
        view->setGeometry(rect());
        // The plan has three sessions, and the wait ends when the details of all three are in.
        // With a failing plan they never come, so the error text ends the wait instead of the time
        // limit.
        World::settle([this] { return view->state().details.size() >= 3 || world->model->errorText(); });
    }
    ~Shot() override
    {
        // Both are deleted by hand because ~QWidget would delete its children only after the
        // member world is gone, while they still refer to its model and clock. A sheet that was
        // never made is null, which delete accepts.
        delete view;
        delete sheet;
        // A start still waiting on the network ends before its world goes.
        world->canned.releaseHeld();
        World::settle([this] { return !world->model->starting(); });
    }

    // The preview sheet of the current pick, standing alone at its fixed size.
    void showSheet()
    {
        // Hidden, not deleted: the pick is still read from it below. The sheet itself needs no
        // show() as long as this runs before the shot is shown, since children then appear with
        // their parent.
        view->hide();
        // Replaces the size given to the constructor, so the picture takes the sheet's size. The
        // sheet's geometry below relies on it.
        setFixedSize(int(WorkoutBrowser::previewWidth), int(WorkoutBrowser::previewHeight));
        sheet = new QWidget(this);
        sheet->setGeometry(rect());
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(0, 14, 0, 0);
        auto* pane = new WorkoutDetailPane(*world->model, world->clock, true);
        pane->setPick(view->pick());
        // Adding the pane to the layout makes it a child of sheet, so it is deleted along with it.
        column->addWidget(pane);
    }

    std::unique_ptr<World> world;
    WorkoutsView* view = nullptr;
    QWidget* sheet = nullptr;

protected:
    // The image is transparent before rendering, so without this fill the areas the children leave
    // unpainted would stay see-through in the file.
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), QColor(0x1c, 0x1c, 0x1e));
    }
};

constexpr QSize kWide{760, 620};
constexpr QSize kNarrow{480, 620};

} // namespace

// Only registers builders; nothing is created until a state's build is called. Each builder makes
// its own Shot with its own world, so a tab, filter or held request in one state cannot reach
// another.
void addWorkoutsStates(States& states, const Context& context)
{
    states.push_back({QStringLiteral("workouts-week"), [context] {
                          auto shot = std::make_unique<Shot>(context, kWide);
                          return std::unique_ptr<QWidget>(std::move(shot));
                      }});
    // The narrowest wide layout: the pane's statistics stand two to a row.
    states.push_back({QStringLiteral("workouts-ready-640"), [context] {
                          auto shot = std::make_unique<Shot>(context, QSize(640, 620));
                          shot->view->chooseTab(WorkoutBrowser::Tab::ready);
                          return std::unique_ptr<QWidget>(std::move(shot));
                      }});
    states.push_back({QStringLiteral("workouts-ready"), [context] {
                          auto shot = std::make_unique<Shot>(context, kWide);
                          shot->view->chooseTab(WorkoutBrowser::Tab::ready);
                          return std::unique_ptr<QWidget>(std::move(shot));
                      }});
    states.push_back({QStringLiteral("workouts-search-vo2"), [context] {
                          auto shot = std::make_unique<Shot>(context, kWide);
                          shot->view->chooseTab(WorkoutBrowser::Tab::ready);
                          shot->view->editQuery(QStringLiteral("vo2"));
                          return std::unique_ptr<QWidget>(std::move(shot));
                      }});
    states.push_back({QStringLiteral("workouts-no-result"), [context] {
                          auto shot = std::make_unique<Shot>(context, kWide);
                          shot->view->chooseTab(WorkoutBrowser::Tab::ready);
                          // The kind and the length apply together, and it is their combination
                          // that leaves the list empty.
                          shot->view->chooseKind(WorkoutKind::threshold);
                          shot->view->chooseLength(45);
                          return std::unique_ptr<QWidget>(std::move(shot));
                      }});
    states.push_back({QStringLiteral("workouts-plan-error"), [context] {
                          // The last argument makes the plan request answer with status 500.
                          auto shot = std::make_unique<Shot>(context, kWide, true);
                          return std::unique_ptr<QWidget>(std::move(shot));
                      }});
    states.push_back({QStringLiteral("workouts-narrow"), [context] {
                          auto shot = std::make_unique<Shot>(context, kNarrow);
                          return std::unique_ptr<QWidget>(std::move(shot));
                      }});
    // A start under way: the Start ride button turns its spinner.
    states.push_back({QStringLiteral("workouts-narrow-starting"), [context] {
                          auto shot = std::make_unique<Shot>(context, kNarrow);
                          // Set only after the constructor has loaded the details. Set earlier, it
                          // would hold those requests too, and the constructor would wait out its
                          // full time limit.
                          shot->world->canned.holdWorkouts = true;
                          shot->view->bottomBar()->startButton()->click();
                          // Waits until the model reports the start. The held reply then keeps it
                          // in that state while the picture is taken, until the Shot's destructor
                          // releases it.
                          World::settle([&] { return shot->world->model->starting(); });
                          return std::unique_ptr<QWidget>(std::move(shot));
                      }});
    states.push_back({QStringLiteral("workouts-narrow-preview"), [context] {
                          auto shot = std::make_unique<Shot>(context, kNarrow);
                          shot->showSheet();
                          return std::unique_ptr<QWidget>(std::move(shot));
                      }});
}

} // namespace veltrano::screenshots
