/*
 * Holds fixed the text a rider sees: titles, next steps, the paused hint, power notes with their
 * colour and symbol, and the line of key hints. The tests walk tables and compare whole strings;
 * these are the source texts, since only one test here installs a translator, a small one of its
 * own. The key tests build RideKeys from a map of action to modifier set, optionally with the
 * desktop's own words, which take the place of the set for a bound action. The last test then
 * narrows the room step by step to see which hints give way first.
 */
#include "ride/RideKeyHints.h"
#include "ride/RideText.h"

#include "base/Text.h"
#include "screens/Symbols.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <algorithm>
#include <map>
#include <vector>

using namespace veltrano;

namespace {

// A catalogue that knows two built-in segment names.
class SegmentNames : public QTranslator {
public:
    // Qt asks this for each text it looks up. A null string means "not known here", and Qt then
    // falls back to the source text, which is why "Sprint" and the "of" in "3 of 5" stay English.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QLatin1String(context) != QLatin1String(kTextContext))
            return {};
        const std::map<QString, QString> names{{"Work", "Arbeit"}, {"Cool Down", "Ausrollen"}};
        const auto found = names.find(QString::fromUtf8(source));
        return found == names.end() ? QString() : found->second;
    }
    // The base class reports empty when no catalogue file is loaded, and none is loaded here.
    // Answering false lets installTranslator treat this one as filled.
    bool isEmpty() const override { return false; }
};

using Mods = HotkeyModifiers;
using Bindings = std::map<HotkeyAction, HotkeyModifiers>;

// Binds every listed action to one modifier set. The cases start from this map and then change or
// erase single entries.
Bindings allOn(Mods mods)
{
    Bindings b;
    for (HotkeyAction a : kHotkeyActions)
        b[a] = mods;
    return b;
}

// Both flags are on, so the bindings alone decide what is shown: an empty map here means nothing
// is bound. That differs from RideKeys{true, false, {}, {}}, where an empty map reads as the whole
// first set.
RideKeys registered(Bindings bindings, std::map<HotkeyAction, QString> triggers = {})
{
    return RideKeys{true, true, std::move(bindings), std::move(triggers)};
}

// Every key on the first set but the arrows, which another program holds there.
Bindings arrowsOnFallback()
{
    Bindings b = allOn(Mods::controlOption);
    for (HotkeyAction a : {HotkeyAction::intensityUp, HotkeyAction::intensityDown, HotkeyAction::skip})
        b[a] = Mods::controlOptionCommand;
    return b;
}

// The desktop's own words for every key, as a global-shortcuts portal gives them.
std::map<HotkeyAction, QString> desktopWords()
{
    // The pause words differ from the Ctrl+Alt+Space that the bindings would give, so an expected
    // text with Shift+F5 can only have come from here.
    return {{HotkeyAction::pause, "Shift+F5"},          {HotkeyAction::intensityUp, "Ctrl+Alt+Up"},
            {HotkeyAction::intensityDown, "Ctrl+Alt+Down"}, {HotkeyAction::skip, "Ctrl+Alt+Right"},
            {HotkeyAction::ergToggle, "Ctrl+Alt+E"},    {HotkeyAction::viewWindow, "Ctrl+Alt+1"},
            {HotkeyAction::viewStrip, "Ctrl+Alt+2"},    {HotkeyAction::viewMini, "Ctrl+Alt+3"}};
}

// The title says paused while the second field keeps the place, and the paused hint opens with
// that place.
StripState pausedAt(StripTitle place)
{
    return StripState{StripTitle::paused(), std::move(place), std::nullopt, "12:00", PowerNote::paused(),
                      false,                std::nullopt,     std::nullopt};
}

} // namespace

