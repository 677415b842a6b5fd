// The Today and Devices screens: each ride card, the devices card with a
// low-battery nudge, and the Devices screen scanning, connected and empty. The
// app model runs on stand-ins (a simulated central, the manual clock, no
// service); the ride choice of a Today state is shown through TodayView::render.

#include "Screenshots.h"

#include "ModelWorld.h"

#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "platform/ManualClock.h"
#include "platform/SimCentral.h"
#include "service/APIError.h"
#include "screens/devices/DevicesView.h"
#include "screens/today/TodayView.h"
#include "shell/Look.h"
#include "workout/ProfileBar.h"
#include "workout/Timeline.h"

#include <QBluetoothUuid>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace veltrano::screenshots {

namespace {

// The same identifiers go into the preferences and onto the simulated devices; they must match for
// a remembered device to be found again. The devices merely seen around use other ones.
const QString kTrainer = QStringLiteral("5E:00:00:00:00:01");
const QString kStrap = QStringLiteral("5E:00:00:00:00:02");
constexpr int kWidth = 760;

// Works on its own copy and swaps the standard Bluetooth battery service for one with the given
// percentage. A device without that service comes back unchanged.
SimDevice withBattery(SimDevice device, int percent)
{
    for (SimService& service : device.services)
        if (service.uuid == QBluetoothUuid(quint16(0x180F)))
            service = SimDevice::batteryService(percent, true);
    return device;
}

// An app model on stand-ins, with the devices the state asks for.
struct World : test::ModelWorld {
    // The states below fill the first four fields by position, as in {true, 80, 90, {}}, so a new
    // field belongs after them. The defaults describe a world with no devices. The battery levels
    // are used only when the devices are remembered.
    struct Devices {
        bool remembered = false; // trainer and strap remembered and connected
        int trainerBattery = 80;
        int strapBattery = 90;
        QList<SimDevice> around; // seen while scanning, not remembered
        QString trainerName = QStringLiteral("Kickr Core 4F2A");
        QString strapName = QStringLiteral("HRM-Pro 81C3");
        bool powerMeter = false; // the trainer is a power meter, without ERG
    };

    World(const Context& context, const Devices& devices)
        : ModelWorld(context.clock.now())
    {
        // The remembered devices are written before start(), so the model finds them in its
        // preferences when it comes up. Each entry is the identifier followed by the name.
        if (devices.remembered) {
            preferences.setValue(Bluetooth::trainerKey, QStringList{kTrainer, devices.trainerName});
            preferences.setValue(Bluetooth::strapKey, QStringList{kStrap, devices.strapName});
        }
        start([this, devices] {
            auto central = std::make_unique<SimCentral>();
            // The caller receives ownership of the central, so a plain pointer is kept for
            // settle() to drive it later.
            sim = central.get();
            if (devices.remembered) {
                // A power meter takes the trainer's place under the same identifier and preference
                // key, so the rest of the setup stays the same.
                const SimDevice trainer = devices.powerMeter ? SimDevice::powerMeter(kTrainer, devices.trainerName)
                                                             : SimDevice::trainer(kTrainer, devices.trainerName);
                central->addDevice(withBattery(trainer, devices.trainerBattery));
                central->addDevice(withBattery(SimDevice::heartRateStrap(kStrap, devices.strapName),
                                               devices.strapBattery));
            }
            // These are added whether or not anything is remembered, so a state can show connected
            // devices and strangers together.
            for (const SimDevice& device : devices.around)
                central->addDevice(device);
            return central;
        });
        settle();
    }

    // Lets the simulated devices answer: connections, services, batteries.
    void settle()
    {
        // One answer can lead to the next request, so the simulation and the event loop take turns
        // for four rounds. A longer chain of requests would need more rounds.
        for (int i = 0; i < 4; ++i) {
            if (sim)
                sim->settle();
            QCoreApplication::processEvents();
        }
    }

    // Not owned. It stays null until the factory given to start() has run, which is why settle()
    // checks it.
    SimCentral* sim = nullptr;
};

// The window's content: the screen on the opaque background, 760 wide and as
// high as it needs; it keeps its world alive.
class Window : public QWidget {
public:
    Window(std::unique_ptr<World> world, const std::function<QWidget*(World&)>& makeScreen)
        : m_world(std::move(world))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 14, 0, 0);
        // The screen is made from m_world because the parameter has already been moved from. It
        // comes without a parent, and the layout makes it a child of this window.
        layout->addWidget(makeScreen(*m_world));
        setFixedWidth(kWidth);
        // Wrapped text makes the height depend on the width, so the layout is asked for its height
        // at exactly kWidth. Its plain size hint serves when nothing in it wraps. Both totals
        // include the 14-point top margin.
        setFixedHeight(layout->hasHeightForWidth() ? layout->totalHeightForWidth(kWidth)
                                                   : layout->totalSizeHint().height());
    }

    // The screen goes before the model it reads.
    ~Window() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Look::color(Theme::Color::background)); }

