// The hot keys on a real X server (Xvfb, started by run-with-xvfb.sh): keys are
// pressed with xdotool, and a second X client of the test's own stands in for
// another program that holds combinations.

#include "../hotkeys/HotkeyPrinters.h"
#include "platform/XcbHotkeyRegistrar.h"
#include "ride/HotkeyCenter.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace veltrano;

namespace {

// The combination tried first for an action, Ctrl+Alt, and the one it falls back to,
// Ctrl+Alt+Super. OtherClient::mask() turns them into X modifier bits.
constexpr auto kPrimary = HotkeyModifiers::controlOption;
constexpr auto kFallback = HotkeyModifiers::controlOptionCommand;

// The session as the test sees it, without any sign of Wayland.
QProcessEnvironment x11Session()
{
    // Starting from the real environment keeps DISPLAY, which the registrar needs to find the
    // server. The two removed variables can each make grabsAreGlobal() answer false, as the last
    // test shows.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XDG_SESSION_TYPE"));
    return env;
}

void xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // A failed ASSERT returns from this helper only. The failure is recorded, and the calling test
    // goes on.
    ASSERT_TRUE(process.waitForFinished(10000)) << arguments.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Another program on the same display, grabbing single key combinations.
class OtherClient {
public:
    OtherClient()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        // xcb_connect() never returns null. A failed connection is an object in an error state,
        // which has to be asked for.
        if (xcb_connection_has_error(m_connection))
            qFatal("No X display: run under run-with-xvfb.sh");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
        // modifierBit() looks keycodes up in m_symbols, so the table has to be allocated before
        // these three lines. A bit of 0 means that the key is on no modifier, which SetUp()
        // rejects.
        alt = modifierBit(0xffe9);     // Alt_L
        super = modifierBit(0xffeb);   // Super_L
        numLock = modifierBit(0xff7f); // Num_Lock
    }
    ~OtherClient()
    {
        xcb_key_symbols_free(m_symbols);
        // Closing the connection also makes the server drop the grabs this client still holds.
        xcb_disconnect(m_connection);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    xcb_keycode_t keycode(quint32 keysym) const
    {
        // The list is allocated by the library and is null when no key yields the keysym. Several
        // keys may yield it; the first is taken, and 0, which is no valid keycode, stands for
        // none.
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }

    quint16 mask(HotkeyModifiers modifiers) const
    {
        // With Alt on Mod1 (8) and Super on Mod4 (64), the first choice is 4 | 8 = 12 and the
        // fallback 4 | 8 | 64 = 76.
        return quint16(XCB_MOD_MASK_CONTROL | alt | (modifiers == kFallback ? super : 0));
    }

    // The four lock variants of a mask.
    std::vector<quint16> variants(quint16 mask) const
    {
        // X compares the modifiers of a grab exactly, locks included, so a grab without the lock
        // bits would not match while a lock is on. For mask 12 with Num Lock on Mod2 (16) the
        // variants are 12, 14, 28 and 30.
        return {mask, quint16(mask | XCB_MOD_MASK_LOCK), quint16(mask | numLock),
                quint16(mask | numLock | XCB_MOD_MASK_LOCK)};
    }

    // Whether this client got the combination (false: someone else holds it).
    bool grab(quint32 keysym, quint16 mask)
    {
        // The server refuses a key and modifier set that another client has grabbed, but accepts a
        // repeated grab by the same client. The checked request and xcb_request_check() wait for
        // the verdict, so the result is final on return.
        const auto cookie = xcb_grab_key_checked(m_connection, 0, m_root, mask, keycode(keysym), XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        std::free(error);
        return error == nullptr;
    }

    bool grabAllVariants(quint32 keysym, HotkeyModifiers modifiers)
    {
        bool all = true;
        // grab() stands to the left of &&, so the remaining variants are still tried after one has
        // failed.
        for (quint16 variant : variants(mask(modifiers)))
            all = grab(keysym, variant) && all;
        return all;
    }

    void ungrabAll()
    {
        // The two wildcards release all key grabs of this client on the root window, whatever
        // their key and modifiers.
        xcb_ungrab_key(m_connection, XCB_GRAB_ANY, m_root, XCB_MOD_MASK_ANY);
        // Ungrabbing has no reply. Waiting for the reply to this unrelated request ensures that
        // the server has processed the ungrab before another client tries the keys.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    quint16 alt = 0, super = 0, numLock = 0;

private:
    quint16 modifierBit(quint32 keysym) const
    {
        // The mapping is a flat table of eight rows in the order Shift, Lock, Control, Mod1 to
        // Mod5, each keycodes_per_modifier long. The row number is the bit number: with 4 keycodes
        // per row, index 13 is in row 3, which gives 1 << 3 = 8, Mod1.
        const xcb_keycode_t code = keycode(keysym);
        auto* mapping = xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
        quint16 bit = 0;
        const xcb_keycode_t* table = xcb_get_modifier_mapping_keycodes(mapping);
        for (int i = 0; i < 8 * mapping->keycodes_per_modifier; ++i) {
            if (table[i] == code) {
                bit = quint16(1u << (i / mapping->keycodes_per_modifier));
                break;
            }
        }
        std::free(mapping);
        return bit;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t* m_symbols = nullptr;
};

// Each test has two X clients of its own: `other` takes combinations away, and `registrar` is the
// one under test. `center` is declared after the registrar it works on, so it is destroyed before
// it.
struct XcbHotkeysTest : ::testing::Test {
    OtherClient other;
    XcbHotkeyRegistrar registrar{x11Session()};
    std::unique_ptr<HotkeyCenter> center;
    std::vector<HotkeyAction> fired;

    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so the tests use `center`
        // and the modifier bits without checking them.
        ASSERT_TRUE(registrar.available()) << "no X display: run under run-with-xvfb.sh";
        // The keyboard map of Xvfb has Alt, Super and Num Lock on distinct modifiers.
        ASSERT_NE(other.alt, 0);
        ASSERT_NE(other.super, 0);
        ASSERT_NE(other.numLock, 0);
        center = std::make_unique<HotkeyCenter>(registrar);
        center->onAction = [this](HotkeyAction action) { fired.push_back(action); };
    }

    // Presses keys with xdotool and handles every event they caused.
    void press(const QStringList& arguments)
    {
        xdotool(arguments);
        // xdotool has exited by now, so its key events have been sent. Because they are handled
        // before press() returns, a test can check right away that nothing fired.
        registrar.sync();
    }

    std::map<HotkeyAction, HotkeyModifiers> all(HotkeyModifiers modifiers) const
    {
        // The bindings expected when every action got the same modifiers. Tests with a conflict
        // change or erase single entries of it.
        std::map<HotkeyAction, HotkeyModifiers> out;
        for (HotkeyAction action : kHotkeyActions)
            out[action] = modifiers;
        return out;
    }
};

} // namespace

TEST_F(XcbHotkeysTest, CtrlAltSpaceFiresPauseOnce)
{
    center->registerKeys();
    EXPECT_EQ(center->bindings(), all(kPrimary));

    press({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")});
    EXPECT_EQ(fired, std::vector{HotkeyAction::pause});

    // Other keys and other modifier sets are not ours.
    fired.clear();
    // The combination with Super is the fallback for pause. It has to stay silent here because
    // pause got its first choice.
    press({QStringLiteral("key"), QStringLiteral("ctrl+space"), QStringLiteral("ctrl+alt+super+space"),
           QStringLiteral("ctrl+alt+a"), QStringLiteral("space")});
    EXPECT_TRUE(fired.empty());

    press({QStringLiteral("key"), QStringLiteral("ctrl+alt+Up"), QStringLiteral("ctrl+alt+Down"),
           QStringLiteral("ctrl+alt+Right"), QStringLiteral("ctrl+alt+e"), QStringLiteral("ctrl+alt+1"),
           QStringLiteral("ctrl+alt+2"), QStringLiteral("ctrl+alt+3")});
    // The seven keys are pressed in the order of kHotkeyActions without its first entry, pause, so
    // the rest of that array is the expected list.
    EXPECT_EQ(fired, std::vector(kHotkeyActions.begin() + 1, kHotkeyActions.end()));
}

TEST_F(XcbHotkeysTest, CombinationHeldByAnotherClientFallsBackToSuper)
{
    // This has to come before registerKeys(), since a combination belongs to the client that grabs
    // it first.
    ASSERT_TRUE(other.grabAllVariants(keysym(HotkeyAction::pause), kPrimary));
    center->registerKeys();

    auto expected = all(kPrimary);
    expected[HotkeyAction::pause] = kFallback;
    EXPECT_EQ(center->bindings(), expected);

    press({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")});
    EXPECT_TRUE(fired.empty());
    press({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+space")});
    EXPECT_EQ(fired, std::vector{HotkeyAction::pause});
}

TEST_F(XcbHotkeysTest, BothCombinationsOfEHeldLeaveSevenBindings)
{
    ASSERT_TRUE(other.grabAllVariants(keysym(HotkeyAction::ergToggle), kPrimary));
    ASSERT_TRUE(other.grabAllVariants(keysym(HotkeyAction::ergToggle), kFallback));
    center->registerKeys();

    auto expected = all(kPrimary);
    // An action with neither combination free is absent from the bindings, and the other seven
    // keep their first choice.
    expected.erase(HotkeyAction::ergToggle);
    EXPECT_EQ(center->bindings(), expected);
}

TEST_F(XcbHotkeysTest, OneLockVariantHeldElsewhereGivesUpTheOthers)
{
    // The other client holds Ctrl+Alt+Space only with Num Lock on.
    const quint16 primary = other.mask(kPrimary);
    // One refused variant out of four is enough to move pause to the fallback. Otherwise its key
    // would work or not depending on Num Lock.
    ASSERT_TRUE(other.grab(keysym(HotkeyAction::pause), quint16(primary | other.numLock)));
    center->registerKeys();
    EXPECT_EQ(center->bindings().at(HotkeyAction::pause), kFallback);

    // The variants that were free are free again.
    for (quint16 variant : other.variants(primary)) {
        // The variant that `other` already holds is left out, as grabbing it again from the same
        // client would succeed and prove nothing.
        if (variant != (primary | other.numLock)) {
            EXPECT_TRUE(other.grab(keysym(HotkeyAction::pause), variant)) << variant;
        }
    }
}

TEST_F(XcbHotkeysTest, FiresWithNumLockOrCapsLockOn)
{
    center->registerKeys();
    const std::vector<QStringList> locks = {
        {QStringLiteral("Num_Lock")}, {QStringLiteral("Caps_Lock")}, {QStringLiteral("Num_Lock"), QStringLiteral("Caps_Lock")}};
    for (const QStringList& lock : locks) {
        SCOPED_TRACE(lock.join(QLatin1Char('+')).toStdString());
        fired.clear();
        // Pressing a lock key toggles it, so the same press at the end of the pass restores the
        // state in which the next pass starts.
        press(QStringList{QStringLiteral("key")} + lock);
        // The fallback combination is pressed as well and must not fire, so one intensityUp is
        // expected from the two presses.
        press({QStringLiteral("key"), QStringLiteral("ctrl+alt+Up"), QStringLiteral("ctrl+alt+super+Up")});
        press(QStringList{QStringLiteral("key")} + lock); // off again
        EXPECT_EQ(fired, std::vector{HotkeyAction::intensityUp});
    }
}

TEST_F(XcbHotkeysTest, HeldKeyFiresOnce)
{
    // The key is held for 1000 ms, which leaves about 340 ms for repeats after the first 660. None
    // of them may fire the action again.
    center->registerKeys();
    // Xvfb starts repeating a held key after 660 ms; this is the one real wait.
    press({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+space"), QStringLiteral("sleep"), QStringLiteral("1"),
           QStringLiteral("keyup"), QStringLiteral("space"), QStringLiteral("alt"), QStringLiteral("ctrl")});
    EXPECT_EQ(fired, std::vector{HotkeyAction::pause});

    // Released, the next press acts again.
    press({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")});
    // `fired` was not cleared in between, so the second entry is the new press.
    EXPECT_EQ(fired, (std::vector{HotkeyAction::pause, HotkeyAction::pause}));
}

TEST_F(XcbHotkeysTest, UnregisterFreesEveryVariant)
{
    center->registerKeys();
    center->unregister();
    press({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")});
    EXPECT_TRUE(fired.empty());
    // Each grab succeeds only if the registrar has let go of that variant. Eight actions with two
    // combinations of four variants make 64 grabs, and a single leftover fails the test.
    for (HotkeyAction action : kHotkeyActions) {
        EXPECT_TRUE(other.grabAllVariants(keysym(action), kPrimary)) << rawValue(action).toStdString();
        EXPECT_TRUE(other.grabAllVariants(keysym(action), kFallback)) << rawValue(action).toStdString();
    }
}

TEST_F(XcbHotkeysTest, FallbackKeysAreFreedToo)
{
    ASSERT_TRUE(other.grabAllVariants(keysym(HotkeyAction::skip), kPrimary));
    center->registerKeys();
    ASSERT_EQ(center->bindings().at(HotkeyAction::skip), kFallback);
    // The registrar and its connection live on, so the server does not drop the grabs by itself:
    // destroying the center has to release them.
    center.reset(); // destroyed while registered
    other.ungrabAll();
    for (HotkeyAction action : kHotkeyActions) {
        EXPECT_TRUE(other.grabAllVariants(keysym(action), kPrimary)) << rawValue(action).toStdString();
        EXPECT_TRUE(other.grabAllVariants(keysym(action), kFallback)) << rawValue(action).toStdString();
    }
}

TEST(XcbHotkeyRegistrar, WaylandOrNoDisplayGrabsNothing)
{
    // A null `variable` leaves the X11 environment as it is. `global` is the expected answer of
    // both grabsAreGlobal() and available().
    struct Case {
        const char* name;
        const char* variable;
        const char* value;
        bool global;
    };
    const std::vector<Case> cases = {
        {"an X session", nullptr, nullptr, true},
        {"WAYLAND_DISPLAY set", "WAYLAND_DISPLAY", "wayland-0", false},
        {"XDG_SESSION_TYPE=wayland", "XDG_SESSION_TYPE", "wayland", false},
        {"XDG_SESSION_TYPE=x11", "XDG_SESSION_TYPE", "x11", true},
        {"no DISPLAY", "DISPLAY", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = x11Session();
        if (c.variable)
            env.insert(QString::fromLatin1(c.variable), QString::fromLatin1(c.value));
        EXPECT_EQ(XcbHotkeyRegistrar::grabsAreGlobal(env), c.global);
        XcbHotkeyRegistrar registrar(env);
        EXPECT_EQ(registrar.available(), c.global);
        if (c.global)
            continue;
        // Only the cases without global grabs get here. Registering must then leave no bindings,
        // and the grabs below confirm that the server holds none either.
        HotkeyCenter center(registrar);
        center.registerKeys();
        EXPECT_TRUE(center.bindings().empty());
        // This client connects with the DISPLAY of the test process and not with `env`, so it
        // reaches the server even in the case without a display.
        OtherClient other;
        for (HotkeyAction action : kHotkeyActions)
            EXPECT_TRUE(other.grabAllVariants(keysym(action), kPrimary)) << rawValue(action).toStdString();
    }
}
