// The ride keys through the desktop portal's global shortcuts, against a
// stand-in portal on a private session bus.

#include "../hotkeys/HotkeyPrinters.h"
#include "PortalStandIn.h"
#include "TestHelpers.h"
#include "base/Text.h"
#include "platform/PortalHotkeyRegistrar.h"
#include "ride/HotkeyCenter.h"
#include "ride/RideKeyHints.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace veltrano;
using namespace veltrano::test;

namespace {

using Phase = PortalHotkeyRegistrar::Phase;

// The keys of one ride on the registrar, registered.
struct RideKeysOn {
    // The callbacks are in place before registerKeys, so a change reported during the call is
    // counted too. They capture this, so the object must stay where it was built; tests that
    // replace a ride hold it through a pointer.
    explicit RideKeysOn(HotkeyRegistrar& registrar) : center(registrar)
    {
        center.onAction = [this](HotkeyAction action) { fired.push_back(action); };
        center.onChanged = [this] { ++changes; };
        center.registerKeys();
    }
    // Takes the center's state at this moment, in the form the hint texts are made from.
    RideKeys keys() const
    {
        return RideKeys{center.available(), center.isRegistered(), center.bindings(), center.triggers()};
    }

    HotkeyCenter center;
    std::vector<HotkeyAction> fired;
    int changes = 0;
};

// True once the outcome is known, good or bad. Tests wait for this and then check the phase or the
// bindings, so a failed binding shows up as a wrong result and not as a timeout.
bool answered(const PortalHotkeyRegistrar& registrar)
{
    const Phase phase = registrar.phase();
    return phase != Phase::probing && phase != Phase::ready && phase != Phase::binding;
}

// What the center reports when the desktop binds everything. The modifiers stay Ctrl+Alt whatever
// key the desktop gave; the triggers carry the real one.
std::map<HotkeyAction, HotkeyModifiers> allOnCtrlAlt()
{
    std::map<HotkeyAction, HotkeyModifiers> out;
    for (HotkeyAction action : kHotkeyActions)
        out[action] = HotkeyModifiers::controlOption;
    return out;
}

// The stand-in's words for the preferred triggers.
const std::map<HotkeyAction, QString> kDesktopTriggers = {
    {HotkeyAction::pause, "Ctrl+Alt+Space"},     {HotkeyAction::intensityUp, "Ctrl+Alt+Up"},
    {HotkeyAction::intensityDown, "Ctrl+Alt+Down"}, {HotkeyAction::skip, "Ctrl+Alt+Right"},
    {HotkeyAction::ergToggle, "Ctrl+Alt+E"},     {HotkeyAction::viewWindow, "Ctrl+Alt+1"},
    {HotkeyAction::viewStrip, "Ctrl+Alt+2"},     {HotkeyAction::viewMini, "Ctrl+Alt+3"},
};

} // namespace

TEST(PortalKeys, BindsTheEightActionsOnceForTheRunWithTheirPreferredTriggers)
{
    // The portal answers after the call's reply, as it mostly does, or before it.
    for (const bool answerFirst : {false, true}) {
        SCOPED_TRACE(answerFirst ? "answers first" : "answers after the reply");
        // Built before the registrar and so destroyed after it: the registrar has a portal to talk
        // to for its whole life.
        PortalStandIn portal({{"answer_first", answerFirst}});
        ASSERT_EQ(portal.error(), QString());
        PortalHotkeyRegistrar registrar;
        {
            // The inner scope ends this ride while the registrar, which keeps the session and its
            // keys, lives on for the next.
            RideKeysOn ride(registrar);
            // The portal's answers arrive through the event loop, so the outcome is unknown until
            // events are processed.
            ASSERT_TRUE(processEventsUntil([&] { return answered(registrar); }));
            EXPECT_EQ(registrar.phase(), Phase::bound);
            EXPECT_EQ(portal.registered(), QStringList{"org.veltrano.Veltrano"});
            // The order matters: the application id is made known before the session is created,
            // and the shortcuts are bound within that session.
            EXPECT_EQ(portal.calls(), (QStringList{"Register", "CreateSession", "BindShortcuts"}));
            // Action name, description and preferred trigger. The trigger's spelling
            // (CTRL+ALT+space) differs from the words the desktop reports back (Ctrl+Alt+Space),
            // so the two are compared with separate tables.
            const std::vector<std::tuple<QString, QString, QString>> expected = {
                {"pause", "Pause or resume the ride", "CTRL+ALT+space"},
                {"intensityUp", "Intensity up", "CTRL+ALT+Up"},
                {"intensityDown", "Intensity down", "CTRL+ALT+Down"},
                {"skip", "Skip interval", "CTRL+ALT+Right"},
                {"ergToggle", "ERG on or off", "CTRL+ALT+e"},
                {"viewWindow", "Show the ride window", "CTRL+ALT+1"},
                {"viewStrip", "Show the full-width strip", "CTRL+ALT+2"},
                {"viewMini", "Show the mini strip", "CTRL+ALT+3"},
            };
            EXPECT_EQ(portal.requested(), expected);
            EXPECT_EQ(ride.center.bindings(), allOnCtrlAlt());
            EXPECT_EQ(ride.center.triggers(), kDesktopTriggers);
            // Only a lower bound, as the number of reports on the way to bound is not part of what
            // is tested.
            EXPECT_GE(ride.changes, 1);
            ride.center.unregister();
            EXPECT_TRUE(ride.center.bindings().empty());
            EXPECT_TRUE(ride.center.triggers().empty());
        }
        // The next ride finds the keys bound: the desktop is not asked again.
        RideKeysOn next(registrar);
        // No events are processed in between: the triggers must be there as soon as the ride has
        // registered.
        EXPECT_EQ(next.center.triggers(), kDesktopTriggers);
        EXPECT_EQ(portal.calls(), (QStringList{"Register", "CreateSession", "BindShortcuts"}));
    }
}

