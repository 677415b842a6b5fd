/*
 * Runs the hot-key center against a fake registrar and compares the bindings the center reports,
 * the grabs the registrar holds and the actions that fire. Where the program chooses the keys,
 * registering tries one combination for each action and a second if the first is held. Where the
 * desktop chooses, the bindings follow the triggers it reports. Unregistering or destroying the
 * center must leave the registrar with no grab and no handler.
 */
#include "HotkeyPrinters.h"
#include "platform/FakeHotkeyRegistrar.h"
#include "ride/HotkeyCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace veltrano;

namespace {

// The combination tried first, and below it the one tried when another program holds the first.
constexpr auto kPrimary = HotkeyModifiers::controlOption;
constexpr auto kFallback = HotkeyModifiers::controlOptionCommand;

struct HotkeyCenterTest : ::testing::Test {
    // Declared before the center because members are destroyed in reverse order: the center gives
    // its keys back to a registrar that still exists.
    FakeHotkeyRegistrar registrar;
    std::unique_ptr<HotkeyCenter> center = std::make_unique<HotkeyCenter>(registrar);
    std::vector<HotkeyAction> fired;

    void SetUp() override
    {
        center->onAction = [this](HotkeyAction action) { fired.push_back(action); };
    }

    // The bindings when every action gets the same modifiers; tests use it whole or change single
    // entries.
    std::map<HotkeyAction, HotkeyModifiers> all(HotkeyModifiers modifiers) const
    {
        std::map<HotkeyAction, HotkeyModifiers> out;
        for (HotkeyAction action : kHotkeyActions)
            out[action] = modifiers;
        return out;
    }
};

} // namespace

TEST_F(HotkeyCenterTest, GrabsEveryKeyWithCtrlAltAndPassesPressesOn)
{
    // Building the center grabs nothing; that waits for registerKeys.
    EXPECT_FALSE(center->isRegistered());
    EXPECT_TRUE(center->bindings().empty());
    center->registerKeys();

    EXPECT_TRUE(center->isRegistered());
    EXPECT_TRUE(registrar.hasHandler());
    EXPECT_EQ(center->bindings(), all(kPrimary));
    std::vector<FakeHotkeyRegistrar::Grab> expected;
    for (HotkeyAction action : kHotkeyActions)
        expected.push_back({keysym(action), kPrimary, hotkeyID(action)});
    EXPECT_EQ(registrar.grabs(), expected);
    EXPECT_EQ(registrar.attempts(), expected); // no fall-back tried

    EXPECT_TRUE(registrar.press(keysym(HotkeyAction::skip), kPrimary));
    EXPECT_TRUE(registrar.press(keysym(HotkeyAction::viewMini), kPrimary));
    // Nobody grabbed this combination, so the press reaches no handler and fired keeps its two
    // entries.
    EXPECT_FALSE(registrar.press(keysym(HotkeyAction::skip), kFallback));
    EXPECT_EQ(fired, (std::vector{HotkeyAction::skip, HotkeyAction::viewMini}));
}

