/*
 * Checks the display models that a RideFrame derives from its inputs: a recorder, a strip state
 * and plain fields such as width, sensor reading, connection flags and batteries. Tests build a
 * frame with frameOf(), change its fields and call window(), power(), place(), readouts(),
 * chartBlock(), controls() or the strip blocks, which work from the fields as they stand at the
 * call. The strip state is made by hand and not computed from the recorder, so the two can
 * disagree on purpose, which shows where each text comes from.
 */
#include "ride/RideFrame.h"

#include "Fixtures.h"

#include "base/Text.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// With the app's English catalogue beneath, as the app runs, so counts read in
// their plural forms.
class RideFrameTest : public ::testing::Test {
protected:
    // Needs a running QCoreApplication, since the catalogue is installed on that instance.
    void SetUp() override { installTranslation(*QCoreApplication::instance(), {}, VELTRANO_TEST_CATALOGUES); }
    // The application outlives each test, so translators left on it would pile up from one test to
    // the next. findChildren() returns its own list, so deleting the children while looping over
    // it is sound.
    void TearDown() override
    {
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

// A ride in its first segment of `shapes`, `elapsed` seconds in.
RideRecorder rideIn(std::vector<SegmentShape> shapes, qint64 elapsed = 30, RideState state = RideState::riding(),
                    qint64 intensity = 100)
{
    // Filling Fields directly puts the ride at any second without ticking there. No samples or
    // laps exist, so averages taken from the recorder are absent.
    RideRecorder::Fields f;
    f.rideID = "ride-1";
    f.startDate = kStart;
    f.timeline = makeTimeline(shapes);
    f.state = state;
    f.elapsed = elapsed;
    // In the first segment both counters are equal: 60 seconds into a 300-second segment leaves
    // 240, shown as "4:00 to go".
    f.segmentElapsed = elapsed;
    f.intensityPercent = intensity;
    return RideRecorder(std::move(f));
}

// The title fills both the title and the place, so a test with a paused title sets `place`
// afterwards to name the segment. The fixed times fit the default ride, 30 seconds into 300, and
// do not follow the recorder in other cases.
StripState stateWith(StripTitle title, PowerNote note = PowerNote::none(), std::optional<QString> intensity = {})
{
    return StripState{title, title, QString("4:30"), "0:30", note, false, std::move(intensity), std::nullopt};
}

// The starting point is a healthy ride: trainer and strap connected and all three values present.
// ERG is left at its default, which is on, and each test switches off only what it is about.
RideFrame frameOf(double width, RideRecorder recorder = rideIn({{300, 200}}),
                  StripState state = stateWith(StripTitle::segment("Steady")))
{
    RideFrame f(std::move(recorder), std::move(state));
    f.width = width;
    f.title = "Over-unders";
    f.trainerConnected = true;
    f.strapConnected = true;
    f.reading = SensorReading{210, 90, 140};
    return f;
}

// The defaults, live and not charging, are the conditions under which a low level is marked, so a
// case names only what departs from them.
BatteryDisplay battery(int percent, bool charging = false,
                       BatteryDisplay::Freshness freshness = BatteryDisplay::Freshness::live())
{
    BatteryDisplay d;
    d.percent = percent;
    d.charging = charging;
    d.freshness = freshness;
    return d;
}

} // namespace

TEST_F(RideFrameTest, WindowClassesHeightsControlsAndFootnote)
{
    struct Case {
        double width;
        bool controlDenied;
        RideWindowLayout layout;
        double height;
        bool inlineControls;
        bool footnote;
    };
    // The lower bound of each class belongs to it: 520 is already regular and 760 already large,
    // while 519.5 and 759.9 stay in the class below. The access notice adds height only in the
    // compact layout, 231 to 271.
    const Case cases[] = {
        {400, false, RideWindowLayout::compact, 231, false, false},
        {519.5, false, RideWindowLayout::compact, 231, false, false},
        {520, false, RideWindowLayout::regular, 364, true, true},
        {759.9, false, RideWindowLayout::regular, 364, true, true},
        {760, false, RideWindowLayout::large, 473, true, true},
        // The notice keeps its buttons clear of the compact capsule: a row of
        // gap 10 and 30 under it for the capsule to float in.
        {400, true, RideWindowLayout::compact, 271, false, false},
        {520, true, RideWindowLayout::regular, 364, true, true},
    };
    for (const Case& c : cases) {
        RideFrame f = frameOf(c.width);
        f.controlDenied = c.controlDenied;
        const WindowModel w = f.window();
        EXPECT_EQ(w.notice, c.controlDenied) << c.width;
        EXPECT_EQ(w.m.layout, c.layout) << c.width;
        EXPECT_DOUBLE_EQ(w.height, c.height) << c.width;
        EXPECT_EQ(w.inlineControls, c.inlineControls) << c.width;
        EXPECT_EQ(w.footnote.has_value(), c.footnote) << c.width;
        // Nothing here hovers or confirms, so the floating controls stay away even in the compact
        // rows.
        EXPECT_FALSE(w.overlayControls) << c.width;
    }
    // A checkpoint error adds its line under the power note.
    RideFrame failing = frameOf(520);
    // 364 is the height of this layout without an error. Only growth is checked, not the amount.
    failing.checkpointError = "Disk full";
    EXPECT_GT(failing.window().height, 364);
}

TEST_F(RideFrameTest, CompactOverlayFollowsHoverAndConfirmation)
{
    struct Case {
        double width;
        bool hovering;
        bool windowHovering;
        bool confirming;
        bool overlay;
    };
    // In the compact layout any one of the three flags is enough to bring the controls up. At 520
    // all three together do nothing, since the controls are already inline there.
    const Case cases[] = {
        {400, false, false, false, false}, {400, true, false, false, true}, {400, false, true, false, true},
        {400, false, false, true, true},   {520, true, true, true, false},
    };
    for (const Case& c : cases) {
        RideFrame f = frameOf(c.width);
        f.hovering = c.hovering;
        f.windowHovering = c.windowHovering;
        f.confirmingEnd = c.confirming;
        EXPECT_EQ(f.window().overlayControls, c.overlay)
            << c.width << c.hovering << c.windowHovering << c.confirming;
    }
}

TEST_F(RideFrameTest, FootnoteNoticeAndTrainerHint)
{
    RideFrame f = frameOf(520);
    // The first flag tells whether the ride keys work; with false the hints give way to "Ride keys
    // unavailable" below.
    f.keys = RideKeys{true, false, {}, {}};
    EXPECT_EQ(f.window().footnote,
              (ColoredText{"Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip · E ERG · 1 2 3 view",
                           Theme::Color::tertiaryText}));
    // Measured, the hints fit the content's width, the window's less its sides
    // (480 of 520): at 7 a character the views give way.
    const auto sevenEach = [](const QString& text) { return 7.0 * text.size(); };
    // The full line has 72 characters, 504 wide at 7 each, which exceeds 480. Without the views it
    // has 59, or 413, and fits. When no measuring function is passed, as above, the full line is
    // kept.
    EXPECT_EQ(f.window(sevenEach).footnote,
              (ColoredText{"Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip · E ERG", Theme::Color::tertiaryText}));
    f.keys = RideKeys{false, false, {}, {}};
    EXPECT_EQ(f.window().footnote->text, "Ride keys unavailable");

    // Trainer neither connected nor found: the hint in yellow, or inside the chart block when compact.
    f.trainerConnected = false;
    // The ride keys are still unavailable from the step above, so this also shows that the trainer
    // hint takes precedence over that message.
    f.trainerNotFound = true;
    EXPECT_EQ(f.window().footnote->color, Theme::Color::yellow);
    EXPECT_TRUE(f.window().footnote->text.startsWith("Not finding your trainer?"));
    f.width = 400;
    // The compact window has no footnote, so the hint travels in chartHint and must be handed to
    // chartBlock(), which shows it as its end text.
    EXPECT_EQ(f.window().footnote, std::nullopt);
    ASSERT_TRUE(f.window().chartHint);
    EXPECT_EQ(f.chartBlock(f.window().chartHint).end->color, Theme::Color::yellow);
    f.trainerConnected = true;
    // trainerNotFound is still set; being connected is enough to silence the hint.
    EXPECT_EQ(f.window().chartHint, std::nullopt);

    // The notice takes the chart's place only while ERG is wanted.
    f.controlDenied = true;
    EXPECT_TRUE(f.window().notice);
    f.ergOn = false;
    EXPECT_FALSE(f.window().notice);
    // notice() builds its text whether or not the window shows it: ERG is off here and
    // window().notice is false.
    EXPECT_EQ(f.notice().message,
              "Your trainer is being controlled by another app (Edge, Zwift, Wahoo). Stop it there, then Retry.");
    // The name replaces "Your trainer" and is carried over unchanged, markup characters included.
    f.trainerName = "KICKR <b>T</b>";
    EXPECT_TRUE(f.notice().message.startsWith("KICKR <b>T</b> is being"));
}

TEST_F(RideFrameTest, PowerBlock)
{
    struct Case {
        const char* name;
        SensorReading reading;
        RideState state;
        PowerNote note;
        std::optional<QString> figure;
        Theme::Color color;
        QString noteText;
    };
    // The colour follows the note and the ride state, not a comparison of watts: 210 W against a
    // 250 W target is green when the note says on target, and yellow when it gives a gap.
    const Case cases[] = {
        {"no reading", {std::nullopt, 90, 140}, RideState::riding(), PowerNote::none(), std::nullopt,
         Theme::Color::primaryText, ""},
        {"on target", {210, 90, 140}, RideState::riding(), PowerNote::onTarget(), "210", Theme::Color::green,
         "On target"},
        {"paused: the reading", {190, 90, 140}, RideState::paused(PauseReason::manual), PowerNote::paused(), "190",
         Theme::Color::secondaryText, "Paused"},
        {"off target", {210, 90, 140}, RideState::riding(), PowerNote::gap("+12 W"), "210", Theme::Color::yellow,
         "+12 W"},
        {"reconnecting", {210, 90, 140}, RideState::riding(), PowerNote::reconnecting(), "210", Theme::Color::red,
         "Reconnecting trainer…"},
    };
    for (const Case& c : cases) {
        // This recorder has no samples to average, so the figure is the current reading even while
        // riding.
        RideFrame f = frameOf(520, rideIn({{300, 250}}, 30, c.state), stateWith(StripTitle::segment("Steady"), c.note));
        f.reading = c.reading;
        const PowerBlockModel p = f.power();
        EXPECT_EQ(p.figure, c.figure) << c.name;
        EXPECT_EQ(p.color, c.color) << c.name;
        EXPECT_EQ(p.target, "/ 250 W") << c.name;
        // A missing note compares as an empty string, which is what the first row expects.
        EXPECT_EQ(p.note ? p.note->text : QString(), c.noteText) << c.name;
    }
    // The reconnecting symbol pulses unless motion is reduced.
    RideFrame f = frameOf(520, rideIn({{300, std::nullopt}}), stateWith(StripTitle::segment("Steady"),
                                                                       PowerNote::reconnecting()));
    EXPECT_TRUE(f.power().note->pulsing);
    f.reduceMotion = true;
    EXPECT_FALSE(f.power().note->pulsing);
    // A segment without a watt target leaves only the unit, with no slash or number.
    EXPECT_EQ(f.power().target, "W");
    f.reading.power = std::nullopt;
    EXPECT_EQ(f.power().spoken, "Power, No reading, W, Reconnecting trainer…");
    // power().figure stays empty without a reading, whereas value() returns a dash ready to be
    // shown.
    EXPECT_EQ(PowerBlock::value(f.recorder, f.reading), "—");

    // The target font follows the figure: 14, 20 and 27.
    const std::pair<double, double> sizes[] = {{400, 14}, {520, 20}, {760, 27}};
    for (const auto& [width, size] : sizes)
        EXPECT_EQ(frameOf(width).power().targetSize, size) << width;
}

TEST_F(RideFrameTest, PowerFigureIsTheThreeSecondAverageWhileRiding)
{
    RideRecorder r = started({{600, 200}});
    // The average is 631 / 3 = 210.33, shown as 210. It differs from the last reading, 221, so the
    // two sources cannot be confused.
    for (int watts : {200, 210, 221})
        r = std::move(r).tick(reading(watts, 90));
    EXPECT_EQ(PowerBlock::value(r, reading(221, 90)), "210");
    // A paused ride shows the current reading in place of the average of the last recorded
    // seconds.
    EXPECT_EQ(PowerBlock::value(r.togglePause(), reading(221, 90)), "221");
}

TEST_F(RideFrameTest, BatteryMarksOnlyForCriticallyLowLiveLevels)
{
    struct Case {
        const char* name;
        BatteryDisplay display;
        bool strapConnected;
        bool marked;
    };
    // A mark needs a level of 10 % or less that is live and not charging. The heart-rate mark also
    // needs the strap to be connected.
    const Case cases[] = {
        {"10 %", battery(10), true, true},
        {"11 %", battery(11), true, false},
        {"charging", battery(5, true), true, false},
        {"last known", battery(5, false, BatteryDisplay::Freshness::lastKnown(BatteryAge(1, BatteryAge::Unit::hours))),
         true, false},
        {"strap not connected", battery(5), false, false},
    };
    for (const Case& c : cases) {
        RideFrame f = frameOf(520);
        f.strapConnected = c.strapConnected;
        f.strapBattery = c.display;
        // Both devices get the same battery, so a difference between their marks can come only
        // from the strap's connection.
        f.trainerBattery = c.display;
        EXPECT_EQ(f.readouts().heartRate.battery.has_value(), c.marked) << c.name;
        EXPECT_EQ(f.heartBlock().battery.has_value(), c.marked) << c.name;
        // The trainer's mark does not depend on the strap.
        EXPECT_EQ(f.power().battery.has_value(), c.strapConnected ? c.marked : true) << c.name;
    }
    RideFrame f = frameOf(520);
    f.trainerBattery = battery(8);
    // Without ERG control the device is called a power meter in the spoken text; with it, a
    // trainer.
    f.ergUnavailable = true;
    EXPECT_EQ(f.power().battery->spoken, "Power meter battery 8 percent, critically low.");
    f.ergUnavailable = false;
    EXPECT_EQ(f.stripPower().battery->spoken, "Trainer battery 8 percent, critically low.");
}

TEST_F(RideFrameTest, PlaceBlock)
{
    RideFrame f = frameOf(400, rideIn({{300, 200}}), stateWith(StripTitle::segment("Steady"), PowerNote::none(), "105 %"));
    // The compact layout drops the word "Intensity" to save width.
    EXPECT_EQ(f.place().intensityChip, "105 %");
    f.width = 520;
    EXPECT_EQ(f.place().intensityChip, "Intensity 105 %");
    EXPECT_EQ(f.place().captionColor, Theme::Color::tertiaryText);
    EXPECT_EQ(f.place().timeSize, 40);

    // Paused automatically: the pause hint and a secondary time.
    StripState paused = stateWith(StripTitle::paused());
    paused.place = StripTitle::segment("Steady");
    // The pause is set twice, in the strip's title and in the recorder's state, because neither is
    // derived from the other here.
    RideFrame p = frameOf(520, rideIn({{300, 200}}, 30, RideState::paused(PauseReason::automatic)), paused);
    const PlaceBlockModel place = p.place();
    // The segment's name comes from `place`, as the title itself only says that the ride is
    // paused.
    EXPECT_EQ(place.nextLine, "Steady · pedal to resume");
    EXPECT_EQ(place.timeColor, Theme::Color::secondaryText);
    EXPECT_EQ(place.captionSymbol, "pause.fill");
    EXPECT_TRUE(place.spoken.startsWith("Paused, "));
    EXPECT_TRUE(p.chartBlock(std::nullopt).chart.dimmed);

    // Shortly before a change the caption names the coming segment and the time until it, in cyan.
    RideFrame changing = frameOf(520, rideIn({{300, 200}}), stateWith(StripTitle::changing("Work", "0:08")));
    EXPECT_EQ(changing.place().caption, "Work in 0:08");
    EXPECT_EQ(changing.place().captionColor, Theme::Color::cyan);
    RideFrame recovery = frameOf(520, rideIn({{300, 200}}), stateWith(StripTitle::recovery("Recover", 2, 5)));
    EXPECT_EQ(recovery.place().captionSymbol, "wind");
}

TEST_F(RideFrameTest, Readouts)
{
    // A placeholder that the block below replaces. The cue sits on a timeline segment, which
    // rideIn() cannot set, so the recorder is built from Fields by hand.
    RideRecorder guided = rideIn({{300, 200}});
    {
        RideRecorder::Fields fields;
        fields.rideID = "ride-1";
        fields.startDate = kStart;
        Timeline t = makeTimeline({{300, 200}});
        // The cadence range is taken from this text: it appears as "target 85–95" in the hint and
        // as "85 to 95" in the spoken form, where 90 counts as inside.
        t.segments[0].cue = "85–95 rpm";
        fields.timeline = t;
        fields.state = RideState::riding();
        guided = RideRecorder(std::move(fields));
    }
    RideFrame f = frameOf(520, guided);
    // Averages are a field of the frame and are set directly, since this recorder has no samples
    // to compute them from.
    f.averages.avgCadence = 88;
    f.averages.avgHeartRate = 141;
    f.hrZones = HRZones::make(170);
    ReadoutsModel r = f.readouts();
    EXPECT_EQ(r.cadence.hint, "avg 88 · target 85–95");
    EXPECT_EQ(r.cadence.hintColor, Theme::Color::tertiaryText);
    EXPECT_EQ(r.heartRate.hint, "avg 141");
    EXPECT_EQ(r.heartRate.chip, HRZone::z2); // 140 of 170 is 82 %
    EXPECT_EQ(r.cadence.size, 17);
    EXPECT_EQ(r.cadence.spoken, "Cadence, 90 r p m, inside the 85 to 95 target, average 88 so far");

    // Compact: no cadence hint and no heart average, but "Cadence low" still shows.
    f.width = 400;
    EXPECT_EQ(f.readouts().cadence.hint, std::nullopt);
    EXPECT_EQ(f.readouts().heartRate.hint, std::nullopt);
    // The warning is a flag of the strip state. It is raised here although the reading is still
    // 90, and it takes the hint's place.
    f.state.cadenceLow = true;
    EXPECT_EQ(f.readouts().cadence.hint, "Cadence low");
    EXPECT_EQ(f.readouts().cadence.hintColor, Theme::Color::yellow);

    // Strap off: dots, no value, no zone, "No strap" (compact) or "No strap connected".
    f.strapConnected = false;
    // The reading still holds 140, so a value left over from a strap that is now off must not be
    // shown.
    r = f.readouts();
    EXPECT_TRUE(r.heartRate.missing);
    EXPECT_EQ(r.heartRate.value, std::nullopt);
    EXPECT_EQ(r.heartRate.chip, std::nullopt);
    EXPECT_EQ(r.heartRate.hint, "No strap");
    EXPECT_EQ(r.heartRate.spoken, "Heart rate, No strap connected");
    f.width = 520;
    EXPECT_EQ(f.readouts().heartRate.hint, "No strap connected");

    // Connected without a value yet: no zone and no average hint.
    f.strapConnected = true;
    // A connected strap that has not sent a value is not reported as missing: that depends on the
    // connection, not on the reading.
    f.reading.heartRate = std::nullopt;
    f.averages.avgHeartRate = std::nullopt;
    r = f.readouts();
    EXPECT_FALSE(r.heartRate.missing);
    EXPECT_EQ(r.heartRate.chip, std::nullopt);
    EXPECT_EQ(r.heartRate.hint, std::nullopt);
}

TEST_F(RideFrameTest, ChartBlock)
{
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds. The recorder may stand past its 300-second
    // segment, as Fields are taken as given.
    RideFrame f = frameOf(760, rideIn({{300, 200}, {std::nullopt, 150}}, 3725));
    const ChartBlockModel c = f.chartBlock(std::nullopt);
    EXPECT_EQ(c.chartHeight, 156);
    EXPECT_EQ(c.height, 172);
    EXPECT_EQ(c.chart.gap, 2.5);
    EXPECT_EQ(c.chart.radius, 4);
    EXPECT_EQ(c.chart.lineWidth, 2);
    EXPECT_EQ(c.chart.pad, 3);
    EXPECT_EQ(c.chart.now, (ChartNow{0, 3725}));
    EXPECT_FALSE(c.chart.showHeartRate); // no heart-rate value recorded yet
    EXPECT_EQ(c.chart.totalSeconds, std::nullopt);
    // The visible text repeats the strip state's "0:30", while the spoken one below counts the
    // recorder's 3725 seconds.
    EXPECT_EQ(c.elapsed, "0:30 elapsed");
    EXPECT_EQ(c.spoken, "Workout chart. Steady, 1 hour, 2 minutes, 5 seconds elapsed.");
    EXPECT_EQ(c.end, std::nullopt); // an open segment: nothing to go

    RideFrame timed = frameOf(520, rideIn({{300, 200}}, 60));
    timed.averages.avgHeartRate = 120;
    // The recorder decides here as well: 300 - 60 is 240 seconds, not the "4:30" in the strip
    // state.
    EXPECT_EQ(timed.chartBlock(std::nullopt).end, (ColoredText{"4:00 to go", Theme::Color::tertiaryText}));
    EXPECT_TRUE(timed.chartBlock(std::nullopt).chart.showHeartRate);

    RideFrame free = frameOf(520, rideIn({}, 60));
    // A free ride has no planned length, yet the chart gets a span of 600 seconds at one minute
    // in. The time to go stays absent.
    EXPECT_EQ(free.chartBlock(std::nullopt).chart.totalSeconds, 600);
    EXPECT_EQ(free.chartBlock(std::nullopt).end, std::nullopt);
}

TEST_F(RideFrameTest, Controls)
{
    struct Case {
        const char* name;
        RideRecorder recorder;
        bool ergOn;
        bool ergUnavailable;
        bool trainerConnected;
        QString caption;
        bool active;
        bool enabled;
        QString help;
    };
    // The help text names what pressing would do and follows ergOn alone, so a free ride reads
    // "ERG off" in both caption and help for different reasons. ergUnavailable counts only while
    // the trainer is connected; once disconnected, the button is usable again.
    const Case cases[] = {
        {"ERG on with targets", rideIn({{300, 200}}), true, false, true, "ERG", true, true, "ERG off"},
        {"ERG off", rideIn({{300, 200}}), false, false, true, "ERG off", false, true, "ERG on"},
        {"free ride", rideIn({}), true, false, true, "ERG off", false, false, "ERG off"},
        {"no fitness-machine service", rideIn({{300, 200}}), true, true, true, "ERG unavailable", false, false,
         "ERG off"},
        {"the same trainer disconnected", rideIn({{300, 200}}), true, true, false, "ERG", true, true, "ERG off"},
    };
    for (const Case& c : cases) {
        RideFrame f = frameOf(520, c.recorder);
        f.ergOn = c.ergOn;
        f.ergUnavailable = c.ergUnavailable;
        f.trainerConnected = c.trainerConnected;
        const ControlsModel m = f.controls(false);
        EXPECT_EQ(m.erg.caption, c.caption) << c.name;
        EXPECT_EQ(m.erg.active, c.active) << c.name;
        EXPECT_EQ(m.erg.enabled, c.enabled) << c.name;
        EXPECT_EQ(m.erg.help, c.help) << c.name;
        EXPECT_EQ(m.erg.color, c.active ? Theme::Color::link : Theme::Color::tertiaryText) << c.name;
        // A free ride has no interval to skip.
        EXPECT_EQ(m.skip.enabled, !c.recorder.isFreeRide()) << c.name;
    }

    // A paused ride offers "Resume" with the play symbol, also when the pause was automatic.
    RideFrame f = frameOf(520, rideIn({{300, 200}}, 30, RideState::paused(PauseReason::automatic), 150));
    ControlsModel m = f.controls(false);
    EXPECT_EQ(m.pause, (RoundControlModel{"play.fill", "Resume", true, std::nullopt}));
    EXPECT_EQ(m.intensity, "150 %");
    EXPECT_EQ(m.intensitySpoken, "Intensity 150 %");
    EXPECT_EQ(m.end, ControlsModel::End::wide);
    // The argument selects the compact form, in which the end button is round.
    EXPECT_EQ(f.controls(true).end, ControlsModel::End::round);
    EXPECT_EQ(f.controls(true).roundEnd.tint, Theme::Color::red);

    // Confirming: compact keeps only the confirmation; wide keeps the four controls.
    f.confirmingEnd = true;
    // The narrow layout hides the ride controls while the confirmation is open, so they return
    // only once it is settled.
    EXPECT_FALSE(f.controls(true).rideControls);
    EXPECT_EQ(f.controls(true).end, ControlsModel::End::confirmation);
    EXPECT_TRUE(f.controls(false).rideControls);
    EXPECT_EQ(f.controls(false).end, ControlsModel::End::confirmation);
}

TEST_F(RideFrameTest, IntervalBlock)
{
    StripState changing = stateWith(StripTitle::changing("Work", "0:07"), PowerNote::none(), "95 %");
    // The countdown is stored both in the title and in timeLeft; the block shows timeLeft, bare
    // and in cyan. Outside a change it adds "left", as in "4:30 left" below.
    changing.timeLeft = "0:07";
    RideFrame f = frameOf(520, rideIn({{300, 200}}), changing);
    IntervalBlockModel b = f.intervalBlock();
    EXPECT_EQ(b.titleColor, Theme::Color::cyan);
    EXPECT_EQ(b.timeLeft, "0:07");
    EXPECT_EQ(b.timeColor, Theme::Color::cyan);
    EXPECT_EQ(b.intensityTag, "Intensity 95 %");
    EXPECT_EQ(b.chart.pad, 2);
    EXPECT_EQ(b.chart.lineWidth, 1.4);

    StripState paused = stateWith(StripTitle::paused());
    paused.place = StripTitle::segment("Steady");
    // While paused, the hint tells how to resume and leaves out this next segment.
    paused.next = RideNext::then("Cool Down", std::nullopt, std::nullopt);
    RideFrame p = frameOf(520, rideIn({{300, 200}}, 30, RideState::paused(PauseReason::automatic)), paused);
    p.trainerConnected = true;
    p.trainerNotFound = true; // connected: the flag alone shows no trainer line
    b = p.intervalBlock();
    EXPECT_EQ(b.timeLeft, "4:30 left");
    EXPECT_EQ(b.timeColor, Theme::Color::secondaryText);
    EXPECT_EQ(b.hint->text, "Steady · pedal to resume");
    // Once the trainer is gone, its hint outranks the pause hint, and hintIsTrainer tells the two
    // apart.
    p.trainerConnected = false;
    EXPECT_TRUE(p.intervalBlock().hintIsTrainer);
    EXPECT_EQ(p.intervalBlock().hint->color, Theme::Color::yellow);
}

TEST_F(RideFrameTest, StripMetricBlocks)
{
    RideFrame f = frameOf(520);
    f.state.cadenceLow = true;
    EXPECT_EQ(f.cadenceBlock().note, "Cadence low");
    f.reading.cadence = std::nullopt;
    // The value disappears with the reading even though the low-cadence flag is still set.
    EXPECT_EQ(f.cadenceBlock().value, std::nullopt);

    f.strapConnected = false;
    f.reading.heartRate = std::nullopt;
    const HeartBlockModel h = f.heartBlock();
    EXPECT_EQ(h.noStrap, "No strap");
    EXPECT_EQ(h.swatchOpacity, 0.3);
    EXPECT_EQ(h.pulsesPerSecond, std::nullopt);
    f.reading.heartRate = 120;
    // 120 beats a minute are 2 a second. The rate comes from the reading; the strap flag is still
    // off here.
    EXPECT_EQ(f.heartBlock().pulsesPerSecond, 2.0);

    f.reading.power = std::nullopt;
    EXPECT_EQ(f.stripPower().figure, std::nullopt);
    // The target comes from the recorder's segment, so it stays when the power reading is gone.
    EXPECT_EQ(f.stripPower().target, "/ 200 W");
}

TEST_F(RideFrameTest, CompactMetricWritesADashWithoutAValue)
{
    // make() turns a missing value into the dash itself, unlike the block models above, which
    // leave their value empty.
    EXPECT_EQ(CompactMetricModel::make("heart.fill", "Heart rate", std::nullopt, "bpm", Theme::Color::red).value, "—");
    EXPECT_EQ(CompactMetricModel::make("bolt.fill", "Power", 210, "W", Theme::Color::primaryText).value, "210");
}