TEST(PortalKeys, EachActivationActsOnceHoweverLongTheKeyIsHeld)
{
    PortalStandIn portal;
    ASSERT_EQ(portal.error(), QString());
    PortalHotkeyRegistrar registrar;
    // Held by pointer so that the ride can end and another begin on the same registrar.
    auto ride = std::make_unique<RideKeysOn>(registrar);
    ASSERT_TRUE(processEventsUntil([&] { return answered(registrar); }));

    for (HotkeyAction action : kHotkeyActions) {
        SCOPED_TRACE(rawValue(action).toStdString());
        ride->fired.clear();
        // Held (the desktop repeats the activation), let go, pressed again.
        portal.activate(rawValue(action));
        portal.activate(rawValue(action));
        portal.deactivate(rawValue(action));
        portal.activate(rawValue(action));
        portal.deactivate(rawValue(action));
        // The signals come in order: once the second press acted, the repeat is in.
        ASSERT_TRUE(processEventsUntil([&] { return ride->fired.size() >= 2; }));
        // Three activations give two acts: no deactivation came between the first two, so the
        // second is a repeat.
        EXPECT_EQ(ride->fired, (std::vector{action, action}));
    }

    // Between rides the desktop keeps the keys, and their presses do nothing.
    ride.reset();
    portal.activate(QStringLiteral("pause"));
    portal.deactivate(QStringLiteral("pause"));
    // The desktop's signals come in order: once this change is in, so is the press.
    portal.changeTrigger(QStringLiteral("viewMini"), QStringLiteral("Ctrl+Alt+M"));
    // Read from the registrar, whose triggers go by id, because no center is listening between the
    // rides.
    ASSERT_TRUE(processEventsUntil(
        [&] { return registrar.triggers().at(hotkeyID(HotkeyAction::viewMini)) == QStringLiteral("Ctrl+Alt+M"); }));
    ride = std::make_unique<RideKeysOn>(registrar);
    portal.activate(QStringLiteral("skip"));
    ASSERT_TRUE(processEventsUntil([&] { return !ride->fired.empty(); }));
    // Skip alone: the pause pressed between the rides must not be kept and handed to this one.
    EXPECT_EQ(ride->fired, std::vector{HotkeyAction::skip});
}

