#pragma once

// The rules behind the device widgets: how a link state shows (a status dot or
// the pair button), the tiles of the Today screen's devices card with their
// symbol colours, detail lines and accessible names, the FTP tile, the device
// named by the low-battery nudge, and the rows of the Devices screen.

#include "ble/Battery.h"
#include "screens/Theme.h"

#include <QString>

#include <optional>

namespace veltrano::DeviceStatus {

// A remembered device's link, as the widgets show it.
enum class Link { none, connecting, connected };
// What a found device is.
enum class Kind { trainer, heartRate };

// A link state shown: a dot with its text, or the button that pairs.
struct LinkLook {
    bool isButton = false;
    QString text;               // the dot's text, or the button's title
    Theme::Color color = Theme::Color::secondaryText; // the dot's colour
    bool pulsing = false;

    bool operator==(const LinkLook&) const = default;
};

// "Connecting…" in yellow, pulsing; "Connected" in green; else the button,
// titled `pairLabel` as given when there is one, else "Pair".
LinkLook link(Link link, const std::optional<QString>& pairLabel);

// A tile's symbol takes its colour only while connected: red for the heart,
// the accent for anything else; grey otherwise.
Theme::Color tileSymbolColor(const QString& symbol, Link link);
// A row's symbol always has its colour.
Theme::Color rowSymbolColor(const QString& symbol);
// The flag whose every change bounces the symbol once.
constexpr bool bounces(Link link, bool reduceMotion) { return link == Link::connected && !reduceMotion; }

// The line under a tile's name: when the battery reading is old, when it was
// read; else the device's own detail.
QString tileDetail(const QString& detail, const std::optional<BatteryDisplay>& battery);

// A tile is one accessibility element while its device is connecting or
// connected; while not linked its pair button stays reachable on its own.
constexpr bool tileCombinesForAccessibility(Link link) { return link != Link::none; }
// The combined element's name: the name, the line under it, the link state and
// the battery level, as spoken.
QString tileAccessibleName(const QString& name, const QString& detail, const QString& linkText,
                           const std::optional<BatteryDisplay>& battery);

// The name and line of a device tile of the Today screen.
struct TileTexts {
    QString name;
    QString detail;
    bool operator==(const TileTexts&) const = default;
};
// The remembered trainer's name (verbatim) or "No trainer yet"; a trainer
// without the fitness-machine service is a power meter without ERG.
TileTexts trainerTile(const std::optional<QString>& trainerName, bool ergUnavailable);
TileTexts strapTile(const std::optional<QString>& strapName);

// The FTP tile: the gauge is yellow until the rider has an FTP; without one a
// single yellow line asks for the test.
struct FtpTile {
    Theme::Color symbolColor = Theme::Color::yellow;
    QString title;                 // "FTP 250 W", or the request for the test
    std::optional<QString> source; // "from your Corvanta profile"
    bool operator==(const FtpTile&) const = default;
};
FtpTile ftpTile(std::optional<qint64> ftp);

// How the low-battery nudge names a slot's device.
QString nudgeDevice(BatterySlot slot, bool ergUnavailable);

// A found device's row on the Devices screen.
QString rowSymbol(Kind kind);
// "signal weak (a neighbour?)" from -70 dBm down, else "signal strong".
QString signalText(int rssi);
// "Smart trainer · signal strong".
QString rowDetail(Kind kind, int rssi);
// The link of the remembered device of the row's kind when the row is that
// device, else none: a second trainer shows Connect beside the remembered one.
Link rowLink(const QString& id, Kind kind, const std::optional<QString>& trainer, Link trainerLink,
             const std::optional<QString>& strap, Link strapLink);

} // namespace veltrano::DeviceStatus
