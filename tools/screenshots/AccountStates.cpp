// The account screens' states: welcome (plain, with the deleted-account banner,
// with an error), sign-in (empty, after a refused password, while signing in),
// settings (both devices with a stale battery; while a plan load runs), resume,
// and Bluetooth blocked (off, unsupported).
//
// Each state runs a real app model against a small answering service on the
// loopback address, with simulated Bluetooth devices and a clock of its own.

#include "Screenshots.h"

#include "ModelWorld.h"

#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "platform/ManualClock.h"
#include "platform/SimCentral.h"
#include "ride/RideRecorder.h"
#include "screens/account/BluetoothBlockedView.h"
#include "screens/account/ResumeView.h"
#include "screens/account/SettingsView.h"
#include "screens/account/SignInView.h"
#include "screens/account/WelcomeView.h"
#include "shell/Look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace veltrano::screenshots {

namespace {

// The same id goes into the token's claims, the auth/me answer and the resume checkpoint, so the
// three agree on who is riding.
const QString kRider = QStringLiteral("river-1");

// Builds the usual three dot-separated token parts: header, claims and signature. The last part is
// only an encoded word, not a computed signature, so the token serves readers that don't verify
// it.
QString riderToken()
{
    // Tokens use the URL alphabet without "=" padding. The encoded bytes are plain ASCII, so
    // fromLatin1 loses nothing.
    const auto encode = [](const QByteArray& bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    // "exp" counts seconds since the epoch. 4102444800 is above the signed 32-bit maximum of
    // 2147483647, hence the explicit qint64.
    const QByteArray claims = QJsonDocument(QJsonObject{{"user_id", kRider}, {"exp", qint64(4102444800)}})
                                  .toJson(QJsonDocument::Compact);
    return encode(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.') + encode(claims) + QLatin1Char('.')
           + encode("screenshot");
}

// Answers the few calls the account screens make; a path marked held is
// never answered, so the model stays busy.
class Answerer : public QTcpServer {
public:
    // The mode matters only for auth/login: refuse answers 401 at once, hold leaves the request
    // open. It is read when a request arrives, so it must be set before the sign-in button is
    // clicked.
    enum class Login { refuse, hold };
    Login login = Login::refuse;
    bool holdPlan = false;

    // No port is given, so the system picks a free one. base() can name it only after this call.
    Answerer() { listen(QHostAddress::LocalHost); }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1/api/v1/").arg(serverPort()); }

protected:
    // Taking the descriptor here bypasses the server's queue of pending connections, so
    // nextPendingConnection() plays no part. Each socket is a child of the server and is freed
    // with it at the latest.
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        // One buffer per connection, kept alive by the lambda that captures it, because a request
        // may arrive in several pieces.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Splitting at '\n' leaves a '\r' on the lines. It does no harm: the length is trimmed
            // below, and only the first two words of the request line are used.
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            qsizetype length = 0;
            // Header names are case-insensitive, so the line is lowered before comparing; 15 is
            // the length of "content-length:". Without such a header the length stays 0 and the
            // blank line ends the request.
            for (const QByteArray& line : lines)
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            // The body is never looked at, but the answer waits for all of it. With the blank line
            // at offset 120 and a length of 50, nothing is answered before 174 bytes are in.
            if (buffer->size() < end + 4 + length)
                return;
            const QList<QByteArray> request = lines.value(0).split(' ');
            // value() gives an empty array for a missing word, so a malformed request line ends in
            // the 404 branch rather than reading out of range.
            answer(socket, request.value(0), QUrl(QString::fromLatin1(request.value(1))));
            buffer->clear();
        });
    }

private:
    void answer(QTcpSocket* socket, const QByteArray& method, const QUrl& url)
    {
        // The text after the prefix, without the query: "/api/v1/auth/me" becomes "auth/me".
        // Whatever matches no branch below keeps the 404 and an empty object.
        const QString path = url.path().section(QStringLiteral("/api/v1/"), 1);
        int status = 404;
        QJsonObject body;
        if (method == "POST" && path == QLatin1String("auth/login")) {
            // Returning without writing leaves the connection open, so the client goes on waiting
            // for its answer.
            if (login == Login::hold)
                return;
            status = 401;
            body = {{"error", "invalid_credentials"}};
        } else if (method == "POST" && path == QLatin1String("auth/refresh")) {
            status = 200;
            body = {{"token", riderToken()}};
        } else if (method == "GET" && path == QLatin1String("auth/me")) {
            status = 200;
            body = {{"id", kRider}, {"email", "river.stone@example.org"}, {"name", "River Stone"}};
        } else if (method == "GET" && path == QLatin1String("profile/thresholds")) {
            status = 200;
            body = {{"ftp", 250}, {"lthr", 165}};
        } else if (method == "GET" && path == QLatin1String("plan-calendar")) {
            if (holdPlan)
                return;
            const QUrlQuery query(url);
            status = 200;
            // The requested range is echoed back with no workouts, so the answer fits whichever
            // dates the model asks for.
            body = {{"start", query.queryItemValue(QStringLiteral("start"))},
                    {"end", query.queryItemValue(QStringLiteral("end"))},
                    {"workouts", QJsonArray()}};
        }
        const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
        // The length counts the encoded bytes of the body. Clients go by the status number, so the
        // reason phrase can be a bare X.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n"
                      "Content-Length: " + QByteArray::number(json.size()) + "\r\nConnection: close\r\n\r\n" + json);
        // Pending data is still written before the socket closes, so the answer is not cut short.
        socket->disconnectFromHost();
    }
};

