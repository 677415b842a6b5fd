// The strip's states: the full-width strip and the mini strip over a desktop,
// each from a fixed frame, at the panel's size (the strip and its 18-point
// shadow margin).

#include "Screenshots.h"

#include "ride/MiniLevels.h"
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
    explicit Desktop(StripFrame frame)
        : source(std::move(frame), this)
    {
        auto* layout = new QHBoxLayout(this);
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
        QLinearGradient sky(0, 0, width(), height());
        sky.setColorAt(0, QColor(0x3a, 0x5a, 0x86));
        sky.setColorAt(1, QColor(0xb0, 0x7a, 0x5c));
        painter.fillRect(rect(), sky);
    }
};

RideKeys allKeys()
{
    RideKeys keys{true, true, {}};
    for (HotkeyAction action : kHotkeyActions)
        keys.bindings[action] = HotkeyModifiers::controlOption;
    return keys;
}

// A work effort on target, counting down, with a recovery and more work to come.
StripFrame riding()
{
    StripFrame f;
    const auto work = StripTitle::segment(QStringLiteral("Threshold"), 3, 5);
    f.state = StripState{work, work, QStringLiteral("4:12"), QStringLiteral("23:45"), PowerNote::onTarget(), false,
                         std::nullopt, RideNext::then(QStringLiteral("Recover"), QStringLiteral("3:00"), 140)};
    f.reading = {212, 91, 148};
    f.powerFigure = QStringLiteral("212");
    f.targetWatts = 210;
    f.secondsLeft = 252;
    f.elapsedSeconds = 1425;
    f.trainerConnected = true;
    f.strapConnected = true;
    f.trainerName = QStringLiteral("KICKR CORE 1A2B");
    f.keys = allKeys();
    f.view = RideView::strip;
    f.miniLimit = 1416;
    return f;
}

StripFrame mini(StripFrame f)
{
    f.placement.compact = true;
    f.view = RideView::mini;
    // The work after a recovery: the mini strip names its target.
    const auto recovery = StripTitle::recovery(QStringLiteral("Recover"), 2, 5);
    f.state.title = recovery;
    f.state.place = recovery;
    f.state.next = RideNext::next(QStringLiteral("5:00"), 250);
    f.targetWatts = 140;
    return f;
}

constexpr int kFullWidth = 1452;
constexpr int kFullHeight = 124;
constexpr int kMiniHeight = 80;

void add(States& states, const QString& name, std::function<StripFrame()> frame, bool confirming = false)
{
    states.push_back({name, [frame, confirming] {
                          const StripFrame f = frame();
                          auto desktop = std::make_unique<Desktop>(f);
                          if (confirming)
                              desktop->view->setConfirmingEnd(true);
                          if (f.placement.compact) {
                              // The panel as the controller sizes it: the level-0
                              // width, or the limit when that is narrower.
                              desktop->resize(kFullWidth, kMiniHeight);
                              desktop->view->refresh();
                              const double natural = desktop->view->mini()->widths()[0];
                              const double limit = f.miniLimit.value_or(natural);
                              desktop->resize(int(std::min(natural, limit)) + 2 * StripView::margin, kMiniHeight);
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
                          StripFrame f = mini(riding());
                          auto probe = std::make_unique<Desktop>(f);
                          probe->resize(kFullWidth, kMiniHeight);
                          probe->view->refresh();
                          f.miniLimit = probe->view->mini()->widths()[std::size_t(drop)];
                          auto desktop = std::make_unique<Desktop>(f);
                          desktop->resize(int(*f.miniLimit) + 2 * StripView::margin, kMiniHeight);
                          return std::unique_ptr<QWidget>(std::move(desktop));
                      }});
}

} // namespace

void addStripStates(States& states, const Context&)
{
    add(states, QStringLiteral("strip-on-target"), [] { return riding(); });
    add(states, QStringLiteral("strip-gap"), [] {
        StripFrame f = riding();
        f.state.powerNote = PowerNote::gap(QStringLiteral("+12 W"));
        f.powerFigure = QStringLiteral("222");
        return f;
    });
    add(states, QStringLiteral("strip-paused"), [] {
        StripFrame f = riding();
        f.state.title = StripTitle::paused();
        f.state.powerNote = PowerNote::paused();
        f.paused = true;
        f.reading = {0, 0, 131};
        f.powerFigure = QStringLiteral("0");
        return f;
    });
    add(states, QStringLiteral("strip-changing"), [] {
        StripFrame f = riding();
        f.state.title = StripTitle::changing(QStringLiteral("Recover"), QStringLiteral("0:07"));
        f.state.timeLeft = QStringLiteral("0:07");
        f.secondsLeft = 7;
        return f;
    });
    add(states, QStringLiteral("strip-free-ride"), [] {
        StripFrame f = riding();
        f.state.title = StripTitle::freeRide();
        f.state.place = StripTitle::freeRide();
        f.state.timeLeft.reset();
        f.state.next.reset();
        f.state.powerNote = PowerNote::none();
        f.secondsLeft.reset();
        f.targetWatts.reset();
        f.freeRide = true;
        return f;
    });
    add(states, QStringLiteral("strip-no-power"), [] {
        StripFrame f = riding();
        f.reading.power.reset();
        f.powerFigure = QStringLiteral("—");
        f.state.powerNote = PowerNote::reconnecting();
        f.trainerConnected = false;
        return f;
    });
    add(states, QStringLiteral("strip-no-strap"), [] {
        StripFrame f = riding();
        f.reading.heartRate.reset();
        f.strapConnected = false;
        return f;
    });
    add(states, QStringLiteral("strip-strap-critical"), [] {
        StripFrame f = riding();
        f.strapBattery = BatteryDisplay{8, false, BatteryDisplay::Freshness::live()};
        return f;
    });
    add(states, QStringLiteral("strip-control-denied"), [] {
        StripFrame f = riding();
        f.controlDenied = true;
        return f;
    });
    add(states, QStringLiteral("strip-hovering"), [] {
        StripFrame f = riding();
        f.hovering = true;
        return f;
    });
    add(states, QStringLiteral("strip-confirmation"), [] { return riding(); }, true);
    add(states, QStringLiteral("strip-top-edge"), [] {
        StripFrame f = riding();
        f.placement.edge = StripPlacement::Edge::top;
        f.hovering = true;
        return f;
    });
    add(states, QStringLiteral("strip-keys-unavailable"), [] {
        StripFrame f = riding();
        f.keys = RideKeys{false, false, {}};
        return f;
    });
    for (int drop = 0; drop < MiniLevels::levels; ++drop)
        addMiniLevel(states, drop);
    add(states, QStringLiteral("strip-mini-hovering"), [] {
        StripFrame f = mini(riding());
        f.hovering = true;
        return f;
    });
    add(states, QStringLiteral("strip-mini-confirmation"), [] { return mini(riding()); }, true);
    add(states, QStringLiteral("strip-mini-strap-critical"), [] {
        StripFrame f = mini(riding());
        f.strapBattery = BatteryDisplay{8, false, BatteryDisplay::Freshness::live()};
        f.state.title = StripTitle::paused();
        f.paused = true;
        return f;
    });
}

} // namespace veltrano::screenshots
