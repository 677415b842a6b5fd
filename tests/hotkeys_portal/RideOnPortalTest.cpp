// A ride driven by the desktop portal's global shortcuts alone: the session on
// the real registrar, the stand-in portal on a private session bus.

#include "../ride/Fixtures.h"
#include "PortalStandIn.h"
#include "RideSessionRig.h"
#include "TestHelpers.h"
#include "platform/PortalHotkeyRegistrar.h"
#include "screens/ride/RideDisplaySource.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// The session of `rig` for `recorder`, begun, with its keys on `registrar`.
RideSession& rideOn(SessionRig& rig, HotkeyRegistrar& registrar, const RideRecorder& recorder)
{
    // The rig owns the session. The returned reference is valid until the next rideOn() with the
    // same rig, which replaces the session.
    rig.session = std::make_unique<RideSession>(
        recorder, QStringLiteral("Threshold"), QStringLiteral("w-9"), 250, kRideOwner, std::nullopt, HRZones::make(170),
        RideSession::Services{*rig.bluetooth, rig.clock, rig.scheduler, rig.store, rig.prefs, *rig.power, registrar});
    // Connected before begin(), so that no view request from the running session can be missed.
    rig.session->onView = [&rig](RideView view) { rig.views.push_back(view); };
    rig.session->begin();
    rig.settle();
    return *rig.session;
}

} // namespace

TEST(RideOnPortal, ActivationsAloneDriveTheRide)
{
    // Declared first and therefore destroyed last: the registrar and the session go while their
    // portal is still on the bus.
    PortalStandIn portal;
    ASSERT_EQ(portal.error(), QString());
    PortalHotkeyRegistrar registrar;
    SessionRig rig;
    // Three intervals, so that a skip from the first lands on index 1 with another one still to
    // come.
    const Timeline workout = makeTimeline({{60, 150}, {60, 250, true}, {60, 100}});
    RideSession& session = rideOn(rig, registrar, RideRecorder(QStringLiteral("ride-1"), kStart, workout));
    ASSERT_TRUE(processEventsUntil([&] { return registrar.phase() == PortalHotkeyRegistrar::Phase::bound; }));
    rig.advance(3);

    // One press of the key the desktop bound, as the desktop reports it.
    const auto press = [&](const char* id, const std::function<bool()>& done) {
        // The activation's effect arrives through the event loop, so the press waits for its
        // result instead of checking at once. Each condition passed in has to be false before the
        // press, or the wait would end immediately and prove nothing.
        portal.activate(QString::fromLatin1(id));
        portal.deactivate(QString::fromLatin1(id));
        EXPECT_TRUE(processEventsUntil(done)) << id;
        rig.settle();
    };
    press("pause", [&] { return session.recorder().state().isPaused(); });
    press("pause", [&] { return session.recorder().state().isRiding(); });
    // The three intensity presses expect 101, 102 and 101 again, so each one waits for a value
    // that differs from the one before.
    press("intensityUp", [&] { return session.recorder().intensityPercent() == 101; });
    press("intensityUp", [&] { return session.recorder().intensityPercent() == 102; });
    press("intensityDown", [&] { return session.recorder().intensityPercent() == 101; });
    press("skip", [&] { return session.recorder().segmentIndex() == 1; });
    press("ergToggle", [&] { return !session.ergOn(); });
    press("ergToggle", [&] { return session.ergOn(); });
    // onView appends to rig.views, so the size tells that a press has arrived. The order of the
    // views is compared once after all three.
    press("viewStrip", [&] { return rig.views.size() == 1; });
    press("viewMini", [&] { return rig.views.size() == 2; });
    press("viewWindow", [&] { return rig.views.size() == 3; });
    EXPECT_EQ(rig.views, (std::vector{RideView::strip, RideView::mini, RideView::window}));

    // Time goes on in the interval the skip reached.
    rig.advance(2);
    EXPECT_TRUE(session.recorder().state().isRiding());
    EXPECT_EQ(session.recorder().segmentIndex(), 1);

    // The ride ends: its keys stop acting.
    session.teardown();
    // An ignored key leaves nothing to wait for, so a trigger change is sent after it as a marker.
    // D-Bus keeps the order of one sender's messages: once the new trigger text shows at the
    // registrar, the skip has been delivered too, and an index still at 1 means it was ignored,
    // not late.
    portal.activate(QStringLiteral("skip"));
    portal.deactivate(QStringLiteral("skip"));
    portal.changeTrigger(QStringLiteral("pause"), QStringLiteral("Ctrl+Alt+P"));
    ASSERT_TRUE(processEventsUntil(
        [&] { return registrar.triggers().at(hotkeyID(HotkeyAction::pause)) == QStringLiteral("Ctrl+Alt+P"); }));
    EXPECT_EQ(session.recorder().segmentIndex(), 1);
}

