// The ride summary's states: wide and compact, with and without heart rate, in
// each state of its upload, a discarded ride, and a scrubbed chart with its
// bubble at the right edge. Each state runs on its own app model over a
// temporary folder, with the queue written there before it starts. An uploaded
// ride cannot be written there (the upload service settles accepted jobs away
// when it starts), so those states send the waiting ride through the real
// upload service to the stand-in service, which accepts it.

#include "Screenshots.h"

#include "ModelWorld.h"
#include "StandInService.h"

#include "platform/FakeFileReveal.h"
#include "platform/ManualClock.h"
#include "platform/SimCentral.h"
#include "ride/RideStore.h"
#include "screens/summary/RideDoneView.h"
#include "service/UploadService.h"
#include "shell/Look.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace veltrano::screenshots {

namespace {

const QString rider = QStringLiteral("demo-rider");
const QString rideID = QStringLiteral("ride-1");

// An app model on stand-ins over a temporary folder, the queue written there
// before it starts.
struct World : test::ModelWorld {
    World(const UploadQueue& queue, const Context& context, bool withFile)
        : ModelWorld(context.clock.now())
    {
        (void)store.saveQueue(queue);
        // Before the upload service starts: an accepted job whose file is missing is dropped there.
        if (withFile)
            (void)RideStore::write("fit", store.files().fitURL(rideID, rider).value());
        start([this] { return SimCentral::demo(scheduler); });
    }

    FakeFileReveal reveal;
};

// The window background with the summary on it; owns the summary's world.
class SummarySheet : public QWidget {
public:
    explicit SummarySheet(std::unique_ptr<World> world)
        : m_world(std::move(world))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    ~SummarySheet() override { delete m_view; }
    World& world() { return *m_world; }
    void show(RideDoneView* view, int width)
    {
        m_view = view;
        layout()->addWidget(view);
        resize(width, 400);
        layout()->activate();
        const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
        resize(width, std::max(height, view->sizeHint().height()));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Look::color(Theme::Color::background)); }

private:
    std::unique_ptr<World> m_world;
    RideDoneView* m_view = nullptr;
};

struct Ride {
    bool heartRate = true;
    bool extra = false;
    bool discarded = false;
    std::optional<QString> saveError{};
};

// Warm-up, three threshold efforts with recoveries, cool-down: 31 minutes,
// recorded second by second.
RideOutcome outcomeOf(const Ride& ride, Instant start)
{
    auto segment = [](const char* label, qint64 seconds, qint64 low, qint64 high, bool work, bool recovery) {
        return Segment::make(QString::fromUtf8(label), seconds, low, high, std::nullopt, std::nullopt, std::nullopt,
                             work, false, std::nullopt, recovery, false);
    };
    Timeline timeline{{segment("Warm up", 300, 130, 160, false, false), segment("Threshold", 240, 240, 260, true, false),
                       segment("Easy", 120, 120, 140, false, true), segment("Threshold", 240, 240, 260, true, false),
                       segment("Easy", 120, 120, 140, false, true), segment("Threshold", 240, 240, 260, true, false),
                       segment("Cool down", 600, 120, 150, false, false)}};
    RideRecorder recorder = RideRecorder(rideID, start, timeline).start();
    const int seconds = ride.discarded ? 40 : 1860;
    for (int t = 0; t < seconds; ++t) {
        const auto index = recorder.segmentIndex();
        const bool work = index < qint64(timeline.segments.size()) && timeline.segments[size_t(index)].isWork;
        const int power = (work ? 252 : 142) + (t * 37) % 13 - 6;
        const int cadence = (work ? 92 : 84) + (t * 11) % 7 - 3;
        const std::optional<int> hr = ride.heartRate ? std::optional(int(118 + std::min(50, t / 30) + (work ? 12 : 0)))
                                                     : std::nullopt;
        recorder = std::move(recorder).tick(SensorReading{power, cadence, hr});
    }
    recorder = std::move(recorder).end();
    return RideOutcome{rideID,
                       rider,
                       QStringLiteral("3 × 4 min threshold"),
                       start,
                       RideStats(recorder),
                       timeline,
                       recorder,
                       ride.extra,
                       ride.discarded,
                       ride.saveError,
                       std::optional<qint64>(250),
                       std::nullopt};
}

UploadJob job(UploadJobState state)
{
    UploadJob j;
    j.rideID = rideID;
    j.fitFile = rider + QLatin1Char('/') + rideID + QStringLiteral(".fit");
    j.userID = rider;
    j.state = std::move(state);
    return j;
}