TEST(RideText, Titles)
{
    struct Case {
        StripTitle title;
        const char* expected;
    };
    // The counter needs a known total above one, so 1 of 1 and 2 of unknown both leave the bare
    // name. In a recovery the first number counts efforts already done, hence "2 of 5 done".
    const Case cases[] = {
        {StripTitle::changing("Work", "0:08"), "Work in 0:08"},
        {StripTitle::segment("Work", 3, 5), "Work 3 of 5"},
        {StripTitle::segment("Work", 1, 1), "Work"}, // a single effort has no counter
        {StripTitle::segment("Work", 2, std::nullopt), "Work"},
        {StripTitle::segment("Warm Up"), "Warm Up"},
        {StripTitle::recovery("Recover", 2, 5), "Recover · 2 of 5 done"},
        {StripTitle::paused(), "Paused"},
        {StripTitle::freeRide(), "Free ride"},
        // An outside name is inserted once, never filled again.
        {StripTitle::segment("%1 and %2", 1, 2), "%1 and %2 1 of 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RideText::title(c.title), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(RideText, NextStepAndNextTarget)
{
    struct Case {
        std::optional<RideNext> next;
        std::optional<QString> line;
        std::optional<QString> target;
    };
    // Length and target are each optional. The word "at" joins the watts to something before them,
    // so a target alone reads "Next: 250 W", and with neither there is no line at all. A `then`
    // step carries a name, which is lower-cased inside the sentence, and it gives no separate
    // target even when it has watts.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {RideNext::next("5:00", 250), "Next: 5:00 at 250 W", "Next 250 W"},
        {RideNext::next("5:00", std::nullopt), "Next: 5:00", std::nullopt},
        {RideNext::next(std::nullopt, 250), "Next: 250 W", "Next 250 W"},
        {RideNext::next(std::nullopt, std::nullopt), std::nullopt, std::nullopt},
        {RideNext::then("Cool Down", std::nullopt, std::nullopt), "Then cool down", std::nullopt},
        {RideNext::then("Work", "5:00", 250), "Then work 5:00 at 250 W", std::nullopt}, // no target from `then`
        {RideNext::then("Work", std::nullopt, 250), "Then work at 250 W", std::nullopt},
    };
    for (const Case& c : cases) {
        // Rows that expect no line still need a label in the failure output.
        const QString where = c.line.value_or("(none)");
        EXPECT_EQ(RideText::next(c.next), c.line) << where.toStdString();
        EXPECT_EQ(RideText::nextTarget(c.next), c.target) << where.toStdString();
    }
}

TEST(RideText, BuiltInSegmentNamesAreLookedUpOthersStay)
{
    SegmentNames names;
    QCoreApplication::installTranslator(&names);
    // A failed EXPECT carries on, so the removal at the end is reached even when a name is wrong;
    // an ASSERT would return before it.
    EXPECT_EQ(RideText::title(StripTitle::segment("Work", 3, 5)), QString("Arbeit 3 of 5"));
    EXPECT_EQ(RideText::title(StripTitle::changing("Cool Down", "0:05")), QString("Ausrollen in 0:05"));
    EXPECT_EQ(RideText::title(StripTitle::segment("Sprint")), QString("Sprint"));
    // Looked up first, then lower-cased.
    EXPECT_EQ(RideText::next(RideNext::then("Cool Down", "10:00", std::nullopt)), QString("Then ausrollen 10:00"));
    // Taken off again so that later tests in the same process see the source texts.
    QCoreApplication::removeTranslator(&names);
}

TEST(RideText, PausedHintSaysHowToResume)
{
    const StripState state = pausedAt(StripTitle::segment("Work", 3, 5));
    const RideState manual = RideState::paused(PauseReason::manual);
    const RideState automatic = RideState::paused(PauseReason::automatic);
    struct Case {
        const char* what;
        RideState rideState;
        RideKeys keys;
        const char* expected;
    };
    // The reason for the pause is weighed first: after an automatic pause the answer is to pedal,
    // whatever the keys. For a manual pause the hint needs a usable pause key. Before registration
    // the first set is assumed; afterwards the binding decides, and the desktop's words replace
    // its name only if pause is bound. With no usable key, only the place remains.
    const Case cases[] = {
        {"stopped pedalling, keys ignored", automatic, registered({}), "Work 3 of 5 · pedal to resume"},
        {"stopped pedalling, no keys at all", automatic, RideKeys{false, false, {}, {}}, "Work 3 of 5 · pedal to resume"},
        {"fallback set", manual, registered({{HotkeyAction::pause, Mods::controlOptionCommand}}),
         "Work 3 of 5 · Ctrl+Alt+Super+Space to resume"},
        {"first set", manual, registered(allOn(Mods::controlOption)), "Work 3 of 5 · Ctrl+Alt+Space to resume"},
        {"no handler yet", manual, RideKeys{true, false, {}, {}}, "Work 3 of 5 · Ctrl+Alt+Space to resume"},
        {"the desktop's own words for the key", manual, registered(allOn(Mods::controlOption), desktopWords()),
         "Work 3 of 5 · Shift+F5 to resume"},
        {"words for an unbound pause key count for nothing", manual,
         registered({{HotkeyAction::skip, Mods::controlOption}}, desktopWords()), "Work 3 of 5"},
        {"pause unbound", manual, registered({{HotkeyAction::skip, Mods::controlOption}}), "Work 3 of 5"},
        {"nothing bound", manual, registered({}), "Work 3 of 5"},
        {"keys unavailable", manual, RideKeys{false, false, {}, {}}, "Work 3 of 5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RideText::pausedHint(state, c.rideState, c.keys), QString::fromUtf8(c.expected)) << c.what;
}

TEST(RidePower, Notes)
{
    using Note = RidePower::Note;
    using Color = Theme::Color;
    struct Case {
        PowerNote note;
        std::optional<QString> trainer;
        std::optional<Note> expected;
        Color color;
    };
    const Case cases[] = {
        {PowerNote::none(), "KICKR", std::nullopt, Color::primaryText},
        {PowerNote::onTarget(), std::nullopt, Note{"On target", "checkmark.circle.fill"}, Color::green},
        {PowerNote::paused(), std::nullopt, Note{"Paused", "pause.circle.fill"}, Color::secondaryText},
        {PowerNote::reconnecting(), "KICKR", Note{"Reconnecting KICKR…", "antenna.radiowaves.left.and.right"},
         Color::red},
        {PowerNote::reconnecting(), std::nullopt, Note{"Reconnecting trainer…", "antenna.radiowaves.left.and.right"},
         Color::red},
        {PowerNote::targetRefused(), std::nullopt,
         Note{"Trainer can't hold this target", "exclamationmark.triangle.fill"}, Color::yellow},
        {PowerNote::gap("+0 W"), std::nullopt, Note{"+0 W", "arrow.up.circle.fill"}, Color::yellow},
        {PowerNote::gap("+12 W"), std::nullopt, Note{"+12 W", "arrow.up.circle.fill"}, Color::yellow},
        {PowerNote::gap("\u22126 bpm"), std::nullopt, Note{"\u22126 bpm", "arrow.down.circle.fill"}, Color::yellow},
    };
    for (const Case& c : cases) {
        const auto got = RidePower::note(c.note, c.trainer);
        EXPECT_EQ(RidePower::color(c.note), c.color) << int(c.note.kind());
        // Fatal, because the checks below read c.expected without testing it again. The colour is
        // compared before this, since a kind without a note has a colour too.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << int(c.note.kind());
        if (got) {
            EXPECT_EQ(got->text, c.expected->text);
            EXPECT_EQ(got->symbol, c.expected->symbol) << got->text.toStdString();
            // A symbol is only a name until the icon map turns it into a glyph, so a misspelt or
            // unmapped name would show up here.
            EXPECT_FALSE(Symbols::glyph(got->symbol).isEmpty()) << "not in the icon map: " << got->symbol.toStdString();
        }
    }
}

TEST(RideKeyHints, Line)
{
    Bindings pauseOnFallback = allOn(Mods::controlOption);
    pauseOnFallback[HotkeyAction::pause] = Mods::controlOptionCommand;
    Bindings mixedViews = allOn(Mods::controlOption);
    mixedViews[HotkeyAction::viewStrip] = Mods::controlOptionCommand;
    // The three view keys make up one item, so this set has a single item and is written tight:
    // "Ctrl+Alt+1 2 3 view".
    Bindings viewsOnly{{HotkeyAction::viewWindow, Mods::controlOption},
                       {HotkeyAction::viewStrip, Mods::controlOption},
                       {HotkeyAction::viewMini, Mods::controlOption}};
    Bindings oneViewMissing = allOn(Mods::controlOption);
    // One missing view key is enough to drop the whole view item.
    oneViewMissing.erase(HotkeyAction::viewMini);
    // Neither key can stand for its item: intensity goes by the up key, and the views need all
    // three. The result is the same text as with nothing bound.
    Bindings intensityDownOnly{{HotkeyAction::intensityDown, Mods::controlOption},
                               {HotkeyAction::viewWindow, Mods::controlOption}};
    // The up key alone still brings both arrows into the hint.
    Bindings intensityUpOnly{{HotkeyAction::intensityUp, Mods::controlOptionCommand}};
    Bindings ergUnbound = allOn(Mods::controlOption);
    ergUnbound.erase(HotkeyAction::ergToggle);
    std::map<HotkeyAction, QString> pauseWorded{{HotkeyAction::pause, "Shift+F5"}};
    std::map<HotkeyAction, QString> upWorded{{HotkeyAction::intensityUp, "Ctrl+Alt+Up"}};
    std::map<HotkeyAction, QString> twoViewsWorded = desktopWords();
    // Words for two of the three view keys do not make a view item, even though all three are
    // bound.
    twoViewsWorded.erase(HotkeyAction::viewMini);
    std::map<HotkeyAction, QString> blankPause{{HotkeyAction::pause, ""}};
    struct Case {
        const char* what;
        RideKeys keys;
        const char* expected;
    };
    // Items that share a modifier set form a group with the set written once. Two or more items
    // give "Ctrl+Alt + Space pause · …" with spaces round the plus; a lone item gives
    // "Ctrl+Alt+Space pause". An item worded by the desktop stands alone. Groups follow the order
    // of their first items: with only the up key worded, the intensity item comes after the whole
    // Ctrl+Alt group, because that group already began with pause.
    const Case cases[] = {
        {"every key on the first set: the set written once", registered(allOn(Mods::controlOption)),
         "Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip · E ERG · 1 2 3 view"},
        {"every key on the fallback set", registered(allOn(Mods::controlOptionCommand)),
         "Ctrl+Alt+Super + Space pause · ↑↓ intensity ±1 % · → skip · E ERG · 1 2 3 view"},
        {"no handler yet: as if every key binds on the first set", RideKeys{true, false, {}, {}},
         "Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip · E ERG · 1 2 3 view"},
        {"arrows fell back: one group per set, the pause key's first", registered(arrowsOnFallback()),
         "Ctrl+Alt + Space pause · E ERG · 1 2 3 view · Ctrl+Alt+Super + ↑↓ intensity ±1 % · → skip"},
        {"a set of one key stands in front of it", registered(pauseOnFallback),
         "Ctrl+Alt+Super+Space pause · Ctrl+Alt + ↑↓ intensity ±1 % · → skip · E ERG · 1 2 3 view"},
        {"views on mixed sets", registered(mixedViews),
         "Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip · E ERG"},
        {"a view key unbound", registered(oneViewMissing),
         "Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip · E ERG"},
        {"an unbound key in the middle", registered(ergUnbound),
         "Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip · 1 2 3 view"},
        {"views alone", registered(viewsOnly), "Ctrl+Alt+1 2 3 view"},
        {"intensity follows the up key only", registered(intensityUpOnly), "Ctrl+Alt+Super+↑↓ intensity ±1 %"},
        {"down key and one view key: nothing to show", registered(intensityDownOnly), "Ride keys unavailable"},
        {"nothing bound", registered({}), "Ride keys unavailable"},
        {"keys unavailable on this desktop", RideKeys{false, false, {}, {}}, "Ride keys unavailable"},
        {"unavailable and registered: the bindings say it", RideKeys{false, true, {}, {}}, "Ride keys unavailable"},

        {"the desktop's words for every key, as they stand", registered(allOn(Mods::controlOption), desktopWords()),
         "Shift+F5 pause · Ctrl+Alt+Up / Ctrl+Alt+Down intensity ±1 % · Ctrl+Alt+Right skip · Ctrl+Alt+E ERG · "
         "Ctrl+Alt+1 / Ctrl+Alt+2 / Ctrl+Alt+3 view"},
        {"the desktop's words for one key, the others share their set",
         registered(allOn(Mods::controlOption), pauseWorded),
         "Shift+F5 pause · Ctrl+Alt + ↑↓ intensity ±1 % · → skip · E ERG · 1 2 3 view"},
        {"words for the up key alone name that key", registered(allOn(Mods::controlOption), upWorded),
         "Ctrl+Alt + Space pause · → skip · E ERG · 1 2 3 view · Ctrl+Alt+Up intensity ±1 %"},
        {"words for actions without a key are left out", registered(viewsOnly, desktopWords()),
         "Ctrl+Alt+1 / Ctrl+Alt+2 / Ctrl+Alt+3 view"},
        {"views worded in part: no view item", registered(allOn(Mods::controlOption), twoViewsWorded),
         "Shift+F5 pause · Ctrl+Alt+Up / Ctrl+Alt+Down intensity ±1 % · Ctrl+Alt+Right skip · Ctrl+Alt+E ERG"},
        {"blank words are no words", registered(allOn(Mods::controlOption), blankPause),
         "Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip · E ERG · 1 2 3 view"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RideKeyHints::line(c.keys), QString::fromUtf8(c.expected)) << c.what;
}

// Counted in characters: each row lists the hint from whole to shortest; at
// exactly a text's length that text shows, one character less gives the next,
// and the last one shows however narrow the room.
TEST(RideKeyHints, FitLeavesItemsOutFromTheEnd)
{
    // Takes the place of a font measurement, so a width is simply a count of QString units. The
    // arrows, dots and signs used here take one unit each, which makes the limits exact.
    const RideKeyHints::TextWidth characters = [](const QString& text) { return double(text.size()); };
    struct Case {
        const char* what;
        RideKeys keys;
        // Chooses the strip's form, which shows the keys without the words for what they do.
        bool strip;
        std::vector<const char*> shorter;
    };
    // Items go in a fixed order of importance, not simply from the right: views first, then ERG,
    // skip and intensity, with pause kept to the end. With the arrows on the fallback set, views
    // and ERG therefore leave the first group while the second is still whole. A group reduced to
    // one item changes to the tight form, as in "Ctrl+Alt+Space pause".
    const Case cases[] = {
        {"first set: views, then ERG, skip and intensity give way", registered(allOn(Mods::controlOption)), false,
         {"Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip · E ERG · 1 2 3 view",
          "Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip · E ERG",
          "Ctrl+Alt + Space pause · ↑↓ intensity ±1 % · → skip", "Ctrl+Alt + Space pause · ↑↓ intensity ±1 %",
          "Ctrl+Alt+Space pause"}},
        {"arrows fell back: the groups shrink as their items go", registered(arrowsOnFallback()), false,
         {"Ctrl+Alt + Space pause · E ERG · 1 2 3 view · Ctrl+Alt+Super + ↑↓ intensity ±1 % · → skip",
          "Ctrl+Alt + Space pause · E ERG · Ctrl+Alt+Super + ↑↓ intensity ±1 % · → skip",
          "Ctrl+Alt+Space pause · Ctrl+Alt+Super + ↑↓ intensity ±1 % · → skip",
          "Ctrl+Alt+Space pause · Ctrl+Alt+Super+↑↓ intensity ±1 %", "Ctrl+Alt+Space pause"}},
        {"the strip: keys alone", registered(arrowsOnFallback()), true,
         {"Ctrl+Alt + Space · E · 1 2 3 · Ctrl+Alt+Super + ↑↓ · →", "Ctrl+Alt + Space · E · Ctrl+Alt+Super + ↑↓ · →",
          "Ctrl+Alt+Space · Ctrl+Alt+Super + ↑↓ · →", "Ctrl+Alt+Space · Ctrl+Alt+Super+↑↓", "Ctrl+Alt+Space"}},
        {"the desktop's words", registered(allOn(Mods::controlOption), desktopWords()), true,
         {"Shift+F5 · Ctrl+Alt+Up / Ctrl+Alt+Down · Ctrl+Alt+Right · Ctrl+Alt+E · Ctrl+Alt+1 / Ctrl+Alt+2 / Ctrl+Alt+3",
          "Shift+F5 · Ctrl+Alt+Up / Ctrl+Alt+Down · Ctrl+Alt+Right · Ctrl+Alt+E",
          "Shift+F5 · Ctrl+Alt+Up / Ctrl+Alt+Down · Ctrl+Alt+Right", "Shift+F5 · Ctrl+Alt+Up / Ctrl+Alt+Down",
          "Shift+F5"}},
        {"nothing bound", registered({}), false, {"Ride keys unavailable"}},
    };
    for (const Case& c : cases) {
        const auto fit = [&](double width) {
            return c.strip ? RideKeyHints::strip(c.keys, width, characters)
                           : RideKeyHints::line(c.keys, width, characters);
        };
        // Called without a width, both functions give the text in full, which must equal the first
        // entry.
        EXPECT_EQ(c.strip ? RideKeyHints::strip(c.keys) : RideKeyHints::line(c.keys),
                  QString::fromUtf8(c.shorter.front()))
            << c.what << ": in full";
        for (std::size_t i = 0; i < c.shorter.size(); ++i) {
            const QString expected = QString::fromUtf8(c.shorter[i]);
            // The index stops at the last entry, which makes the shortest text its own successor:
            // with five texts, i = 4 gives min(5, 4) = 4.
            const QString next = QString::fromUtf8(c.shorter[std::min(i + 1, c.shorter.size() - 1)]);
            EXPECT_EQ(fit(expected.size()), expected) << c.what << " at " << expected.size();
            // One unit too few drops a whole item and never cuts a text short. In the first case
            // "Ctrl+Alt + Space pause · ↑↓ intensity ±1 %" is 42 long: it shows at 42, and at 41
            // the 20-long "Ctrl+Alt+Space pause" takes over.
            EXPECT_EQ(fit(expected.size() - 1), next) << c.what << " at " << expected.size() - 1;
        }
        // Even with no room at all the result is the shortest text, not an empty one, so a caller
        // must cope with a hint wider than the width it gave.
        EXPECT_EQ(fit(0), QString::fromUtf8(c.shorter.back())) << c.what << ": no room";
    }
}
