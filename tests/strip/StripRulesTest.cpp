// The rules behind the strip and the mini strip: the ride-keys summary, the ERG
// tag, the ride buttons, the drop levels and their choice, the emphasised
// number, the critical battery, the spoken labels and the tabular widths of
// the figures.

#include "base/Text.h"
#include "ride/MiniLevels.h"
#include "ride/RideKeyHints.h"
#include "ride/RideText.h"
#include "ride/RideFrame.h"
#include "ride/StripControls.h"
#include "screens/BatteryText.h"
#include "screens/TabularWidth.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <map>

using namespace veltrano;

namespace {

using Mods = HotkeyModifiers;
using Bindings = std::map<HotkeyAction, HotkeyModifiers>;
using Item = MiniLevels::Item;
using Action = StripControls::Action;

// Gives each action in kHotkeyActions the same modifier set. Tests start from this full map and
// then overwrite or erase single entries, so a case differs from the plain one just where it says
// so.
Bindings allOn(Mods mods)
{
    Bindings b;
    for (HotkeyAction a : kHotkeyActions)
        b[a] = mods;
    return b;
}

// Fills RideKeys by position, so the order of its members matters here. Both flags are true and
// the last map, the desktop's own words for keys, is empty. Cases that need a flag off or a worded
// key build RideKeys themselves.
RideKeys registered(Bindings bindings)
{
    return RideKeys{true, true, std::move(bindings), {}};
}

// The hint groups keys by modifier set, and a set is written in front of its group. A group of
// several items reads "Ctrl+Alt + Space · E", with spaces around the last plus. A group of one is
// joined tightly, as in "Ctrl+Alt+↑↓". Groups follow the order of their first item, so a pause key
// on another set comes first.
TEST(StripKeyHint, EachModifierSetWrittenOnce)
{
    Bindings pauseOnFallback = allOn(Mods::controlOption);
    pauseOnFallback[HotkeyAction::pause] = Mods::controlOptionCommand;
    Bindings arrowsOnFallback = allOn(Mods::controlOption);
    // Skip moves along with the arrows so that the second group holds two items and is written in
    // the spaced form.
    for (HotkeyAction a : {HotkeyAction::intensityUp, HotkeyAction::intensityDown, HotkeyAction::skip})
        arrowsOnFallback[a] = Mods::controlOptionCommand;
    // The two maps mirror each other: "↑↓" is a single item that hangs on the intensity-up
    // binding. With just the down key bound no item is left, and the text for unavailable keys
    // takes over.
    Bindings downOnly{{HotkeyAction::intensityDown, Mods::controlOption}};
    Bindings upOnly{{HotkeyAction::intensityUp, Mods::controlOption}};
    // "1 2 3" is one item for three view keys, so it can be written only when all three are bound
    // on one modifier set. One key on another set, or one erased as in viewMissing, removes the
    // whole item and leaves the rest of the hint alone.
    Bindings mixedViews = allOn(Mods::controlOption);
    mixedViews[HotkeyAction::viewMini] = Mods::controlOptionCommand;
    Bindings viewMissing = allOn(Mods::controlOptionCommand);
    viewMissing.erase(HotkeyAction::viewStrip);
    // A worded key replaces both the modifier set and the key name. Pause therefore leaves the
    // Ctrl+Alt group and stands in front of it as "Shift+F5", although its binding is still in the
    // map.
    const std::map<HotkeyAction, QString> pauseWorded{{HotkeyAction::pause, "Shift+F5"}};
    struct Case {
        const char* what;
        RideKeys keys;
        const char* expected;
    };
    const Case cases[] = {
        {"every key on the first set", registered(allOn(Mods::controlOption)), "Ctrl+Alt + Space · ↑↓ · → · E · 1 2 3"},
        {"every key on the fallback set", registered(allOn(Mods::controlOptionCommand)),
         "Ctrl+Alt+Super + Space · ↑↓ · → · E · 1 2 3"},
        {"the arrows fell back: a group per set", registered(arrowsOnFallback),
         "Ctrl+Alt + Space · E · 1 2 3 · Ctrl+Alt+Super + ↑↓ · →"},
        {"the pause key fell back alone: its set in front of it", registered(pauseOnFallback),
         "Ctrl+Alt+Super+Space · Ctrl+Alt + ↑↓ · → · E · 1 2 3"},
        {"only intensity down bound: the pair needs the up key", registered(downOnly), "Ride keys unavailable"},
        {"intensity up alone", registered(upOnly), "Ctrl+Alt+↑↓"},
        {"view keys on different sets: no view item", registered(mixedViews), "Ctrl+Alt + Space · ↑↓ · → · E"},
        {"a view key missing", registered(viewMissing), "Ctrl+Alt+Super + Space · ↑↓ · → · E"},
        {"the desktop's words for the pause key", RideKeys{true, true, allOn(Mods::controlOption), pauseWorded},
         "Shift+F5 · Ctrl+Alt + ↑↓ · → · E · 1 2 3"},
        {"no handler yet: every key on the first set", RideKeys{true, false, {}, {}},
         "Ctrl+Alt + Space · ↑↓ · → · E · 1 2 3"},
        {"handler installed, nothing bound", registered({}), "Ride keys unavailable"},
        {"registrar unavailable: as installed with nothing bound", RideKeys{false, false, {}, {}},
         "Ride keys unavailable"},
    };
    // The expected texts hold arrows and middle dots, so they are decoded as UTF-8 before the
    // comparison.
    for (const Case& c : cases)
        EXPECT_EQ(RideKeyHints::strip(c.keys), QString::fromUtf8(c.expected)) << c.what;
}

// The order of the checks matters: unavailable together with connected wins over everything else,
// a free ride included. After that the tag is lit only with ERG wanted outside a free ride.
// Unavailable without a connection is ignored, so the tag shows what the rider wants.
TEST(StripControls, ErgTag)
{
    struct Case {
        const char* what;
        bool unavailable, connected, ergOn, freeRide;
        ErgTag expected;
    };
    const Case cases[] = {
        {"ERG on in a workout", false, true, true, false, {"ERG", Theme::Color::link}},
        {"ERG off", false, true, false, false, {"ERG off", Theme::Color::tertiaryText}},
        {"a free ride with ERG wanted", false, true, true, true, {"ERG off", Theme::Color::tertiaryText}},
        {"a connected power meter", true, true, true, false, {"ERG unavailable", Theme::Color::tertiaryText}},
        {"a power meter in a free ride", true, true, false, true, {"ERG unavailable", Theme::Color::tertiaryText}},
        {"unavailable but not connected: as wanted", true, false, true, false, {"ERG", Theme::Color::link}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErgTag::of(c.unavailable, c.connected, c.ergOn, c.freeRide), c.expected) << c.what;
}

// Reduces a row to its symbols in display order, so one comparison covers which buttons exist and
// where each stands.
QStringList symbolsOf(const StripControls::Row& row)
{
    QStringList out;
    for (const auto& b : row.buttons)
        out << b.symbol;
    return out;
}

TEST(StripControls, ButtonsOfTheFullAndTheMiniRow)
{
    // A default Input means a running ride with ERG on, the full strip at the bottom edge and its
    // buttons shown. The expected labels below rest on these defaults.
    const auto full = StripControls::row({});
    EXPECT_FALSE(full.confirmation);
    EXPECT_EQ(symbolsOf(full), (QStringList{"pause.fill", "forward.end.fill", "minus", "plus", "bolt.fill",
                                            "arrow.up.to.line", "stop.fill"}));
    EXPECT_EQ(full.spacing, 6);
    EXPECT_EQ(full.switcherHeight, 26);
    const StripControls::Button pause{"pause.fill", "Pause", std::nullopt, 28, Action::pause};
    EXPECT_EQ(full.buttons[0], pause);
    // A label names what a press will do, not the present state: with ERG on it reads "ERG off",
    // while the link tint shows that ERG is on.
    const StripControls::Button erg{"bolt.fill", "ERG off", Theme::Color::link, 28, Action::ergToggle};
    EXPECT_EQ(full.buttons[4], erg);
    const StripControls::Button move{"arrow.up.to.line", "Move to top", std::nullopt, 28, Action::moveEdge};
    EXPECT_EQ(full.buttons[5], move);
    const StripControls::Button end{"stop.fill", "End ride", Theme::Color::red, 28, Action::confirmEnd};
    EXPECT_EQ(full.buttons[6], end);

    StripControls::Input pausedTopErgOff;
    pausedTopErgOff.paused = true;
    pausedTopErgOff.ergOn = false;
    pausedTopErgOff.edge = StripPlacement::Edge::top;
    // Three inputs change at once because each affects a different button. The indices 0, 4 and 5
    // rely on the symbol order checked for the full row above.
    const auto other = StripControls::row(pausedTopErgOff);
    EXPECT_EQ(other.buttons[0].symbol, "play.fill");
    EXPECT_EQ(other.buttons[0].label, "Resume");
    EXPECT_EQ(other.buttons[4].label, "ERG on");
    EXPECT_EQ(other.buttons[4].tint, std::nullopt);
    EXPECT_EQ(other.buttons[5].symbol, "arrow.down.to.line");
    EXPECT_EQ(other.buttons[5].label, "Move to bottom");

    StripControls::Input mini;
    mini.mini = true;
    const auto small = StripControls::row(mini);
    // The mini row leaves out the ERG and edge buttons and keeps the other five in the same order.
    EXPECT_EQ(symbolsOf(small), (QStringList{"pause.fill", "forward.end.fill", "minus", "plus", "stop.fill"}));
    for (const auto& b : small.buttons)
        EXPECT_EQ(b.size, 26) << b.symbol.toStdString();
    EXPECT_EQ(small.spacing, 5);
    EXPECT_EQ(small.switcherHeight, 22);

    mini.buttons = false;
    EXPECT_TRUE(StripControls::row(mini).buttons.empty());
    // The same Input still has its buttons switched off, which shows that the end question appears
    // even where the ride buttons are dropped.
    mini.confirming = true;
    const auto confirming = StripControls::row(mini);
    EXPECT_TRUE(confirming.confirmation);
    EXPECT_TRUE(confirming.buttons.empty());

    // Here the buttons are not switched off, so their absence comes from the question alone: it
    // takes their place instead of standing beside them.
    StripControls::Input fullConfirming;
    fullConfirming.confirming = true;
    EXPECT_TRUE(StripControls::row(fullConfirming).confirmation);
    EXPECT_TRUE(StripControls::row(fullConfirming).buttons.empty());

    // 26 and 28 are the button sizes of the mini and the full row.
    EXPECT_EQ(StripControls::glyphSize(26), 10);
    EXPECT_EQ(StripControls::glyphSize(28), 11);
    EXPECT_EQ(StripControls::hotkeyAction(Action::skip), HotkeyAction::skip);
    // Moving the strip and asking to end have no hot key, so callers must handle an empty result.
    EXPECT_EQ(StripControls::hotkeyAction(Action::moveEdge), std::nullopt);
    EXPECT_EQ(StripControls::hotkeyAction(Action::confirmEnd), std::nullopt);

    // Either condition alone brings the controls in; they stay away only when both are false.
    EXPECT_FALSE(StripControls::showsControls(false, false));
    EXPECT_TRUE(StripControls::showsControls(true, false));
    EXPECT_TRUE(StripControls::showsControls(false, true));
}

TEST(StripControls, PowerColourFollowsTheNote)
{
    const std::pair<PowerNote, Theme::Color> cases[] = {
        {PowerNote::none(), Theme::Color::primaryText},      {PowerNote::onTarget(), Theme::Color::green},
        {PowerNote::paused(), Theme::Color::secondaryText},  {PowerNote::reconnecting(), Theme::Color::red},
        {PowerNote::gap("+12 W"), Theme::Color::yellow},     {PowerNote::targetRefused(), Theme::Color::yellow},
    };
    // Two notes share yellow, so a failure prints the kind to tell them apart.
    for (const auto& [note, colour] : cases)
        EXPECT_EQ(RidePower::color(note), colour) << int(note.kind());
}

TEST(NumberPhrase, EmphasisesTheFirstOccurrenceOnly)
{
    // The parts are the text before, the number and the text after, and joined they give the whole
    // text back. Here the number occurs twice, and the second one stays in the plain remainder.
    EXPECT_EQ(NumberPhrase::split("1:00 left of 1:00", "1:00"), (NumberPhrase{"", "1:00", " left of 1:00"}));
    EXPECT_EQ(NumberPhrase::split("12:05 elapsed", "12:05"), (NumberPhrase{"", "12:05", " elapsed"}));
    EXPECT_EQ(NumberPhrase::split("noch 2:00", "2:00"), (NumberPhrase{"noch ", "2:00", ""}));
    EXPECT_EQ(NumberPhrase::split("left", "2:00"), (NumberPhrase{"left", "", ""}));
    // A plain search finds an empty string at position 0, which would put the text in the last
    // part. It has to count as not found, with the whole text in the first part.
    EXPECT_EQ(NumberPhrase::split("left", ""), (NumberPhrase{"left", "", ""}));
}

// The rule the strip shares with the ride window.
TEST(StripBattery, OnlyACriticalLiveLevelShows)
{
    // Returns an optional because RideFrame::low takes one; a battery without any level is passed
    // as nullopt.
    const auto display = [](int percent, bool charging, BatteryDisplay::Freshness freshness) {
        return std::optional(BatteryDisplay{percent, charging, freshness});
    };
    const auto live = BatteryDisplay::Freshness::live();
    const auto lastKnown = BatteryDisplay::Freshness::lastKnown(BatteryAge{3, BatteryAge::Unit::minutes});
    EXPECT_TRUE(RideFrame::low(display(9, false, live)));
    // The limit is inclusive: 10 percent is still critical and 11 is not. The cases after that
    // keep 9 percent and change one other condition each, so charging or an old reading alone is
    // enough to hide the level.
    EXPECT_TRUE(RideFrame::low(display(10, false, live)));
    EXPECT_FALSE(RideFrame::low(display(11, false, live)));
    EXPECT_FALSE(RideFrame::low(display(9, true, live)));
    EXPECT_FALSE(RideFrame::low(display(9, false, lastKnown)));
    EXPECT_FALSE(RideFrame::low(std::nullopt));
}

TEST(MiniLevels, ItemsAndPaddingPerLevel)
{
    using V = std::vector<Item>;
    // The flags stand for hovering, paused and counting down, in that order. With all three false
    // the segment has no end to count towards.
    const MiniLevels::Flags running{false, false, false}; // an open segment
    const MiniLevels::Flags counting{false, false, true};
    const MiniLevels::Flags paused{false, true, false};
    const MiniLevels::Flags hovering{true, false, true};
    struct Case {
        const char* what;
        int drop;
        MiniLevels::Flags flags;
        V items;
        double trailing;
    };
    // Drops add up: each level also leaves out what earlier levels left out. From level 4 the
    // segment and its second rule go too, unless the ride is paused or counting down. Hovering
    // adds the controls at the end and narrows the trailing padding from 16 to 10.
    const Case cases[] = {
        {"0: everything, ending with the ERG tag", 0, counting,
         V{Item::power, Item::cadence, Item::heartRate, Item::rule, Item::segment, Item::rule, Item::elapsed,
           Item::ergTag},
         16},
        {"0 hovering: the controls replace the tag", 0, hovering,
         V{Item::power, Item::cadence, Item::heartRate, Item::rule, Item::segment, Item::rule, Item::elapsed,
           Item::controls},
         10},
        {"1: no tag", 1, counting,
         V{Item::power, Item::cadence, Item::heartRate, Item::rule, Item::segment, Item::rule, Item::elapsed}, 16},
        {"2: no cadence", 2, counting,
         V{Item::power, Item::heartRate, Item::rule, Item::segment, Item::rule, Item::elapsed}, 16},
        {"3: no heart rate", 3, counting, V{Item::power, Item::rule, Item::segment, Item::rule, Item::elapsed}, 16},
        {"4 counting down: the segment stays", 4, counting,
         V{Item::power, Item::rule, Item::segment, Item::rule, Item::elapsed}, 16},
        {"4 in an open segment: elapsed follows the first rule", 4, running,
         V{Item::power, Item::rule, Item::elapsed}, 16},
        {"4 paused: the segment stays", 4, paused, V{Item::power, Item::rule, Item::segment, Item::rule, Item::elapsed},
         16},
        {"5 hovering: the controls stay", 5, hovering,
         V{Item::power, Item::rule, Item::segment, Item::rule, Item::elapsed, Item::controls}, 10},
        {"5 in an open segment", 5, running, V{Item::power, Item::rule, Item::elapsed}, 16},
    };
    for (const Case& c : cases) {
        const auto level = MiniLevels::level(c.drop, c.flags);
        EXPECT_EQ(level.items, c.items) << c.what;
        EXPECT_EQ(level.trailingPadding, c.trailing) << c.what;
    }

    // What the segment block holds at each level.
    for (int drop = 0; drop < MiniLevels::levels; ++drop) {
        SCOPED_TRACE(drop);
        // At level 4 a counting segment loses its title but keeps its block, whereas a paused one
        // keeps the title at every level. The next target goes at the same step, and the ride
        // buttons one level later.
        EXPECT_EQ(MiniLevels::level(drop, counting).segmentTitle, drop < 4);
        EXPECT_TRUE(MiniLevels::level(drop, paused).segmentTitle);
        EXPECT_EQ(MiniLevels::level(drop, counting).nextTarget, drop <= 3);
        EXPECT_EQ(MiniLevels::level(drop, hovering).rideButtons, drop < 5);
    }
}

TEST(MiniLevels, WidthAndChoice)
{
    const auto level = MiniLevels::level(4, {false, false, false}); // power, rule, elapsed
    // The callback measures single items; paddings and gaps are added by MiniLevels::width. With
    // 16 at each end and 14 between neighbours, the three items give 16 + 100 + 14 + 1 + 14 + 60 +
    // 16 = 221.
    const auto width = MiniLevels::width(level, [](Item item) {
        return item == Item::power ? 100.0 : item == Item::rule ? 1.0 : 60.0;
    });
    EXPECT_DOUBLE_EQ(width, 16 + 100 + 14 + 1 + 14 + 60 + 16);

    // Widths run from level 0 to the last, and the first one that fits wins. An exact fit counts,
    // so 700 gives level 0 while 699.5 moves on to 620. At 500, 540 is still too wide and 470
    // fits, which is level 3.
    const std::array<double, 6> widths{700, 620, 540, 470, 380, 300};
    EXPECT_EQ(MiniLevels::choose(widths, 1416), 0);
    EXPECT_EQ(MiniLevels::choose(widths, 700), 0);
    EXPECT_EQ(MiniLevels::choose(widths, 699.5), 1);
    EXPECT_EQ(MiniLevels::choose(widths, 500), 3);
    EXPECT_EQ(MiniLevels::choose(widths, 300), 5);
    EXPECT_EQ(MiniLevels::choose(widths, 200), 5) << "none fits: the last level, never nothing";
    // Without a limit nothing has to be dropped.
    EXPECT_EQ(MiniLevels::choose(widths, std::nullopt), 0);
}

// The spoken labels, with the English catalogue beneath, as the app installs it.
class MiniSpoken : public ::testing::Test {
protected:
    void SetUp() override
    {
        installTranslation(*QCoreApplication::instance(), {}, VELTRANO_TEST_CATALOGUES);
        // The plural forms come from the catalogue. If it is missing, this fatal check keeps the
        // test body from running, so the cause is reported once instead of through a series of
        // wrong sentences.
        ASSERT_EQ(countText("%n minute(s)", 1), QString("1 minute")) << "English catalogue missing";
    }
    void TearDown() override
    {
        // Translators belong to the application, not to the fixture, and would otherwise stay
        // installed for later tests. findChildren returns a list of its own, so deleting children
        // inside the loop does not disturb it.
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

// Only the title and the next step vary. The remaining time is not taken from this state: the
// tests pass it to spokenSegment as a separate count of seconds.
StripState stateWith(StripTitle title, std::optional<RideNext> next)
{
    return StripState{title, title, std::nullopt, "0:00", PowerNote::none(), false, std::nullopt, std::move(next)};
}

TEST_F(MiniSpoken, Segment)
{
    const auto recovery = StripTitle::recovery("Recover", 2, 5);
    // 125 seconds are spoken as 2 minutes, 5 seconds, and a part that is zero is left out, as with
    // 60 and 3600 below. A recovery says how many are done, while a segment gives its own number.
    EXPECT_EQ(MiniLevels::spokenSegment(stateWith(recovery, RideNext::next("5:00", 250)), 125),
              "Recover, 2 of 5 done, 2 minutes, 5 seconds left, next target 250 watts");
    EXPECT_EQ(MiniLevels::spokenSegment(stateWith(recovery, RideNext::next("5:00", std::nullopt)), 60),
              "Recover, 2 of 5 done, 1 minute left")
        << "no watts, no target";
    EXPECT_EQ(MiniLevels::spokenSegment(stateWith(StripTitle::segment("Work", 3, 5),
                                                  RideNext::then("Cool Down", "5:00", 100)),
                                        3600),
              "Work 3 of 5, 1 hour left")
        << "a following step by name is not spoken";
    // With no count there is no time to speak, so the title stands alone.
    EXPECT_EQ(MiniLevels::spokenSegment(stateWith(StripTitle::freeRide(), std::nullopt), std::nullopt), "Free ride");
    // Comparing with the sentence for 0 pins the clamping without fixing the wording for zero
    // seconds.
    EXPECT_EQ(MiniLevels::spokenSegment(stateWith(StripTitle::segment("Work"), std::nullopt), -4),
              MiniLevels::spokenSegment(stateWith(StripTitle::segment("Work"), std::nullopt), 0))
        << "a negative count speaks as nothing";
}

TEST_F(MiniSpoken, Blocks)
{
    EXPECT_EQ(MiniLevels::spokenElapsed(725), "Elapsed, 12 minutes, 5 seconds");
    EXPECT_EQ(MiniLevels::spokenPower("210", 250, std::nullopt, false), "Power, 210, / 250 W");
    // The dash that stands for a missing figure on screen is spoken as words.
    EXPECT_EQ(MiniLevels::spokenPower("—", std::nullopt, std::nullopt, false), "Power, No reading");
    const BatteryDisplay low{8, false, BatteryDisplay::Freshness::live()};
    // The battery sentence is taken from BatteryText, so this checks that it is appended after the
    // power and leaves its wording to that class.
    EXPECT_EQ(MiniLevels::spokenPower("180", std::nullopt, low, true),
              "Power, 180, " + BatteryText::stripSpoken(BatterySlot::trainer, true, 8));
    EXPECT_EQ(MiniLevels::spokenMetric("Cadence", 90, "rpm"), "Cadence, 90, rpm");
    // The unit is still spoken when there is no value.
    EXPECT_EQ(MiniLevels::spokenMetric("Cadence", std::nullopt, "rpm"), "Cadence, No reading, rpm");
    EXPECT_EQ(MiniLevels::spokenHeartRate(141, low),
              "Heart rate, 141, bpm, " + BatteryText::stripSpoken(BatterySlot::strap, false, 8));
}

} // namespace

// Digits take a cell of 10, other runs 3 a character: a text's width follows
// its characters, never the digits it shows.
TEST(TabularWidth, AFiguresWidthChangesOnlyWithItsCharacters)
{
    // The measuring callback stands in for font metrics, so the results do not depend on installed
    // fonts.
    const auto width = [](const char* text) {
        return TabularWidth::of(QString::fromUtf8(text), 10, [](QStringView run) { return 3.0 * run.size(); });
    };
    struct Case {
        const char* text;
        double width;
    };
    // "1:39:59" has five digits and two colons, 50 + 6 = 56. "Warm up in 0:07" has three digits
    // and twelve other characters, 30 + 36 = 66, and "0:11" gives the same. The dash is one
    // character after UTF-8 decoding, hence 3.
    for (const Case& c : {Case{"", 0}, Case{"1", 10}, Case{"8", 10}, Case{"111", 30}, Case{"808", 30},
                          Case{"1:11", 33}, Case{"9:58", 33}, Case{"10:00", 43}, Case{"1:39:59", 56},
                          Case{"/ 95 W", 32}, Case{"/ 250 W", 42}, Case{"Warm up in 0:07", 66},
                          Case{"Warm up in 0:11", 66}, Case{"—", 3}}) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(width(c.text), c.width);
    }
    // Runs between digits are measured whole, so kerning inside words stays.
    QStringList runs;
    // Brackets mark the runs reported as digits. Each digit arrives alone, because each needs its
    // own cell, so "07" gives two runs.
    TabularWidth::forEachRun(u"Work in 0:07", [&](QStringView run, bool digit) {
        runs << (digit ? QStringLiteral("[%1]").arg(run) : run.toString());
    });
    EXPECT_EQ(runs, (QStringList{QStringLiteral("Work in "), QStringLiteral("[0]"), QStringLiteral(":"),
                                 QStringLiteral("[0]"), QStringLiteral("[7]")}));
}