TEST_F(HotkeyCenterTest, HeldCombinationsFallBackToSuperOrStayUnbound)
{
    // held is what another program owns; changes and unbound say how the result differs from eight
    // keys on Ctrl+Alt.
    struct Case {
        const char* name;
        std::vector<std::pair<HotkeyAction, HotkeyModifiers>> held;
        std::map<HotkeyAction, HotkeyModifiers> changes; // from all Ctrl+Alt
        std::vector<HotkeyAction> unbound;
    };
    const std::vector<Case> cases = {
        {"Ctrl+Alt+Space held", {{HotkeyAction::pause, kPrimary}}, {{HotkeyAction::pause, kFallback}}, {}},
        {"only the fall-back held", {{HotkeyAction::pause, kFallback}}, {}, {}},
        {"both E combinations held",
         {{HotkeyAction::ergToggle, kPrimary}, {HotkeyAction::ergToggle, kFallback}},
         {},
         {HotkeyAction::ergToggle}},
        {"two keys on the fall-back, one unbound",
         {{HotkeyAction::intensityUp, kPrimary},
          {HotkeyAction::viewStrip, kPrimary},
          {HotkeyAction::skip, kPrimary},
          {HotkeyAction::skip, kFallback}},
         {{HotkeyAction::intensityUp, kFallback}, {HotkeyAction::viewStrip, kFallback}},
         {HotkeyAction::skip}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own registrar, so held keys do not leak into the next one. They are
        // set before registering, when the grabs are tried.
        FakeHotkeyRegistrar registrar;
        for (const auto& [action, modifiers] : c.held)
            registrar.setHeld(keysym(action), modifiers);
        HotkeyCenter center(registrar);
        std::vector<HotkeyAction> fired;
        center.onAction = [&](HotkeyAction action) { fired.push_back(action); };
        center.registerKeys();

        auto expected = all(kPrimary);
        for (const auto& [action, modifiers] : c.changes)
            expected[action] = modifiers;
        for (HotkeyAction action : c.unbound)
            expected.erase(action);
        EXPECT_EQ(center.bindings(), expected);
        // One grab for each bound action: the last case loses skip and so has 7. A higher number
        // would mean a key grabbed under both combinations.
        EXPECT_EQ(registrar.grabs().size(), expected.size());

        // Each bound action answers exactly its bound combination.
        for (HotkeyAction action : kHotkeyActions) {
            fired.clear();
            // Both combinations are pressed but one firing is expected. Two would mean the
            // fall-back was grabbed as well, none that the reported binding does not work.
            registrar.press(keysym(action), kPrimary);
            registrar.press(keysym(action), kFallback);
            const auto found = expected.find(action);
            EXPECT_EQ(fired, found == expected.end() ? std::vector<HotkeyAction>{} : std::vector{action})
                << rawValue(action).toStdString();
        }
    }
}

TEST_F(HotkeyCenterTest, RegisteringTwiceGrabsNothingMore)
{
    registrar.setHeld(keysym(HotkeyAction::pause), kPrimary);
    center->registerKeys();
    // Pause has already gone to its fall-back, so a second call that tried Ctrl+Alt+Space again
    // would raise this count.
    const auto attempts = registrar.attempts().size();
    center->registerKeys();
    EXPECT_EQ(registrar.attempts().size(), attempts);
    // All eight actions are bound, pause through its fall-back.
    EXPECT_EQ(registrar.grabs().size(), 8u);
}

TEST_F(HotkeyCenterTest, UnregisterGivesEveryKeyBackAndRegisterTakesThemAgain)
{
    registrar.setHeld(keysym(HotkeyAction::pause), kPrimary);
    center->registerKeys();
    center->unregister();

    EXPECT_FALSE(center->isRegistered());
    EXPECT_TRUE(center->bindings().empty());
    EXPECT_TRUE(registrar.grabs().empty());
    EXPECT_FALSE(registrar.hasHandler());
    EXPECT_FALSE(registrar.press(keysym(HotkeyAction::skip), kPrimary));
    EXPECT_TRUE(fired.empty());

    // With the combination free again, registering starts from Ctrl+Alt and does not remember the
    // earlier fall-back.
    registrar.setHeld(keysym(HotkeyAction::pause), kPrimary, false);
    center->registerKeys();
    EXPECT_EQ(center->bindings(), all(kPrimary));
    EXPECT_TRUE(registrar.press(keysym(HotkeyAction::pause), kPrimary));
    EXPECT_EQ(fired, std::vector{HotkeyAction::pause});

    center->unregister();
    center->unregister(); // harmless
    EXPECT_TRUE(registrar.grabs().empty());
}

TEST_F(HotkeyCenterTest, UnavailableRegistrarLeavesEveryActionUnbound)
{
    registrar.setAvailable(false);
    center->registerKeys();
    EXPECT_FALSE(center->available());
    // Registered means that registerKeys was called, not that a key was won.
    EXPECT_TRUE(center->isRegistered());
    EXPECT_TRUE(center->bindings().empty());
    EXPECT_TRUE(registrar.grabs().empty());
}

TEST_F(HotkeyCenterTest, DestroyedWhileRegisteredGivesTheKeysBack)
{
    center->registerKeys();
    // No unregister call comes first, so the destructor has to release the grabs and the handler,
    // which would otherwise lead to a destroyed center.
    center.reset();
    EXPECT_TRUE(registrar.grabs().empty());
    EXPECT_FALSE(registrar.hasHandler());
}

TEST_F(HotkeyCenterTest, AnActionMayUnregisterOrDestroyTheCenter)
{
    // The skip that ends the ride tears the session, and with it the center, down
    // from inside the key's handler.
    center->onAction = [this](HotkeyAction action) {
        fired.push_back(action);
        // The center goes while its own callback runs, so neither it nor the registrar may use the
        // center once onAction returns. The reset comes last because onAction is destroyed with
        // the center.
        center->unregister();
        center.reset();
    };
    center->registerKeys();
    EXPECT_TRUE(registrar.press(keysym(HotkeyAction::skip), kPrimary));
    EXPECT_EQ(fired, std::vector{HotkeyAction::skip});
    EXPECT_TRUE(registrar.grabs().empty());
    EXPECT_FALSE(registrar.hasHandler());
}

TEST_F(HotkeyCenterTest, WhereTheDesktopChoosesTheKeysItsTriggersAreTheBindings)
{
    registrar.setDesktopChoosesKeys(true);
    // Another program's hold does not matter: the desktop decides.
    registrar.setHeld(keysym(HotkeyAction::pause), kPrimary);
    registrar.setBindingPending(true); // the desktop will ask the rider
    int changes = 0;
    center->onChanged = [&] { ++changes; };
    EXPECT_FALSE(center->awaitingDesktop());
    center->registerKeys();
    EXPECT_TRUE(center->awaitingDesktop());

    // Every action is switched on once, with the combination it would like.
    std::vector<FakeHotkeyRegistrar::Grab> expected;
    for (HotkeyAction action : kHotkeyActions)
        expected.push_back({keysym(action), kPrimary, hotkeyID(action)});
    // The held pause key is in this list once and with Ctrl+Alt: the fall-back is not tried in
    // this mode.
    EXPECT_EQ(registrar.attempts(), expected);
    EXPECT_TRUE(registrar.hasChangeHandler());
    // Nothing counts as bound before the desktop says so.
    EXPECT_TRUE(center->isRegistered());
    EXPECT_TRUE(center->bindings().empty());

    registrar.setTrigger(hotkeyID(HotkeyAction::pause), QStringLiteral("Ctrl+Alt+Space"));
    registrar.setTrigger(hotkeyID(HotkeyAction::viewMini), QStringLiteral("Shift+Super+M"));
    registrar.setTrigger(99, QStringLiteral("Ctrl+Alt+X")); // no ride action
    registrar.setTrigger(hotkeyID(HotkeyAction::skip), QString()); // listed without a key
    registrar.setBindingPending(false);
    EXPECT_FALSE(center->awaitingDesktop());
    // Four triggers and the end of the pending state make five reports, though only two of them
    // bind an action: the unknown id and the empty trigger add none.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(center->triggers(), (std::map<HotkeyAction, QString>{{HotkeyAction::pause, "Ctrl+Alt+Space"},
                                                                   {HotkeyAction::viewMini, "Shift+Super+M"}}));
    // The modifiers read Ctrl+Alt even for Shift+Super+M. In this mode they only mark the action
    // as bound, and the trigger text tells the real key.
    EXPECT_EQ(center->bindings(), (std::map<HotkeyAction, HotkeyModifiers>{{HotkeyAction::pause, kPrimary},
                                                                          {HotkeyAction::viewMini, kPrimary}}));

    // The rider takes a key away; the desktop turns out to have none to give.
    registrar.setTrigger(hotkeyID(HotkeyAction::pause), std::nullopt);
    EXPECT_EQ(center->triggers().count(HotkeyAction::pause), 0u);
    EXPECT_EQ(center->bindings().count(HotkeyAction::pause), 0u);
    registrar.setAvailable(false);
    EXPECT_TRUE(center->bindings().empty());
    EXPECT_TRUE(center->triggers().empty());
    registrar.setAvailable(true);
    // Being unavailable hid the triggers without losing them: viewMini is still there, and pause
    // was taken away before.
    EXPECT_EQ(center->triggers().size(), 1u);

    // The fake matches a press by the combination that was asked for, not by the trigger text.
    EXPECT_TRUE(registrar.press(keysym(HotkeyAction::viewMini), kPrimary));
    EXPECT_EQ(fired, std::vector{HotkeyAction::viewMini});

    center->unregister();
    EXPECT_FALSE(registrar.hasChangeHandler());
    EXPECT_TRUE(registrar.grabs().empty());
    EXPECT_TRUE(center->bindings().empty());
    EXPECT_TRUE(center->triggers().empty());
    // After unregister the registrar still takes trigger changes, but the center no longer hears
    // of them, so the count must stand still.
    const int before = changes;
    registrar.setTrigger(hotkeyID(HotkeyAction::pause), QStringLiteral("Ctrl+Alt+Space"));
    EXPECT_EQ(changes, before);

    // The next ride finds what the desktop holds at once.
    center->registerKeys();
    // viewMini, kept from the first ride, and pause, set between the rides, make two.
    EXPECT_EQ(center->triggers().size(), 2u);
}

TEST_F(HotkeyCenterTest, ADesktopChosenCenterDestroyedWhileRegisteredLetsGo)
{
    registrar.setDesktopChoosesKeys(true);
    center->registerKeys();
    center.reset();
    EXPECT_FALSE(registrar.hasChangeHandler());
    EXPECT_FALSE(registrar.hasHandler());
    EXPECT_TRUE(registrar.grabs().empty());
    // The registrar outlives the center here, so a change handler left behind would be called on a
    // destroyed object.
    registrar.setTrigger(hotkeyID(HotkeyAction::pause), QStringLiteral("Ctrl+Alt+Space")); // harmless
}