private:
    // Members are destroyed before the QWidget base deletes its children, so without the
    // destructor above the screen would outlive this world.
    std::unique_ptr<World> m_world;
};

// Targets in watts, as the service resolves them.
WorkoutStep step(const QString& type, double seconds, double low, double high)
{
    // Low and high are passed on in the order given, so a falling step can start above its end:
    // the cool-down goes from 150 to 100.
    WorkoutStep s;
    s.stepType = type;
    s.durationType = QStringLiteral("time");
    s.durationValue = seconds;
    s.target = ResolvedTarget{QStringLiteral("power"), low, high};
    return s;
}

// Builds the detail and the session by hand so that they agree: the same id and name, and 3900 s
// against 65 minutes. Other states start from this one and change a few fields.
TodayState plannedState()
{
    WorkoutDetail detail;
    detail.id = QStringLiteral("s1");
    detail.name = QStringLiteral("Over-unders 4 \u00D7 8");
    detail.sport = QStringLiteral("bike");
    detail.sessionType = QStringLiteral("threshold");
    detail.description = QStringLiteral("Adjusted for a short night: the last interval is shorter. Stay seated on "
                                        "the overs and keep your cadence above 90.");
    detail.estimatedDurationSeconds = 3900;
    WorkoutStep repeat;
    // A repeat has no duration or target of its own, just a count and the steps inside. One round
    // here lasts 120 + 240 + 120 = 480 s, so four take 1920 s.
    repeat.stepType = QStringLiteral("repeat");
    repeat.repeatCount = 4;
    // Against the FTP of 250, the overs at 263 W are about 105 percent and the unders at 230 W are
    // 92 percent.
    repeat.steps = std::vector{step("interval", 120, 263, 263), step("interval", 240, 230, 230),
                               step("recovery", 120, 125, 138)};
    detail.structure = std::vector{step("warmup", 600, 125, 175), repeat, step("active", 300, 188, 188),
                                   step("cooldown", 600, 150, 100)};
    PlannedSession session;
    session.id = detail.id;
    session.name = detail.name;
    session.sport = QStringLiteral("bike");
    session.sessionType = QStringLiteral("Threshold");
    session.status = QStringLiteral("planned");
    session.durationMinutes = 65;

    TodayState state;
    state.card = TodayCard::planned;
    state.workout = LoadedWorkout{detail, true};
    state.session = session;
    state.ftp = 250;
    state.canStart = true;
    return state;
}

// The figures are fixed, not computed from a recorded ride, so they must be kept consistent by
// hand. The flag switches the title, the interval counts and the bars; the averages are shared.
FinishedRide finishedRide(bool intervals)
{
    FinishedRide ride;
    ride.rideID = QStringLiteral("r1");
    ride.title = intervals ? QStringLiteral("Over-unders 4 \u00D7 8") : QStringLiteral("Endurance 60");
    ride.ftp = 250;
    ride.stats.movingSeconds = 3900;
    ride.stats.summary.avgPower = 201;
    ride.stats.summary.normalizedPower = 228;
    ride.stats.summary.avgHeartRate = 148;
    ride.stats.summary.avgCadence = 89;
    // Matches the average power over the moving time: 201 W for 3900 s is 783,900 J, rounded up
    // here.
    ride.stats.summary.workJ = 784000;
    ride.stats.intervalsOnTarget = intervals ? 3 : 0;
    ride.stats.intervalsTotal = intervals ? 4 : 0;
    if (intervals) {
        // Each pair is seconds and watts. The last over and under, at 241 and 220 W, fall well
        // below those of the first three rounds, in keeping with three of four intervals on
        // target.
        ride.bars = {{600, 150}, {120, 262}, {240, 231}, {120, 130}, {120, 265}, {240, 228}, {120, 128},
                     {120, 259}, {240, 233}, {120, 131}, {120, 241}, {240, 220}, {120, 126}, {600, 140}};
    } else {
        ride.bars = {{600, 160}, {2400, 190}, {600, 150}};
    }
    return ride;
}

void addToday(States& states, const Context& context, const QString& name, TodayState state,
              const World::Devices& devices = {true, 80, 90, {}})
{
    // The state and devices are captured as copies, so a caller may go on changing its own. Each
    // call builds a new world, and no state sees what another did to its model.
    states.push_back({name, [context, state, devices] {
                          // Capturing by reference is enough here, because the Window calls this
                          // function inside its constructor and does not keep it.
                          return std::make_unique<Window>(std::make_unique<World>(context, devices), [&](World& world) {
                              auto* view = new TodayView(*world.model, world.clock);
                              // Rendering the given state directly picks the card, without the
                              // model having to load a workout or finish a ride.
                              view->render(state);
                              return view;
                          });
                      }});
}

