// The strip's states: the full-width strip and the mini strip over a desktop,
// each from a fixed frame of a sample ride, at the panel's size (the strip and its 18-point
// shadow margin).

#include "Screenshots.h"

#include "platform/ReduceMotion.h"
#include "ride/MiniLevels.h"
#include "ride/Stats.h"
#include "screens/ride/RideSamples.h"
#include "screens/strip/MiniStrip.h"
#include "screens/strip/StripSource.h"
#include "screens/strip/StripView.h"
#include "shell/Look.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

namespace veltrano::screenshots {

namespace {

// A desktop behind the panel, so that the glass and the shadow show.
class Desktop : public QWidget {
public:
    // The source is a member, so it is built before the body runs and can be handed to the view
    // there. The view keeps reading its frame from this one source.
    explicit Desktop(StripFrame frame)
        : source(std::move(frame), this)
    {
        auto* layout = new QHBoxLayout(this);
        // Without margins the view fills the widget, so the sizes set in add() and addMiniLevel()
        // are the panel's own sizes, shadow included.
        layout->setContentsMargins(0, 0, 0, 0);
        view = new StripView(source, nullptr, this);
        layout->addWidget(view);
    }

    FixedStripSource source;
    StripView* view = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The gradient runs corner to corner of the current size, so a narrow mini strip shows the
        // same two end colours as the full strip.
        QLinearGradient sky(0, 0, width(), height());
        sky.setColorAt(0, QColor(0x3a, 0x5a, 0x86));
        sky.setColorAt(1, QColor(0xb0, 0x7a, 0x5c));
        painter.fillRect(rect(), sky);
    }
};

// Binds each action in kHotkeyActions to the same modifiers. frame() sets these keys before its
// change runs, so a state can replace them.
RideKeys allKeys()
{
    RideKeys keys{true, true, {}};
    for (HotkeyAction action : kHotkeyActions)
        keys.bindings[action] = HotkeyModifiers::controlOption;
    return keys;
}

// Warm up 10 min, five times 3 min of work and 2 min of recovery, cool down 5 min.
Timeline planned()
{
    // Turns one wattage into a range 10 W either side: 280 becomes 270 to 290.
    const auto segment = [](const char* label, qint64 seconds, qint64 watts, bool work, bool recovery) {
        return Segment::make(QString::fromLatin1(label), seconds, watts - 10, watts + 10, std::nullopt, std::nullopt,
                             std::nullopt, work, false, std::nullopt, recovery, false);
    };
    // The frames below count seconds along this timeline. The warm-up ends at 600, the first work
    // runs from 600 to 780 and its recovery to 900; five such rounds end at 2100 and the cool-down
    // at 2400.
    Timeline timeline;
    timeline.segments.push_back(segment("Warm up", 600, 150, false, false));
    for (int i = 1; i <= 5; ++i) {
        timeline.segments.push_back(segment(i == 1 ? "Threshold" : "Threshold", 180, 280, true, false));
        timeline.segments.push_back(segment("Recover", 120, 140, false, true));
    }
    timeline.segments.push_back(segment("Cool down", 300, 120, false, false));
    return timeline;
}

// `seconds` ridden with readings on the targets (off by `offset` watts), the
// cadence around 90 and the heart rate climbing.
RideRecorder ridden(const Timeline& timeline, int seconds, int offset = 0)
{
    // A fixed id and start time, with readings computed from t alone, give the same ride on each
    // run.
    RideRecorder recorder = RideRecorder(QStringLiteral("ride-1"), 725760000, timeline).start();
    for (int t = 0; t < seconds; ++t) {
        // Asked before each tick, so the power follows the segment the recorder is in. Without a
        // target, as with the empty timeline of the free ride, it falls back to 180 W.
        const int target = int(recorder.targetWatts().value_or(180));
        // Cycles through -2, 0, 2, -1, 1, which averages zero, so the offset alone decides how far
        // the ride sits from its target.
        const int wobble = (t * 7) % 5 - 2;
        // tick() consumes the recorder and returns the next one, so the result must be assigned
        // back. Cadence stays within 88 to 92; heart rate gains one beat per 30 s and stops at 160
        // after 1500 s.
        recorder = std::move(recorder).tick(
            SensorReading{target + offset + wobble, 88 + (t * 3) % 5, 110 + std::min(50, t / 30)});
    }
    return recorder;
}

// A ride frame of the strip, every device connected, then `change` applied.
StripFrame frame(RideRecorder recorder, const std::function<void(RideFrame&)>& change = {},
                 StripPlacement placement = {}, bool hovering = false)
{
    // This first state only serves to construct the frame; it is made again below, once the change
    // has been applied.
    RideFrame ride(recorder, StripState::make(recorder, true, 250, false));
    const auto& last = recorder.samples();
    // A recorder that has not ticked has no last sample, so the reading stays empty instead of
    // calling back() on an empty list.
    ride.reading = last.empty() ? SensorReading{} : SensorReading{last.back().power, last.back().cadence, last.back().hr};
    ride.averages = SampleSummary(recorder.samples());
    ride.title = QStringLiteral("Threshold 5 x 3");
    ride.ftp = 250;
    ride.trainerConnected = true;
    ride.strapConnected = true;
    ride.trainerName = QStringLiteral("KICKR CORE 1A2B");
    ride.keys = allKeys();
    ride.view = placement.compact ? RideView::mini : RideView::strip;
    ride.reduceMotion = true;
    // The default change is an empty function, and calling one would throw.
    if (change)
        change(ride);
    // The state depends on whether the trainer is connected, which a change may clear, as
    // strip-no-power does. Made any earlier, it would still describe a connected trainer.
    ride.state = StripState::make(ride.recorder, ride.trainerConnected, 250, false);
    // 1416 is kFullWidth without the 18-point shadow margin on both sides: 1452 - 36.
    return StripFrame::from(ride, placement, hovering, 1416);
}

// In the first work effort, on target.
StripFrame riding(const std::function<void(RideFrame&)>& change = {}, bool hovering = false)
{
    // 690 s is 90 s into the first work effort, which began at 600.
    return frame(ridden(planned(), 690), change, {}, hovering);
}

// In the first recovery: the mini strip names the next work's target.
StripFrame mini(bool hovering = false, const std::function<void(RideFrame&)>& change = {})
{
    // 810 s is 30 s into the first recovery, which began at 780. The compact flag also makes
    // frame() choose the mini view.
    return frame(ridden(planned(), 810), change, StripPlacement{StripPlacement::Edge::bottom, true}, hovering);
}

constexpr int kFullWidth = 1452;
constexpr int kFullHeight = 124;
constexpr int kMiniHeight = 80;

void add(States& states, const QString& name, std::function<StripFrame()> frame, bool confirming = false)
{
    // Only a recipe is stored: the ride is simulated and the widget built when the state is
    // called. The captures are copies, because add() has returned by then.
    states.push_back({name, [frame, confirming] {
                          const StripFrame f = frame();
                          auto desktop = std::make_unique<Desktop>(f);
                          // Set before the sizing below, so the mini strip's widths are read with
                          // the confirmation already showing.
                          if (confirming)
                              desktop->view->setConfirmingEnd(true);
                          if (f.placement.compact) {
                              // The panel as the controller sizes it: the level-0
                              // width, or the limit when that is narrower.
                              desktop->resize(kFullWidth, kMiniHeight);
                              desktop->view->refresh();
                              // The widths are read after the refresh at full width, so the narrow
                              // final size has no part in the measurement. A frame without a limit
                              // takes the natural width as its limit, and the minimum is then that
                              // width.
                              const double natural = desktop->view->mini()->widths()[0];
                              const double limit = f.miniLimit.value_or(natural);
                              // The measured width leaves out the shadow, so the margin is added
                              // once for each side.
                              desktop->resize(int(std::min(natural, limit)) + 2 * int(PanelSurface::shadowMargin), kMiniHeight);
                          } else {
                              desktop->resize(kFullWidth, kFullHeight);
                          }
                          return std::unique_ptr<QWidget>(std::move(desktop));
                      }});
}

// The mini strip at `drop`: the limit set to that level's natural width.
void addMiniLevel(States& states, int drop)
{
    states.push_back({QStringLiteral("strip-mini-level%1").arg(drop), [drop] {
                          // Works in two passes: a probe with the unlimited frame measures the
                          // levels, then a second desktop is built from the frame with its limit
                          // set. The limit has to be in the frame before that desktop takes its
                          // copy.
                          StripFrame f = mini();
                          auto probe = std::make_unique<Desktop>(f);
                          probe->resize(kFullWidth, kMiniHeight);
                          probe->view->refresh();
                          // The drop is used as an index into the measured widths, so it must stay
                          // below their count; the loop in addStripStates() runs it from 0 up to
                          // MiniLevels::levels.
                          f.miniLimit = probe->view->mini()->widths()[std::size_t(drop)];
                          auto desktop = std::make_unique<Desktop>(f);
                          desktop->resize(int(*f.miniLimit) + 2 * int(PanelSurface::shadowMargin), kMiniHeight);
                          return std::unique_ptr<QWidget>(std::move(desktop));
                      }});
}

} // namespace