// One app model with everything it works with, for one state.
struct World : test::ModelWorld {
    explicit World(Bluetooth::CentralFactory makeCentral = [] { return std::make_unique<SimCentral>(); })
        : ModelWorld(725846400.0) // 2024-01-01T00:00:00Z
    {
        // Set before start(), so that whatever start() builds can already find the address. The
        // variable belongs to the whole process: with two worlds alive, the later one's address
        // counts, and the first to go clears it for both.
        qputenv("ZORV_API_BASE", answerer.base().toUtf8());
        preferences.setValue(AppModel::refreshedAtKey, QDateTime::currentDateTimeUtc());
        start(std::move(makeCentral));
    }
    // The model side stops and Bluetooth goes while the answering service and the base's members
    // still exist; members are destroyed only after this body.
    ~World()
    {
        stop();
        bluetooth.reset();
        qunsetenv("ZORV_API_BASE");
    }

    // Runs the event loop until `done` holds (at most two seconds).
    static void until(const std::function<bool()>& done)
    {
        // Service and model share this thread, so requests are answered only while events are
        // processed here. The limit is real time, not the world's clock, and running out is not
        // reported: the caller simply goes on with the state reached.
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    void launch(bool signedIn)
    {
        // Saved before launch(), which starts from what the token store holds.
        if (signedIn)
            tokens.save(riderToken());
        model->launch();
        until([&] { return model->screen() != Screen::loading(); });
    }

    Answerer answerer;
};

// A screen on the window's background, holding the world it shows.
class Shot : public QWidget {
public:
    Shot(std::unique_ptr<World> world, QSize size)
        : m_world(std::move(world))
    {
        setFixedSize(size);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
    }
    // The view refers to the world's model, so it must go first. Left to QWidget's destructor, it
    // would be deleted only after m_world was gone. The QPointer is null if the view has already
    // been destroyed, and deleting null does nothing.
    ~Shot() override
    {
        delete m_view;
        m_world.reset();
    }
    World& world() { return *m_world; }
    template <typename View>
    View* set(View* view)
    {
        // Adding to the layout makes the view a child of this widget. The concrete type is
        // returned so that callers can reach the view's own fields and buttons.
        m_view = view;
        m_layout->addWidget(view);
        return view;
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Look::color(Theme::Color::background)); }

private:
    std::unique_ptr<World> m_world;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_view;
};

const QSize kScreen(520, 760);

// `prepare` runs between launch and the making of the view, so the view is built on a model
// already in the wanted state.
std::unique_ptr<QWidget> welcome(const std::function<void(World&)>& prepare)
{
    auto shot = std::make_unique<Shot>(std::make_unique<World>(), kScreen);
    World& w = shot->world();
    w.launch(false);
    prepare(w);
    shot->set(new WelcomeView(*w.model));
    return shot;
}

std::unique_ptr<QWidget> signIn(Answerer::Login login, bool send)
{
    auto shot = std::make_unique<Shot>(std::make_unique<World>(), kScreen);
    World& w = shot->world();
    w.answerer.login = login;
    w.launch(false);
    w.model->setScreen(Screen::signIn());
    auto* view = shot->set(new SignInView(*w.model));
    if (send) {
        view->email()->setText(QStringLiteral("river.stone@example.org"));
        view->password()->setText(QStringLiteral("not-the-password"));
        view->signInButton()->click();
        // A held login never yields an error, so that case waits for busy instead; a refused one
        // waits until the error text is there.
        World::until([&] { return login == Answerer::Login::hold ? w.model->busy() : w.model->errorText().has_value(); });
    }
    return shot;
}

