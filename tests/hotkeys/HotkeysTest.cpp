/*
 * Fixes the plain values and rules behind the ride keys, without a registrar or a desktop. One
 * table ties each action to its name, id, symbol, keysym and view, and checks the lookups by name
 * and id in both directions. The other tests cover lookups that find nothing, the choice between
 * the two modifier combinations, and the press tracking that keeps a repeating key from acting
 * again.
 */
#include "HotkeyPrinters.h"
#include "ride/Hotkeys.h"

#include <gtest/gtest.h>

#include <vector>

using namespace veltrano;

TEST(HotkeyAction, TableOfTheEightActions)
{
    struct Row {
        HotkeyAction action;
        const char* raw;
        quint32 id;
        const char* symbol;
        quint32 keysym;
        std::optional<RideView> view;
    };
    // The ids run from 1 in the order of kHotkeyActions. The keysyms are those of X11, where a
    // printable key equals its character code: 0x65 is a small e, although the symbol shown is a
    // capital E.
    const std::vector<Row> rows = {
        {HotkeyAction::pause, "pause", 1, "Space", 0x20, std::nullopt},
        {HotkeyAction::intensityUp, "intensityUp", 2, "\u2191", 0xff52, std::nullopt},
        {HotkeyAction::intensityDown, "intensityDown", 3, "\u2193", 0xff54, std::nullopt},
        {HotkeyAction::skip, "skip", 4, "\u2192", 0xff53, std::nullopt},
        {HotkeyAction::ergToggle, "ergToggle", 5, "E", 0x65, std::nullopt},
        {HotkeyAction::viewWindow, "viewWindow", 6, "1", 0x31, RideView::window},
        {HotkeyAction::viewStrip, "viewStrip", 7, "2", 0x32, RideView::strip},
        {HotkeyAction::viewMini, "viewMini", 8, "3", 0x33, RideView::mini},
    };
    // This has to stop the test, since the loop below uses the row's index on kHotkeyActions.
    ASSERT_EQ(rows.size(), kHotkeyActions.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(kHotkeyActions[i], row.action); // the order fixes id and key
        EXPECT_EQ(rawValue(row.action), QString::fromLatin1(row.raw));
        EXPECT_EQ(hotkeyActionFromRawValue(QString::fromLatin1(row.raw)), row.action);
        EXPECT_EQ(hotkeyID(row.action), row.id);
        EXPECT_EQ(hotkeyActionFromID(row.id), row.action);
        EXPECT_EQ(keySymbol(row.action), QString::fromUtf8(row.symbol));
        EXPECT_EQ(keysym(row.action), row.keysym);
        // The actions that do not switch the ride view must give nullopt, not a default view.
        EXPECT_EQ(view(row.action), row.view);
    }
}

TEST(HotkeyAction, UnknownNamesAndIdsGiveNone)
{
    // Names match exactly: case, a leading space and a shortened form all make them unknown.
    for (const char* raw : {"erg", "Pause", "viewstrip", "", " pause"})
        EXPECT_EQ(hotkeyActionFromRawValue(QString::fromLatin1(raw)), std::nullopt) << raw;
    // Just below and just above the ids 1 to 8, and the largest 32-bit number.
    for (quint32 id : {0u, 9u, 0xffffffffu})
        EXPECT_EQ(hotkeyActionFromID(id), std::nullopt) << id;
}

TEST(HotkeyModifiers, ChooseAndHintPrefix)
{
    // The arguments tell whether the first and the second combination can be had. The first wins
    // when both can; with neither there is no binding.
    EXPECT_EQ(choose(true, true), HotkeyModifiers::controlOption);
    EXPECT_EQ(choose(true, false), HotkeyModifiers::controlOption);
    EXPECT_EQ(choose(false, true), HotkeyModifiers::controlOptionCommand);
    EXPECT_EQ(choose(false, false), std::nullopt);
    EXPECT_EQ(symbols(HotkeyModifiers::controlOption), QStringLiteral("Ctrl+Alt+"));
    EXPECT_EQ(symbols(HotkeyModifiers::controlOptionCommand), QStringLiteral("Ctrl+Alt+Super+"));
}

TEST(HotkeyPresses, OnePressActsOnceHoweverLongTheKeyIsHeld)
{
    struct Event {
        bool press;
        quint32 key;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<bool> acts; // one per press, in order
    };
    // p is a press and r a release of the numbered key.
    const Event p65{true, 65}, r65{false, 65}, p111{true, 111}, r111{false, 111};
    const std::vector<Case> cases = {
        {"a single press", {p65, r65}, {true}},
        {"a held key repeating", {p65, p65, p65, r65}, {true, false, false}},
        {"pressed again after its release", {p65, r65, p65, p65, r65, p65}, {true, true, false, true}},
        {"another key while one is held", {p65, p111, p65, p111, r65, r111}, {true, true, false, false}},
        {"a release of a key never pressed", {r111, p111, r111}, {true}},
        {"the other key released first", {p65, p111, r111, p65, p111}, {true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HotkeyPresses presses;
        std::vector<bool> acts;
        for (const Event& e : c.events) {
            if (e.press) {
                const auto step = presses.press(e.key);
                acts.push_back(step.acts);
                // press does not change the object it is called on but returns the next state with
                // its verdict. Without this assignment each repeat would count as a first press.
                presses = step.presses;
                EXPECT_TRUE(presses.isDown(e.key));
            } else {
                presses = presses.release(e.key);
                // Releasing a key that was never down is allowed and leaves it up, ready to act on
                // its next press.
                EXPECT_FALSE(presses.isDown(e.key));
            }
        }
        // Releases add no entry: two keys pressed twice each and then let go give four, of which
        // the first two act.
        EXPECT_EQ(acts, c.acts);
    }
}