void addStripStates(States& states, const Context&)
{
    // This is a shared setting and nothing here turns it off again, so it also holds for whatever
    // is built later. Each frame carries its own reduceMotion flag besides.
    ReduceMotion::shared().setOn(true);
    add(states, QStringLiteral("strip-on-target"), [] { return riding(); });
    // With the wobble, the power lies 10 to 14 W above the target throughout; the last sample is
    // 13 W above it.
    add(states, QStringLiteral("strip-gap"), [] { return frame(ridden(planned(), 690, 12)); });
    add(states, QStringLiteral("strip-paused"), [] {
        // frame() copies the last ridden sample, which still has power and cadence, so the reading
        // is replaced by that of a rider standing still. The averages keep the ridden values.
        return frame(ridden(planned(), 690).togglePause(), [](RideFrame& r) { r.reading = {0, 0, 131}; });
    });
    // 773 s is 7 s before the first work gives way to recovery at 780.
    add(states, QStringLiteral("strip-changing"), [] { return frame(ridden(planned(), 773)); });
    // An empty timeline has no targets, so the ride holds about 180 W.
    add(states, QStringLiteral("strip-free-ride"), [] { return frame(ridden(Timeline{}, 1300)); });
    add(states, QStringLiteral("strip-no-power"), [] {
        return riding([](RideFrame& r) {
            // Both are needed: the reading loses its power, and the cleared flag reaches the state
            // that frame() makes afterwards.
            r.reading.power.reset();
            r.trainerConnected = false;
        });
    });
    add(states, QStringLiteral("strip-no-strap"), [] {
        return riding([](RideFrame& r) {
            r.reading.heartRate.reset();
            r.strapConnected = false;
        });
    });
    add(states, QStringLiteral("strip-strap-critical"), [] {
        return riding([](RideFrame& r) { r.strapBattery = BatteryDisplay{8, false, BatteryDisplay::Freshness::live()}; });
    });
    add(states, QStringLiteral("strip-control-denied"), [] {
        return riding([](RideFrame& r) { r.controlDenied = true; });
    });
    add(states, QStringLiteral("strip-hovering"), [] { return riding({}, true); });
    add(states, QStringLiteral("strip-confirmation"), [] { return riding(); }, true);
    add(states, QStringLiteral("strip-top-edge"), [] {
        return frame(ridden(planned(), 690), {}, StripPlacement{StripPlacement::Edge::top, false}, true);
    });
    add(states, QStringLiteral("strip-keys-unavailable"), [] {
        return riding([](RideFrame& r) { r.keys = RideKeys{false, false, {}, {}}; });
    });
    // The corner's key hints however the keys end up bound; paused on a key
    // the desktop chose, the interval block names it too.
    for (const RideSamples::KeyBinding binding : RideSamples::kKeyBindings) {
        // The binding is captured by value at both levels, since the loop variable is gone when
        // the state is built.
        add(states, QStringLiteral("strip-keys-%1").arg(RideSamples::name(binding)),
            [binding] { return riding([binding](RideFrame& r) { r.keys = RideSamples::keys(binding); }); });
    }
    add(states, QStringLiteral("strip-keys-desktop-words-paused"), [] {
        return frame(ridden(planned(), 690).togglePause(), [](RideFrame& r) {
            r.reading = {0, 0, 131};
            r.keys = RideSamples::keys(RideSamples::KeyBinding::desktopWords);
        });
    });
    for (int drop = 0; drop < MiniLevels::levels; ++drop)
        addMiniLevel(states, drop);
    add(states, QStringLiteral("strip-mini-hovering"), [] { return mini(true); });
    add(states, QStringLiteral("strip-mini-confirmation"), [] { return mini(); }, true);
    add(states, QStringLiteral("strip-mini-paused-strap-critical"), [] {
        return frame(ridden(planned(), 810).togglePause(),
                     [](RideFrame& r) { r.strapBattery = BatteryDisplay{8, false, BatteryDisplay::Freshness::live()}; },
                     StripPlacement{StripPlacement::Edge::bottom, true});
    });
}

} // namespace veltrano::screenshots
