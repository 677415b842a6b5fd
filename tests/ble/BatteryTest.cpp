/*
 * Checks the battery code from the bytes a device sends to what is displayed. Levels and charging
 * flags go into a BatteryTracker, which holds the record of one device and the state of the
 * current connection; from these it works out a BatteryDisplay or whether to nudge. Times are
 * passed in as arguments, so no test waits on a clock. connectedTracker makes the calls in the
 * order the tracker needs: device, connection, then reading.
 */
#include "ble/Battery.h"
#include "TestHelpers.h"
#include "BlePrinters.h"
#include "base/JsonCodec.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <initializer_list>

using namespace veltrano;

namespace {

using Freshness = BatteryDisplay::Freshness;
using Unit = BatteryAge::Unit;

using veltrano::test::bytes;

const QString kDevice = QStringLiteral("AA:BB:CC:DD:EE:FF");
constexpr Instant kNow = 800000000;

// A tracker bound to kDevice, connected with the given delivery, holding `percent` read at `readAt`.
BatteryTracker connectedTracker(BatteryTracker::Delivery delivery, int percent, Instant readAt)
{
    BatteryTracker tracker;
    // The device must come first, since a tracker without one drops readings. The read follows
    // found, so the level counts as read on this connection, which a notifying tracker needs in
    // order to show as live.
    tracker.remember(kDevice);
    tracker.found(delivery == BatteryTracker::Delivery::notify, readAt);
    tracker.read(percent, readAt);
    return tracker;
}

} // namespace

TEST(BatteryParsers, LevelAndStatus)
{
    // 0x64 is 100, the highest level taken; 0x65 is 101 and gives nothing. Bytes after the first
    // are ignored.
    EXPECT_EQ(BatteryLevel::parse(bytes({0x64})), 100);
    EXPECT_EQ(BatteryLevel::parse(bytes({0x00, 0x99})), 0);
    EXPECT_EQ(BatteryLevel::parse(bytes({0x65})), std::nullopt);
    EXPECT_EQ(BatteryLevel::parse(QByteArray()), std::nullopt);

    // Bits 5 and 6 of the second byte decide, and only the pattern 01 means charging: 0x20 and
    // 0x3F have it, 0x40 has 10 and 0x60 has 11. Two bytes are too short even though the deciding
    // byte is there.
    EXPECT_EQ(BatteryLevelStatus::parse(bytes({0x00, 0x20, 0x00})), BatteryLevelStatus{true});
    EXPECT_EQ(BatteryLevelStatus::parse(bytes({0xFF, 0x3F, 0xFF, 0x77})), BatteryLevelStatus{true});
    EXPECT_EQ(BatteryLevelStatus::parse(bytes({0x00, 0x40, 0x00})), BatteryLevelStatus{false});
    EXPECT_EQ(BatteryLevelStatus::parse(bytes({0x00, 0x60, 0x00})), BatteryLevelStatus{false});
    EXPECT_EQ(BatteryLevelStatus::parse(bytes({0x00, 0x20})), std::nullopt);
    EXPECT_EQ(BatteryLevelStatus::parse(QByteArray()), std::nullopt);
}

TEST(BatteryTier, Boundaries)
{
    // The upper limits belong to the lower tier: critical to 10, low to 20, mid to 50, full above
    // that.
    const std::pair<int, BatteryTier> cases[] = {
        {0, BatteryTier::critical}, {10, BatteryTier::critical}, {11, BatteryTier::low}, {20, BatteryTier::low},
        {21, BatteryTier::mid},     {50, BatteryTier::mid},      {51, BatteryTier::full}, {100, BatteryTier::full},
    };
    for (const auto& [percent, tier] : cases)
        EXPECT_EQ(batteryTier(percent), tier) << percent;
}

TEST(BatteryAge, CoarsestWholeUnit)
{
    // Ages are cut down to whole units, not rounded: 119 minutes is 1 hour, and 2879 minutes, one
    // short of two days, is 1 day. Anything under a minute counts as 1 minute.
    const std::pair<double, BatteryAge> cases[] = {
        {0, {1, Unit::minutes}},       {30, {1, Unit::minutes}},     {90, {1, Unit::minutes}},
        {3599, {59, Unit::minutes}},   {3600, {1, Unit::hours}},     {119 * 60, {1, Unit::hours}},
        {86399, {23, Unit::hours}},    {86400, {1, Unit::days}},     {2879 * 60, {1, Unit::days}},
        {1209600, {14, Unit::days}},
    };
    for (const auto& [seconds, age] : cases)
        EXPECT_EQ(BatteryAge(seconds), age) << seconds;
}