struct Case {
    const char* name = "";
    int width = 640;
    Ride ride{};
    std::vector<UploadJob> jobs{};
    // The service's answer to an upload of the waiting ride, sent before the
    // summary opens.
    std::optional<UploadResult> accepted{};
    bool listError = false;
    std::optional<double> scrub{};
};

// Sends the waiting ride through the upload service, signed in as the rider,
// to the stand-in service, which accepts it with `result`; the job ends uploaded and the
// file moves into "Uploaded", as after a real upload.
void upload(World& world, const UploadResult& result)
{
    QJsonObject answer{{"activity_id", result.activityId}, {"strava_linked", result.stravaLinked}};
    if (result.matchedWorkoutId)
        answer.insert(QStringLiteral("matched_workout_id"), *result.matchedWorkoutId);
    test::StandInService service;
    service.answer("POST", QStringLiteral("activities/upload"), test::StandInAnswer::json(201, answer));
    service.useAsOverride();
    const auto signedOut =
        std::exchange(world.uploads->token, [] { return std::optional(test::StandInService::makeToken(rider)); });
    world.uploads->pump();
    QElapsedTimer timer;
    timer.start();
    while (world.uploads->isPumping() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Signed out again, as the rest of the summary's world.
    world.uploads->token = signedOut;
    const std::optional<UploadJob> job = world.uploads->queue().job(rideID);
    if (!job || !job->state.is<UploadJobState::Uploaded>())
        qWarning("The summary's upload did not go through; the uploaded states show the waiting card.");
}

std::unique_ptr<QWidget> build(const Case& c, const Context& context)
{
    const bool withFile = !c.ride.discarded && !c.ride.saveError;
    auto sheet = std::make_unique<SummarySheet>(std::make_unique<World>(UploadQueue(c.jobs), context, withFile));
    World& world = sheet->world();
    const RideOutcome outcome = outcomeOf(c.ride, context.clock.now());
    if (c.listError) {
        // The list cannot be saved where a folder stands in its way.
        QFile::remove(world.store.queueFile());
        QDir().mkpath(world.store.queueFile());
        world.uploads->enqueue(QStringLiteral("ride-0"), rider, false);
    }
    if (c.accepted)
        upload(world, *c.accepted);
    sheet->show(new RideDoneView(*world.model, outcome, world.store, world.reveal, nullptr, c.scrub), c.width);
    return sheet;
}

} // namespace

void addSummaryStates(States& states, const Context& context)
{
    const UploadResult counted{QStringLiteral("a1"), QStringLiteral("w1"), false};
    const UploadResult extraStrava{QStringLiteral("a1"), std::nullopt, true};
    const auto waiting = [] { return std::vector<UploadJob>{job(UploadJobState::waiting(false))}; };
    const std::vector<Case> cases{
        {.name = "summary-wide-no-job", .width = 640},
        {.name = "summary-compact-uploading", .width = 480, .jobs = waiting()},
        {.name = "summary-wide-no-heart-rate", .width = 640, .ride = {.heartRate = false}, .jobs = waiting()},
        {.name = "summary-compact-no-heart-rate-offline", .width = 480, .ride = {.heartRate = false},
         .jobs = {job(UploadJobState::waiting(true))}},
        {.name = "summary-wide-sign-in", .width = 640, .jobs = {job(UploadJobState::needsSignIn())}},
        {.name = "summary-wide-terms", .width = 640, .jobs = {job(UploadJobState::needsTerms())}},
        {.name = "summary-compact-rejected", .width = 480,
         .jobs = {job(UploadJobState::rejected(QStringLiteral("<b>File too large</b>")))}},
        {.name = "summary-wide-uploaded-counting", .width = 640, .jobs = waiting(), .accepted = counted},
        {.name = "summary-wide-uploaded-extra-strava", .width = 640, .ride = {.extra = true}, .jobs = waiting(),
         .accepted = extraStrava},
        {.name = "summary-wide-extra-waiting", .width = 640, .ride = {.extra = true}, .jobs = waiting()},
        {.name = "summary-wide-save-error", .width = 640,
         .ride = {.saveError = QStringLiteral("No space left on device")}},
        {.name = "summary-wide-list-error", .width = 640, .jobs = waiting(), .listError = true},
        {.name = "summary-discarded", .width = 640, .ride = {.discarded = true}},
        {.name = "summary-wide-scrubbed-right-edge", .width = 640, .jobs = waiting(), .scrub = 1855.0},
        {.name = "summary-compact-scrubbed-right-edge", .width = 420, .jobs = waiting(), .scrub = 1855.0},
    };
    for (const Case& c : cases)
        states.push_back({QString::fromUtf8(c.name), [c, context] { return build(c, context); }});
}

} // namespace veltrano::screenshots