TEST(PortalKeys, WhatTheRiderLeavesUnboundStaysOutOfTheHints)
{
    struct Case {
        const char* name;
        QJsonObject parameters;
        std::vector<HotkeyAction> bound;
        QStringList calls;
    };
    const std::vector<HotkeyAction> allButErg = {
        HotkeyAction::pause,      HotkeyAction::intensityUp, HotkeyAction::intensityDown, HotkeyAction::skip,
        HotkeyAction::viewWindow, HotkeyAction::viewStrip,   HotkeyAction::viewMini,
    };
    const std::vector<Case> cases = {
        // The desktop's answer says nothing is bound; it is asked what it holds.
        {"the rider refuses the dialog",
         {{"bind_response", 1}},
         {},
         {"Register", "CreateSession", "BindShortcuts", "ListShortcuts"}},
        {"the rider gives E no key",
         {{"unbound", QJsonArray{"ergToggle"}}},
         allButErg,
         {"Register", "CreateSession", "BindShortcuts"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortalStandIn portal(c.parameters);
        ASSERT_EQ(portal.error(), QString());
        PortalHotkeyRegistrar registrar;
        RideKeysOn ride(registrar);
        ASSERT_TRUE(processEventsUntil([&] { return answered(registrar); }));
        // An answer that leaves out one key is taken as it stands. The refusal, which binds
        // nothing, is followed by the ListShortcuts call.
        EXPECT_EQ(portal.calls(), c.calls);

        std::map<HotkeyAction, HotkeyModifiers> bindings;
        std::map<HotkeyAction, QString> triggers;
        for (HotkeyAction action : c.bound) {
            // An action the rider left unbound must be missing from both maps, not present with an
            // empty trigger.
            bindings[action] = HotkeyModifiers::controlOption;
            triggers[action] = kDesktopTriggers.at(action);
        }
        EXPECT_EQ(ride.center.bindings(), bindings);
        EXPECT_EQ(ride.center.triggers(), triggers);
        // The line names bound keys only, and with none at all it becomes a single message.
        const QString line = RideKeyHints::line(ride.keys());
        if (c.bound.empty()) {
            EXPECT_EQ(line, text("Ride keys unavailable"));
        } else {
            // Finding pause's key shows that the line was really built, so the absence of E below
            // means something.
            EXPECT_TRUE(line.contains(QStringLiteral("Ctrl+Alt+Space"))) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("Ctrl+Alt+E"))) << line.toStdString();
        }
    }
}

TEST(PortalKeys, TheDesktopsChangesReachTheBindings)
{
    PortalStandIn portal;
    ASSERT_EQ(portal.error(), QString());
    PortalHotkeyRegistrar registrar;
    RideKeysOn ride(registrar);
    ASSERT_TRUE(processEventsUntil([&] { return answered(registrar); }));
    // Binding has already caused reports, so the changes below are counted from here.
    const int changes = ride.changes;

    // The rider gives pause another key in the desktop's settings, and takes skip's away.
    portal.changeTrigger(QStringLiteral("pause"), QStringLiteral("Shift+Super+P"));
    portal.changeTrigger(QStringLiteral("skip"), QString());
    // Skip is changed last and the signals come in order, so once its trigger is gone the one for
    // pause is in as well.
    ASSERT_TRUE(processEventsUntil([&] { return ride.center.triggers().count(HotkeyAction::skip) == 0; }));
    EXPECT_EQ(ride.center.triggers().at(HotkeyAction::pause), QStringLiteral("Shift+Super+P"));
    EXPECT_EQ(ride.center.bindings().count(HotkeyAction::skip), 0u);
    // Eight less skip; pause stays bound under its new key.
    EXPECT_EQ(ride.center.bindings().size(), 7u);
    // One report for each trigger that changed.
    EXPECT_EQ(ride.changes, changes + 2);

    // The desktop ends the session (its portal went away): no key is left.
    portal.closeSession();
    // Seven keys were bound until now. Losing the session must clear them without any call from
    // the ride.
    ASSERT_TRUE(processEventsUntil([&] { return registrar.phase() == Phase::failed; }));
    EXPECT_TRUE(ride.center.bindings().empty());
    EXPECT_TRUE(ride.center.triggers().empty());
    EXPECT_EQ(RideKeyHints::line(ride.keys()), text("Ride keys unavailable"));
}