TEST(BatteryRecord, JsonRoundTripAndRequiredKeys)
{
    const BatteryRecord record{kDevice, 42, 725760000, true};
    EXPECT_EQ(json::compact(QJsonDocument::fromJson(record.toJson()).object()), record.toJson());
    const QJsonObject object = QJsonDocument::fromJson(record.toJson()).object();
    EXPECT_EQ(object.value(QStringLiteral("readAt")).toDouble(), 725760000.0);
    EXPECT_TRUE(record.toJson().contains("\"readAt\":725760000"));
    EXPECT_EQ(object.keys(), (QStringList{QStringLiteral("deviceID"), QStringLiteral("nudgeDismissed"),
                                          QStringLiteral("percent"), QStringLiteral("readAt")}));

    auto decoded = BatteryRecord::fromJson(record.toJson());
    ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
    EXPECT_EQ(*decoded, record);

    for (const QString& key : object.keys()) {
        QJsonObject missing = object;
        missing.remove(key);
        EXPECT_FALSE(BatteryRecord::fromJson(json::compact(missing)).ok()) << key.toStdString();
    }
    QJsonObject tooHigh = object;
    tooHigh.insert(QStringLiteral("percent"), 250);
    EXPECT_FALSE(BatteryRecord::fromJson(json::compact(tooHigh)).ok());
    EXPECT_FALSE(BatteryRecord::fromJson("not json").ok());
}

TEST(BatteryTracker, SavedRecordLoadsOnlyForTheSameRecentDevice)
{
    // The record is exactly forgetAfter old at kNow and still loads; one second later it is
    // dropped.
    const BatteryRecord saved{kDevice, 40, kNow - BatteryTracker::forgetAfter, false};
    EXPECT_EQ(BatteryTracker(kDevice, saved, kNow).record(), saved);
    EXPECT_EQ(BatteryTracker(kDevice, saved, kNow + 1).record(), std::nullopt);
    EXPECT_EQ(BatteryTracker(QStringLiteral("11:22:33:44:55:66"), saved, kNow).record(), std::nullopt);
    EXPECT_EQ(BatteryTracker(std::nullopt, saved, kNow).record(), std::nullopt);
    EXPECT_EQ(BatteryTracker(kDevice, saved, kNow).deviceID(), kDevice);
}

TEST(BatteryTracker, FollowsTheDeviceOfItsSlot)
{
    BatteryTracker tracker;
    tracker.read(50, kNow); // no device yet
    EXPECT_EQ(tracker.record(), std::nullopt);

    tracker = connectedTracker(BatteryTracker::Delivery::poll, 50, kNow);
    tracker.setCharging(true);
    // A level outside 0 to 100 is ignored as a whole, so the time of the last good reading stays
    // kNow as well.
    tracker.read(101, kNow + 5);
    tracker.read(-1, kNow + 5);
    EXPECT_EQ(tracker.record(), (BatteryRecord{kDevice, 50, kNow, false}));

    // Reconnecting the same device keeps the record; the connection state goes.
    tracker.disconnected();
    EXPECT_FALSE(tracker.charging());
    EXPECT_EQ(tracker.delivery(), std::nullopt);
    tracker.remember(kDevice);
    EXPECT_EQ(tracker.record(), (BatteryRecord{kDevice, 50, kNow, false}));

    // Another device starts afresh.
    tracker.remember(QStringLiteral("11:22:33:44:55:66"));
    EXPECT_EQ(tracker.record(), std::nullopt);
    EXPECT_EQ(tracker.deviceID(), QStringLiteral("11:22:33:44:55:66"));
}

TEST(BatteryTracker, PollsEveryFifteenMinutesOnlyWhenPolling)
{
    auto tracker = connectedTracker(BatteryTracker::Delivery::poll, 50, kNow);
    EXPECT_FALSE(tracker.pollDue(kNow + 899));
    EXPECT_TRUE(tracker.pollDue(kNow + 900));
    // The fifteen minutes restart at the request, not at an answer: no reading follows here, yet
    // the next poll is due only at 1800.
    tracker.pollRequested(kNow + 900);
    EXPECT_FALSE(tracker.pollDue(kNow + 1799));
    EXPECT_TRUE(tracker.pollDue(kNow + 1800));
    tracker.disconnected();
    EXPECT_FALSE(tracker.pollDue(kNow + 5000));

    EXPECT_FALSE(connectedTracker(BatteryTracker::Delivery::notify, 50, kNow).pollDue(kNow + 5000));
}