std::unique_ptr<QWidget> settings(bool busy)
{
    // Static, so the captureless factories below can use both ids.
    static const QString meter = QStringLiteral("5E:00:00:00:00:07");
    static const QString strap = QStringLiteral("5E:00:00:00:00:08");
    auto shot = std::make_unique<Shot>(std::make_unique<World>([] {
        auto central = std::make_unique<SimCentral>();
        central->addDevice(SimDevice::powerMeter(meter, QStringLiteral("Stages Power L")));
        central->addDevice(SimDevice::heartRateStrap(strap, QStringLiteral("Polar H10")));
        return central;
    }), QSize(620, 760));
    World& w = shot->world();
    // Each entry is an id and a name. The ids equal those of the simulated devices, which is how
    // the remembered devices can be found.
    w.preferences.setValue(Bluetooth::trainerKey, QStringList{meter, QStringLiteral("Stages Power L")});
    w.preferences.setValue(Bluetooth::strapKey, QStringList{strap, QStringLiteral("Polar H10")});
    // Started again so that it reads the remembered devices.
    w.start([] {
        auto central = std::make_unique<SimCentral>();
        central->addDevice(SimDevice::powerMeter(meter, QStringLiteral("Stages Power L")));
        central->addDevice(SimDevice::heartRateStrap(strap, QStringLiteral("Polar H10")));
        return central;
    });
    // Must be set before launch, or the plan request could be answered before the hold applies.
    w.answerer.holdPlan = busy;
    w.launch(true);
    // Both battery levels must be in before the clock moves on. The busy picture then needs a
    // running load; the other needs the FTP loaded and nothing running.
    World::until([&] {
        const Bluetooth& b = *w.bluetooth;
        return b.batteryDisplay(BatterySlot::trainer, w.clock.now()) && b.batteryDisplay(BatterySlot::strap, w.clock.now())
               && (busy ? w.model->busy() : w.model->ftp() && !w.model->busy());
    });
    w.model->openSettings(SettingsFocus::top);
    World::until([&] { return w.model->profile().has_value(); });
    // The power meter's level was read 40 minutes ago.
    w.clock.setNow(w.clock.now() + 40 * 60);
    // Built after the clock moved, so the battery readings taken during the wait are already 40 *
    // 60 = 2400 seconds old for the view.
    shot->set(new SettingsView(*w.model, w.clock));
    return shot;
}

std::unique_ptr<QWidget> resume()
{
    auto shot = std::make_unique<Shot>(std::make_unique<World>(), QSize(520, 480));
    World& w = shot->world();
    w.launch(true);
    RideRecorder::Fields fields;
    fields.rideID = QStringLiteral("left-1");
    // The times fit together: 3000 - 200 = 2800 seconds lie between the start and the time given
    // to the checkpoint, enough for the 2525 seconds (42:05) ridden.
    fields.startDate = w.clock.now() - 3000;
    fields.state = RideState::paused(PauseReason::manual);
    fields.elapsed = 2525;
    fields.movingSeconds = 2525;
    const RideCheckpoint checkpoint{RideRecorder(fields), w.clock.now() - 200, QStringLiteral("Sweet Spot 3x12"),
                                    std::nullopt, 250, kRider, std::nullopt, std::nullopt};
    shot->set(new ResumeView(*w.model, checkpoint, w.clock));
    return shot;
}

std::unique_ptr<QWidget> blocked(BleRadioState radio)
{
    auto shot = std::make_unique<Shot>(std::make_unique<World>([radio] { return std::make_unique<SimCentral>(radio); }),
                                       QSize(520, 440));
    World& w = shot->world();
    // The radio's state is not known at once, and a view built earlier would show the unknown
    // case. The model is not launched, since this view takes only Bluetooth.
    World::until([&] { return w.bluetooth->availability() != BluetoothAvailability::unknown; });
    shot->set(new BluetoothBlockedView(*w.bluetooth));
    return shot;
}

} // namespace

// The shared context goes unused because each state builds a world with its own clock. Registering
// runs nothing; a world starts only when its state's function is called.
void addAccountStates(States& states, const Context&)
{
    states.push_back({QStringLiteral("welcome"), [] { return welcome([](World&) {}); }});
    states.push_back({QStringLiteral("welcome-banner"),
                      [] { return welcome([](World& w) { w.model->setAccountDeletedNotice(true); }); }});
    states.push_back({QStringLiteral("welcome-error"), [] {
                          return welcome([](World& w) {
                              w.model->signInWithGoogle();
                              // The error text comes from a real sign-in attempt on this model, so
                              // the picture has to wait for it to fail.
                              World::until([&] { return w.model->errorText().has_value(); });
                          });
                      }});
    states.push_back({QStringLiteral("signin-empty"), [] { return signIn(Answerer::Login::refuse, false); }});
    states.push_back({QStringLiteral("signin-error"), [] { return signIn(Answerer::Login::refuse, true); }});
    states.push_back({QStringLiteral("signin-busy"), [] { return signIn(Answerer::Login::hold, true); }});
    states.push_back({QStringLiteral("settings-devices"), [] { return settings(false); }});
    states.push_back({QStringLiteral("settings-busy"), [] { return settings(true); }});
    states.push_back({QStringLiteral("resume"), resume});
    states.push_back({QStringLiteral("bluetooth-off"), [] { return blocked(BleRadioState::poweredOff); }});
    states.push_back(
        {QStringLiteral("bluetooth-unsupported"), [] { return blocked(BleRadioState::unsupported); }});
}

} // namespace veltrano::screenshots
