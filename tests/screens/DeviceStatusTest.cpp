/*
 * Checks the texts, symbols and colours that describe a trainer, a strap and their batteries, and
 * the rule that gives a device row its link state. The tests call functions of the DeviceStatus
 * namespace with plain values, so no Bluetooth is used and nothing is drawn. Symbol names are also
 * looked up in Symbols, which ties the names used here to the ones that can be shown.
 */
#include "screens/DeviceStatus.h"
#include "screens/Symbols.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::DeviceStatus;

namespace {

// Sets only the level and the freshness and leaves the rest of the display at its defaults.
// Without a second argument the reading is live.
BatteryDisplay battery(int percent, BatteryDisplay::Freshness freshness = BatteryDisplay::Freshness::live())
{
    BatteryDisplay d;
    d.percent = percent;
    d.freshness = freshness;
    return d;
}

} // namespace

TEST(DeviceStatus, LinkShowsADotOrThePairButton)
{
    struct Case {
        Link link;
        std::optional<QString> pairLabel;
        LinkLook look;
    };
    // The first flag is true for the pair button and false for the dot. The last one is true only
    // while connecting. A pair label replaces the text Pair and has no effect on a connected
    // device.
    const Case cases[] = {
        {Link::connecting, std::nullopt, {false, "Connecting\u2026", Theme::Color::yellow, true}},
        {Link::connected, std::nullopt, {false, "Connected", Theme::Color::green, false}},
        {Link::none, std::nullopt, {true, "Pair", Theme::Color::secondaryText, false}},
        // The Devices screen's title, shown as given; it never replaces a dot.
        {Link::none, QStringLiteral("Connect"), {true, "Connect", Theme::Color::secondaryText, false}},
        {Link::connected, QStringLiteral("Connect"), {false, "Connected", Theme::Color::green, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceStatus::link(c.link, c.pairLabel), c.look) << c.look.text.toStdString();
}

// A tile dims its symbol to tertiaryText until the device is connected. A row's colour comes from
// the symbol alone, so its function takes no link.
TEST(DeviceStatus, SymbolColoursAndBounce)
{
    const std::tuple<const char*, Link, Theme::Color, Theme::Color> cases[] = {
        {"heart.fill", Link::connected, Theme::Color::red, Theme::Color::red},
        {"bicycle", Link::connected, Theme::Color::accent, Theme::Color::accent},
        {"heart.fill", Link::connecting, Theme::Color::tertiaryText, Theme::Color::red},
        {"bicycle", Link::none, Theme::Color::tertiaryText, Theme::Color::accent},
    };
    for (const auto& [symbol, link, tile, row] : cases) {
        EXPECT_EQ(tileSymbolColor(symbol, link), tile) << symbol;
        EXPECT_EQ(rowSymbolColor(symbol), row) << symbol;
        // A name without a code point fails here, before it could leave a gap on a screen.
        EXPECT_TRUE(Symbols::codepoint(QString::fromLatin1(symbol))) << symbol;
    }
    // Bouncing needs a connection, and the second argument turns it off even then.
    EXPECT_TRUE(bounces(Link::connected, false));
    EXPECT_FALSE(bounces(Link::connected, true));
    EXPECT_FALSE(bounces(Link::connecting, false));
}

// An old reading replaces the given text instead of being added to it. A missing or live one
// leaves the text as it was: 60 percent changes the line only once it is stale.
TEST(DeviceStatus, TileDetailGivesWayToAnOldBatteryReading)
{
    using F = BatteryDisplay::Freshness;
    const BatteryAge twoHours(2, BatteryAge::Unit::hours);
    const BatteryAge oneMinute(1, BatteryAge::Unit::minutes);
    const std::pair<std::optional<BatteryDisplay>, const char*> cases[] = {
        {std::nullopt, "Heart rate \u00B7 Bluetooth"},
        {battery(60), "Heart rate \u00B7 Bluetooth"},
        {battery(60, F::stale(twoHours)), "Battery read 2 h ago"},
        {battery(40, F::lastKnown(oneMinute)), "Last read 1 min ago"},
    };
    for (const auto& [display, expected] : cases)
        EXPECT_EQ(tileDetail(QStringLiteral("Heart rate \u00B7 Bluetooth"), display), QString(expected));
}

TEST(DeviceStatus, TileIsOneAccessibleElementOnlyWhileLinked)
{
    // Without a link the tile has the Pair button. Merging it into one element would keep a screen
    // reader from reaching that button by itself.
    EXPECT_FALSE(tileCombinesForAccessibility(Link::none));
    EXPECT_TRUE(tileCombinesForAccessibility(Link::connecting));
    EXPECT_TRUE(tileCombinesForAccessibility(Link::connected));
    EXPECT_EQ(tileAccessibleName("Kickr", "Smart trainer \u00B7 Bluetooth \u00B7 ERG", "Connected", battery(57)),
              QString("Kickr, Smart trainer \u00B7 Bluetooth \u00B7 ERG, Connected, battery 57 percent"));
    // Empty parts are left out together with their comma, so an empty detail and a missing battery
    // leave just the name and the state.
    EXPECT_EQ(tileAccessibleName("Strap", "", "Connecting\u2026", std::nullopt), QString("Strap, Connecting\u2026"));
}

TEST(DeviceStatus, TileTextsOfTheDevicesCard)
{
    // For the trainer the flag changes two words at once, Smart trainer to Power meter and ERG to
    // ERG unavailable. Markup in a device name comes back unchanged.
    EXPECT_EQ(trainerTile(std::nullopt, false), (TileTexts{"No trainer yet", "Smart trainer \u00B7 Bluetooth \u00B7 ERG"}));
    EXPECT_EQ(trainerTile(QStringLiteral("<b>x</b>"), true),
              (TileTexts{"<b>x</b>", "Power meter \u00B7 Bluetooth \u00B7 ERG unavailable"}));
    EXPECT_EQ(strapTile(std::nullopt), (TileTexts{"No heart-rate strap", "Heart rate \u00B7 Bluetooth"}));
    EXPECT_EQ(strapTile(QStringLiteral("HRM")).name, QString("HRM"));

    // Only a missing FTP asks for the test. Zero counts as a value and gives FTP 0 W.
    EXPECT_EQ(ftpTile(std::nullopt), (FtpTile{Theme::Color::yellow, "Do your FTP test for watt targets", std::nullopt}));
    EXPECT_EQ(ftpTile(250), (FtpTile{Theme::Color::accent, "FTP 250 W", QStringLiteral("from your Corvanta profile")}));
    EXPECT_EQ(ftpTile(0).title, QString("FTP 0 W"));
    EXPECT_TRUE(Symbols::codepoint(u"gauge.with.dots.needle.67percent"));
}

// The flag matters for the trainer slot only, as the strap keeps its name when it is true.
TEST(DeviceStatus, NudgeNamesTheSlotsDevice)
{
    EXPECT_EQ(nudgeDevice(BatterySlot::trainer, false), QString("Smart trainer"));
    EXPECT_EQ(nudgeDevice(BatterySlot::trainer, true), QString("Power meter"));
    EXPECT_EQ(nudgeDevice(BatterySlot::strap, true), QString("Heart-rate strap"));
}

TEST(DeviceStatus, DevicesRowKindSignalAndLink)
{
    // Signal strengths are negative, and closer to zero is stronger. The limit for a trainer lies
    // between -69, still strong, and -70, already weak. The kind chooses the symbol and the first
    // words.
    const std::tuple<Kind, int, const char*, const char*> texts[] = {
        {Kind::trainer, -69, "bicycle", "Smart trainer \u00B7 signal strong"},
        {Kind::trainer, -70, "bicycle", "Smart trainer \u00B7 signal weak (a neighbour?)"},
        {Kind::heartRate, -40, "heart.fill", "Heart rate \u00B7 signal strong"},
        {Kind::heartRate, -95, "heart.fill", "Heart rate \u00B7 signal weak (a neighbour?)"},
    };
    for (const auto& [kind, rssi, symbol, detail] : texts) {
        EXPECT_EQ(rowSymbol(kind), QString(symbol));
        EXPECT_EQ(rowDetail(kind, rssi), QString(detail)) << rssi;
    }

    const std::optional<QString> trainer = QStringLiteral("T1");
    const std::optional<QString> strap = QStringLiteral("H1");
    struct Case {
        const char* what;
        QString id;
        Kind kind;
        std::optional<QString> trainer;
        Link expected;
    };
    // A row takes the link of its own kind, and only when its id is the remembered one of that
    // kind; otherwise it has none. In the last row T1 is compared with the strap's H1, does not
    // match and gives none, although it equals the trainer's id.
    const Case cases[] = {
        {"the remembered trainer", "T1", Kind::trainer, trainer, Link::connecting},
        {"another trainer", "T2", Kind::trainer, trainer, Link::none},
        {"no trainer remembered", "T1", Kind::trainer, std::nullopt, Link::none},
        {"the strap follows the strap's link", "H1", Kind::heartRate, trainer, Link::connected},
        // A strap whose id happened to be the trainer's still reads the strap's link.
        {"a strap with the trainer's id", "T1", Kind::heartRate, trainer, Link::none},
    };
    // The trainer's link is connecting and the strap's is connected in each call, so the result
    // reveals which of the two was used.
    for (const Case& c : cases)
        EXPECT_EQ(rowLink(c.id, c.kind, c.trainer, Link::connecting, strap, Link::connected), c.expected) << c.what;
}
