/*
 * Works out what the device widgets show from link states, remembered names, battery readings and
 * signal strength. For a found device, rowLink() gives the state that link() can turn into a dot
 * or a pair button. The heart symbol's name ties the symbols to their colours: rowSymbol() hands
 * it out, rowSymbolColor() compares against it to choose red, and tileSymbolColor() reuses that
 * choice while connected. Battery wording comes from BatteryText.
 */
#include "screens/DeviceStatus.h"

#include "base/Text.h"
#include "screens/BatteryText.h"
#include "screens/Formats.h"

#include <QStringList>

namespace veltrano::DeviceStatus {

namespace {

const QString heart = QStringLiteral("heart.fill");

// The weakest signal still called strong, in dBm.
constexpr int kStrongFrom = -69;

} // namespace

LinkLook link(Link link, const std::optional<QString>& pairLabel)
{
    switch (link) {
    case Link::connecting:
        return {false, text("Connecting…"), Theme::Color::yellow, true};
    case Link::connected:
        return {false, text("Connected"), Theme::Color::green, false};
    case Link::none:
        break;
    }
    // The only look that is a button. A given label is used as it stands, even an empty one;
    // "Pair" appears only when there is none.
    return {true, pairLabel ? *pairLabel : text("Pair"), Theme::Color::secondaryText, false};
}

Theme::Color rowSymbolColor(const QString& symbol)
{
    return symbol == heart ? Theme::Color::red : Theme::Color::accent;
}

Theme::Color tileSymbolColor(const QString& symbol, Link link)
{
    return link == Link::connected ? rowSymbolColor(symbol) : Theme::Color::tertiaryText;
}

QString tileDetail(const QString& detail, const std::optional<BatteryDisplay>& battery)
{
    // With no battery, or with a reading whose detail() is empty, the device's own line stays.
    if (battery)
        if (const auto read = battery->detail())
            return BatteryText::detail(*read);
    return detail;
}

QString tileAccessibleName(const QString& name, const QString& detail, const QString& linkText,
                           const std::optional<BatteryDisplay>& battery)
{
    QStringList parts{name, detail, linkText};
    if (battery)
        parts << BatteryText::spoken(battery->spoken());
    // Empty parts go before joining, so no stray comma is read out: a name "Strap", an empty
    // detail and "Connected" give "Strap, Connected". A null and an empty QString compare equal,
    // so both are removed.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

TileTexts trainerTile(const std::optional<QString>& trainerName, bool ergUnavailable)
{
    return {trainerName ? *trainerName : text("No trainer yet"),
            ergUnavailable ? text("Power meter · Bluetooth · ERG unavailable") : text("Smart trainer · Bluetooth · ERG")};
}

TileTexts strapTile(const std::optional<QString>& strapName)
{
    return {strapName ? *strapName : text("No heart-rate strap"), text("Heart rate · Bluetooth")};
}

FtpTile ftpTile(std::optional<qint64> ftp)
{
    if (!ftp)
        return {Theme::Color::yellow, text("Do your FTP test for watt targets"), std::nullopt};
    return {Theme::Color::accent, text("FTP %1 W", *ftp), text("from your Corvanta profile")};
}

QString nudgeDevice(BatterySlot slot, bool ergUnavailable)
{
    if (slot == BatterySlot::strap)
        return text("Heart-rate strap");
    return ergUnavailable ? text("Power meter") : text("Smart trainer");
}

QString rowSymbol(Kind kind)
{
    return kind == Kind::heartRate ? heart : QStringLiteral("bicycle");
}

QString signalText(int rssi)
{
    // The limit itself is strong: -69 passes and -70 is the first weak value.
    return rssi < kStrongFrom ? text("signal weak (a neighbour?)") : text("signal strong");
}

QString rowDetail(Kind kind, int rssi)
{
    const QString kindText = kind == Kind::heartRate ? text("Heart rate") : text("Smart trainer");
    return kindText + Formats::separator() + signalText(rssi);
}

Link rowLink(const QString& id, Kind kind, const std::optional<QString>& trainer, Link trainerLink,
             const std::optional<QString>& strap, Link strapLink)
{
    // The kind picks which remembered id to compare with, so a trainer's row is never matched
    // against the strap's id.
    const std::optional<QString>& remembered = kind == Kind::trainer ? trainer : strap;
    // The missing id is tested before it is read, and a device other than the remembered one gets
    // none even while that one is connected.
    if (!remembered || *remembered != id)
        return Link::none;
    return kind == Kind::trainer ? trainerLink : strapLink;
}

} // namespace veltrano::DeviceStatus