TEST(BatteryTracker, Freshness)
{
    using D = BatteryTracker::Delivery;
    // Polled: live until 30 minutes old.
    EXPECT_EQ(connectedTracker(D::poll, 60, kNow).display(true, kNow + 29 * 60)->freshness, Freshness::live());
    EXPECT_EQ(connectedTracker(D::poll, 60, kNow).display(true, kNow + 30 * 60)->freshness,
              Freshness::stale({30, Unit::minutes}));
    // Notified and read on this connection: live whatever the age.
    EXPECT_EQ(connectedTracker(D::notify, 60, kNow).display(true, kNow + 86400)->freshness, Freshness::live());

    // Notifying, but nothing read yet on this connection: the saved record is stale.
    BatteryTracker saved(kDevice, BatteryRecord{kDevice, 60, kNow - 7200, false}, kNow);
    // found alone does not make the saved level live; that takes a reading on this connection. The
    // 7200 seconds give the age of 2 hours.
    saved.found(true, kNow);
    EXPECT_EQ(saved.display(true, kNow)->freshness, Freshness::stale({2, Unit::hours}));

    // Connecting (not yet connected): last known, never charging.
    auto charging = connectedTracker(D::notify, 60, kNow);
    charging.setCharging(true);
    // The first argument tells whether the device is connected. With false the charging flag is
    // left out of the display, but the tracker keeps it, as the next check shows.
    EXPECT_EQ(charging.display(false, kNow + 60),
              (BatteryDisplay{60, false, Freshness::lastKnown({1, Unit::minutes})}));
    EXPECT_EQ(charging.display(true, kNow + 60), (BatteryDisplay{60, true, Freshness::live()}));

    // A clock that went back reads as a fresh level; past 14 days nothing shows.
    EXPECT_EQ(charging.display(false, kNow - 500)->freshness, Freshness::lastKnown({1, Unit::minutes}));
    EXPECT_TRUE(charging.display(false, kNow + BatteryTracker::forgetAfter));
    EXPECT_EQ(charging.display(false, kNow + BatteryTracker::forgetAfter + 1), std::nullopt);
    EXPECT_EQ(BatteryTracker().display(true, kNow), std::nullopt);
}