void addDevices(States& states, const Context& context, const QString& name, const World::Devices& devices,
                double waitSeconds)
{
    states.push_back({name, [context, devices, waitSeconds] {
                          return std::make_unique<Window>(std::make_unique<World>(context, devices), [&](World& world) {
                              auto* view = new DevicesView(*world.model, world.clock);
                              // The view exists before the screen is opened on the model, so it is
                              // there for the changes that follow. Settling first lets the devices
                              // answer, then the scheduler moves on without real waiting, and the
                              // second settling delivers what its timers set off.
                              world.model->openDevices();
                              world.settle();
                              world.scheduler.advance(waitSeconds);
                              world.settle();
                              return view;
                          });
                      }});
}

} // namespace

void addTodayStates(States& states, const Context& context)
{
    addToday(states, context, QStringLiteral("today-planned"), plannedState());

    TodayState builtIn;
    builtIn.card = TodayCard::readyMade;
    // Takes the third built-in workout, so the catalog must hold at least three.
    builtIn.catalog = WorkoutCatalog::all().at(2);
    builtIn.ftp = 250;
    builtIn.canStart = true;
    addToday(states, context, QStringLiteral("today-builtin"), builtIn);

    TodayState free;
    free.card = TodayCard::freeRide;
    free.ftp = 250;
    free.canStart = true;
    addToday(states, context, QStringLiteral("today-free"), free);

    TodayState finished;
    finished.card = TodayCard::finished;
    finished.finished = finishedRide(true);
    finished.ftp = 250;
    addToday(states, context, QStringLiteral("today-finished-intervals"), finished);
    // The first finished state already has its own copy, so reusing the variable does not alter
    // it.
    finished.finished = finishedRide(false);
    addToday(states, context, QStringLiteral("today-finished-profile"), finished);

    // The card is left at its default and no devices are remembered, so the error text is the one
    // thing set.
    TodayState empty;
    empty.errorText = QStringLiteral("Can't reach Corvanta. Check your internet connection.");
    addToday(states, context, QStringLiteral("today-empty"), empty, World::Devices{});

    // The service's terms message wraps inside the window.
    TodayState terms = plannedState();
    // Taken from the error itself, so the picture follows the wording in use.
    terms.errorText = APIError::needsTerms().message();
    addToday(states, context, QStringLiteral("today-long-error"), terms);

    // Names and details too long for their tiles end in an ellipsis.
    World::Devices longNames{true, 80, 90, {}};
    longNames.trainerName = QStringLiteral("Assioma DUO Shi Left and Right Pedals 0D4E");
    longNames.strapName = QStringLiteral("Polar Verity Sense Optical Armband 7C21A0");
    longNames.powerMeter = true;
    addToday(states, context, QStringLiteral("today-long-devices"), plannedState(), longNames);

    // A start in progress cannot be started again, so canStart goes off with it. The batteries at
    // 8 and 9 percent are there for the nudge.
    TodayState starting = plannedState();
    starting.starting = true;
    starting.canStart = false;
    addToday(states, context, QStringLiteral("today-nudge"), starting, World::Devices{true, 8, 9, {}});

    SimDevice neighbour = SimDevice::trainer(QStringLiteral("5E:00:00:00:00:07"), QStringLiteral("Wahoo KICKR 7B21"));
    // The three signal strengths differ clearly, and the list is not in their order: -78 is the
    // weakest and comes first, -55 the strongest.
    neighbour.rssi = -78;
    SimDevice strap = SimDevice::heartRateStrap(QStringLiteral("5E:00:00:00:00:08"), QStringLiteral("TICKR 0D4E"));
    strap.rssi = -55;
    SimDevice meter = SimDevice::powerMeter(QStringLiteral("5E:00:00:00:00:09"), QStringLiteral("Assioma DUO"));
    meter.rssi = -64;
    addDevices(states, context, QStringLiteral("devices-scanning"), World::Devices{false, 80, 90, {neighbour, strap, meter}},
               1);
    addDevices(states, context, QStringLiteral("devices-connected"), World::Devices{true, 80, 90, {neighbour}}, 1);
    // With nothing around, the scheduler runs 16 s instead of 1, to show the screen after a longer
    // search without results.
    addDevices(states, context, QStringLiteral("devices-nothing"), World::Devices{}, 16);
}

} // namespace veltrano::screenshots