TEST(RideOnPortal, TheNextRideHasItsKeysAgainAfterTheDesktopClosedTheSession)
{
    PortalStandIn portal;
    ASSERT_EQ(portal.error(), QString());
    PortalHotkeyRegistrar registrar;
    SessionRig rig;
    const Timeline workout = makeTimeline({{60, 150}, {60, 250}});
    rideOn(rig, registrar, RideRecorder(QStringLiteral("ride-1"), kStart, workout));
    ASSERT_TRUE(processEventsUntil([&] { return registrar.phase() == PortalHotkeyRegistrar::Phase::bound; }));
    // The session is closed from the desktop's side while the ride still runs. The registrar shows
    // this as the failed phase, which the test awaits before it tears the ride down.
    portal.closeSession();
    ASSERT_TRUE(processEventsUntil([&] { return registrar.phase() == PortalHotkeyRegistrar::Phase::failed; }));
    rig.session->teardown();

    RideSession& next = rideOn(rig, registrar, RideRecorder(QStringLiteral("ride-2"), kStart, workout));
    // The phase was last seen as failed, so bound can only come from a new binding made for the
    // second ride on the same registrar.
    ASSERT_TRUE(processEventsUntil([&] { return registrar.phase() == PortalHotkeyRegistrar::Phase::bound; }));
    rig.advance(2);
    portal.activate(QStringLiteral("skip"));
    portal.deactivate(QStringLiteral("skip"));
    EXPECT_TRUE(processEventsUntil([&] { return next.recorder().segmentIndex() == 1; }));
}

TEST(RideOnPortal, TheDisplaysReadTheTriggersTheDesktopBound)
{
    PortalStandIn portal;
    ASSERT_EQ(portal.error(), QString());
    PortalHotkeyRegistrar registrar;
    SessionRig rig;
    RideSession& session =
        rideOn(rig, registrar, RideRecorder(QStringLiteral("ride-1"), kStart, makeTimeline({{60, 150}})));
    LiveRideDisplaySource source(session, nullptr, *rig.bluetooth, rig.clock, [] {});
    QSignalSpy renders(&source, &RideDisplaySource::changed);

    // Until the desktop answers (it may be asking the rider), the keys asked for.
    RideKeys keys = source.frame().keys;
    // These values hold only while the desktop's answer is outstanding, so the frame is read
    // before the wait for the bound phase.
    EXPECT_TRUE(keys.available);
    EXPECT_FALSE(keys.registered);
    // One key for each of the eight actions that the first test presses.
    EXPECT_EQ(keys.expected().size(), 8u);
    EXPECT_TRUE(keys.triggers.empty());

    ASSERT_TRUE(processEventsUntil([&] { return registrar.phase() == PortalHotkeyRegistrar::Phase::bound; }));
    EXPECT_TRUE(processEventsUntil([&] { return !renders.isEmpty(); }));
    keys = source.frame().keys;
    EXPECT_TRUE(keys.registered);
    EXPECT_EQ(keys.bindings.size(), 8u);
    EXPECT_EQ(keys.triggers.at(HotkeyAction::pause), QStringLiteral("Ctrl+Alt+Space"));
    EXPECT_EQ(keys.triggers.at(HotkeyAction::viewMini), QStringLiteral("Ctrl+Alt+3"));

    // The rider picks another key in the desktop's settings: the displays render it.
    renders.clear();
    // The spy was emptied just before, so the wait ends only on a signal sent after this change.
    // The signals from the binding would otherwise satisfy it at once.
    portal.changeTrigger(QStringLiteral("pause"), QStringLiteral("Shift+Super+P"));
    ASSERT_TRUE(processEventsUntil([&] { return !renders.isEmpty(); }));
    keys = source.frame().keys;
    EXPECT_EQ(keys.triggers.at(HotkeyAction::pause), QStringLiteral("Shift+Super+P"));
    // Only the text of the trigger changes; the action must still count as bound.
    EXPECT_EQ(keys.bindings.count(HotkeyAction::pause), 1u);
}