TEST(BatteryDisplay, DerivedValues)
{
    using Tone = BatteryDisplay::Tone;
    using Spoken = BatteryDisplay::Spoken;
    using Detail = BatteryDisplay::Detail;
    const BatteryAge hour{1, Unit::hours};

    // Charging outranks the level: 8% would otherwise be critical, but here the tone, the low word
    // and the spoken form all give way to it.
    const BatteryDisplay chargingLow{8, true, Freshness::live()};
    EXPECT_EQ(chargingLow.tone(), Tone::charging);
    EXPECT_FALSE(chargingLow.isCritical());
    EXPECT_FALSE(chargingLow.showsLowWord());
    EXPECT_EQ(chargingLow.spoken(), (Spoken{Spoken::Kind::charging, 8, std::nullopt}));
    EXPECT_EQ(chargingLow.glyph(), QStringLiteral("battery.100percent.bolt"));
    EXPECT_EQ(chargingLow.text(), QStringLiteral("8%"));

    // A stale level of 18% keeps the low word but loses the warning tone that the live one below
    // has, and its age appears in the detail and the spoken form.
    const BatteryDisplay staleLow{18, false, Freshness::stale(hour)};
    EXPECT_EQ(staleLow.tone(), Tone::quiet);
    EXPECT_TRUE(staleLow.showsLowWord());
    EXPECT_EQ(staleLow.detail(), (Detail{Detail::Kind::batteryRead, hour}));
    EXPECT_EQ(staleLow.spoken(), (Spoken{Spoken::Kind::readAgo, 18, hour}));

    const BatteryDisplay liveLow{18, false, Freshness::live()};
    EXPECT_EQ(liveLow.tone(), Tone::warning);
    EXPECT_EQ(liveLow.detail(), std::nullopt);
    EXPECT_EQ(liveLow.spoken(), (Spoken{Spoken::Kind::low, 18, std::nullopt}));

    // Tone and isCritical part here: a last known 5% still has the danger tone but is not
    // critical, while the same level is critical when stale.
    const BatteryDisplay lastKnownCritical{5, false, Freshness::lastKnown(hour)};
    EXPECT_EQ(lastKnownCritical.tone(), Tone::danger);
    EXPECT_FALSE(lastKnownCritical.isCritical());
    EXPECT_EQ(lastKnownCritical.detail(), (Detail{Detail::Kind::lastRead, hour}));
    EXPECT_EQ(lastKnownCritical.spoken(), (Spoken{Spoken::Kind::lastKnown, 5, hour}));
    EXPECT_TRUE((BatteryDisplay{5, false, Freshness::stale(hour)}).isCritical());
    EXPECT_EQ((BatteryDisplay{10, false, Freshness::live()}).spoken().kind, Spoken::Kind::criticallyLow);
    EXPECT_EQ((BatteryDisplay{21, false, Freshness::live()}).spoken().kind, Spoken::Kind::level);
    EXPECT_EQ((BatteryDisplay{21, false, Freshness::live()}).tone(), Tone::quiet);

    // Glyph steps are not the tier limits: 35 and 36 are both mid, yet get different glyphs.
    const std::pair<int, const char*> glyphs[] = {
        {10, "battery.0percent"},  {11, "battery.25percent"}, {35, "battery.25percent"}, {36, "battery.50percent"},
        {50, "battery.50percent"}, {75, "battery.75percent"}, {76, "battery.100percent"},
    };
    for (const auto& [percent, glyph] : glyphs)
        EXPECT_EQ((BatteryDisplay{percent, false, Freshness::live()}).glyph(), QLatin1String(glyph)) << percent;
}

TEST(BatteryNudge, DismissalHoldsWhileTheLevelStaysLow)
{
    auto tracker = connectedTracker(BatteryTracker::Delivery::notify, 8, kNow);
    EXPECT_TRUE(tracker.nudges(true, kNow));
    EXPECT_FALSE(tracker.nudges(false, kNow));
    tracker.dismissNudge();
    EXPECT_FALSE(tracker.nudges(true, kNow));

    // 15% is out of the critical range but still low, so the dismissal stays; 25% is above low and
    // clears it, so the later drop to 9% nudges again.
    tracker.read(15, kNow + 60);
    EXPECT_TRUE(tracker.record()->nudgeDismissed);
    tracker.read(25, kNow + 120);
    EXPECT_FALSE(tracker.record()->nudgeDismissed);
    tracker.read(9, kNow + 180);
    EXPECT_TRUE(tracker.nudges(true, kNow + 180));

    tracker.setCharging(true);
    EXPECT_FALSE(tracker.nudges(true, kNow + 180));
    // Charging goes off first so that only the age can silence the nudge. The last reading was at
    // kNow + 180, which puts the next check one second past the limit.
    tracker.setCharging(false);
    EXPECT_FALSE(tracker.nudges(true, kNow + 180 + BatteryTracker::forgetAfter + 1));

    // With no record there is nothing to dismiss, and the tracker stays equal to a new one.
    BatteryTracker empty;
    empty.dismissNudge();
    EXPECT_EQ(empty, BatteryTracker());
}

TEST(BatteryNudge, TrainerFirstAndNeverWhileRiding)
{
    // Both batteries are equally low, so the result can depend only on the flags and on the fixed
    // order of trainer before strap.
    const auto trainer = connectedTracker(BatteryTracker::Delivery::notify, 5, kNow);
    const auto strap = connectedTracker(BatteryTracker::Delivery::notify, 5, kNow);
    EXPECT_EQ(BatteryNudge::slot(trainer, true, strap, true, false, kNow), BatterySlot::trainer);
    EXPECT_EQ(BatteryNudge::slot(trainer, true, strap, true, true, kNow), std::nullopt);
    EXPECT_EQ(BatteryNudge::slot(trainer, false, strap, true, false, kNow), BatterySlot::strap);
    EXPECT_EQ(BatteryNudge::slot(BatteryTracker(), true, BatteryTracker(), true, false, kNow), std::nullopt);
    EXPECT_EQ(rawValue(BatterySlot::strap), QStringLiteral("strap"));
}