TEST(PortalKeys, TheNextRideOpensANewSessionOnceTheOldOneIsGone)
{
    // In the first way the portal lives on and still knows the application id; in the second a new
    // portal starts that knows nothing.
    enum class End { desktopClosesIt, portalRestarts };
    for (const End end : {End::desktopClosesIt, End::portalRestarts}) {
        SCOPED_TRACE(end == End::desktopClosesIt ? "the desktop closes the session" : "the portal restarts");
        auto portal = std::make_unique<PortalStandIn>();
        ASSERT_EQ(portal->error(), QString());
        PortalHotkeyRegistrar registrar;
        auto ride = std::make_unique<RideKeysOn>(registrar);
        // Waits for bound itself, as a failed binding would also count as answered and make the
        // later wait for failed meaningless.
        ASSERT_TRUE(processEventsUntil([&] { return registrar.phase() == Phase::bound; }));
        // Pause is down as the session ends, and its release never comes.
        portal->activate(QStringLiteral("pause"));
        // The press has to arrive before the session ends, or pause would not be down when it is
        // lost.
        ASSERT_TRUE(processEventsUntil([&] { return !ride->fired.empty(); }));

        if (end == End::desktopClosesIt) {
            portal->closeSession();
        } else {
            portal.reset();
        }
        // Both ways must end in the same phase, from which the next ride can start again.
        ASSERT_TRUE(processEventsUntil([&] { return registrar.phase() == Phase::failed; }));
        EXPECT_TRUE(ride->center.triggers().empty());
        // Only the restart leaves no portal here. The new one must be running before the next ride
        // registers.
        if (!portal) {
            portal = std::make_unique<PortalStandIn>();
            ASSERT_EQ(portal->error(), QString());
        }

        // The next ride asks again (a new portal learns the application id
        // first), and its keys act, pause included.
        ride.reset();
        ride = std::make_unique<RideKeysOn>(registrar);
        ASSERT_TRUE(processEventsUntil([&] { return registrar.phase() == Phase::bound; }));
        EXPECT_EQ(ride->center.triggers(), kDesktopTriggers);
        QStringList calls = {"Register", "CreateSession", "BindShortcuts"};
        if (end == End::desktopClosesIt)
            calls = QStringList{"Register", "CreateSession", "BindShortcuts", "CreateSession", "BindShortcuts"};
        EXPECT_EQ(portal->calls(), calls);
        for (HotkeyAction action : {HotkeyAction::pause, HotkeyAction::skip}) {
            portal->activate(rawValue(action));
            portal->deactivate(rawValue(action));
        }
        // If pause were still taken as down from the old session, its press would pass for a
        // repeat, only skip would fire and this wait would time out.
        ASSERT_TRUE(processEventsUntil([&] { return ride->fired.size() >= 2; }));
        EXPECT_EQ(ride->fired, (std::vector{HotkeyAction::pause, HotkeyAction::skip}));
    }
}

TEST(PortalKeys, WithoutTheHostRegistryTheKeysAreBoundAllTheSame)
{
    // With no registry the application id cannot be made known, and the session and its shortcuts
    // must come about without it.
    PortalStandIn portal({{"registry", false}});
    ASSERT_EQ(portal.error(), QString());
    PortalHotkeyRegistrar registrar;
    RideKeysOn ride(registrar);
    ASSERT_TRUE(processEventsUntil([&] { return answered(registrar); }));
    EXPECT_TRUE(portal.registered().isEmpty());
    EXPECT_EQ(ride.center.triggers(), kDesktopTriggers);
}

TEST(PortalKeys, WithoutGlobalShortcutsRideKeysAreUnavailable)
{
    for (const bool portalRuns : {true, false}) {
        SCOPED_TRACE(portalRuns ? "a portal without the interface" : "no portal at all");
        // Stays empty in the second pass, where nothing on the bus answers for the portal.
        std::unique_ptr<PortalStandIn> portal;
        if (portalRuns) {
            portal = std::make_unique<PortalStandIn>(PortalStandIn::NoShortcuts{});
            ASSERT_EQ(portal->error(), QString());
        }
        PortalHotkeyRegistrar registrar;
        RideKeysOn ride(registrar);
        // Waits for unavailable and not just for an answer, because failed is a different outcome:
        // a lost session, which a later ride may open again.
        ASSERT_TRUE(processEventsUntil([&] { return registrar.phase() == Phase::unavailable; }));
        EXPECT_FALSE(ride.center.available());
        EXPECT_TRUE(ride.center.bindings().empty());
        // The ride must be told, since the answer comes after registerKeys has returned and the
        // hints would otherwise go on showing the earlier state.
        EXPECT_GE(ride.changes, 1);
        EXPECT_EQ(RideKeyHints::line(ride.keys()), text("Ride keys unavailable"));
        // The short form of the hints gives the same message as the line.
        EXPECT_EQ(RideKeyHints::strip(ride.keys()), text("Ride keys unavailable"));
        // A later ride grabs nothing.
        ride.center.unregister();
        // Registering again on the same registrar must not bring back bindings from a portal that
        // cannot give them.
        ride.center.registerKeys();
        EXPECT_TRUE(ride.center.bindings().empty());
    }
}
