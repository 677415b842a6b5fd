/*
 * Looks up icon font glyphs by symbol name in one constant table. glyph relies on codepoint, which
 * does a binary search, so the table has to stay sorted for either to work. An unknown name is not
 * an error: it comes back as an empty optional from codepoint and as an empty string from glyph.
 */
#include "screens/Symbols.h"

#include <algorithm>
#include <array>

namespace veltrano::Symbols {

namespace {

// Sorted by name. The unfilled "pin", "flame" and "moon" share the filled
// glyph: the font has one style.
constexpr std::array kSymbols{
    Symbol{"antenna.radiowaves.left.and.right", "bluetooth", 0xE1A7},
    Symbol{"antenna.radiowaves.left.and.right.slash", "bluetooth_disabled", 0xE1A9},
    Symbol{"arrow.clockwise.circle.fill", "refresh", 0xE5D5},
    Symbol{"arrow.down.circle.fill", "arrow_circle_down", 0xF181},
    Symbol{"arrow.down.to.line", "vertical_align_bottom", 0xE258},
    Symbol{"arrow.triangle.2.circlepath", "sync", 0xE627},
    Symbol{"arrow.up.circle.fill", "arrow_circle_up", 0xF182},
    Symbol{"arrow.up.forward.circle.fill", "open_in_new", 0xE89E},
    Symbol{"arrow.up.to.line", "vertical_align_top", 0xE25A},
    Symbol{"battery.0percent", "battery_0_bar", 0xEBDC},
    Symbol{"battery.100percent", "battery_full", 0xE1A4},
    Symbol{"battery.100percent.bolt", "battery_charging_full", 0xE1A3},
    Symbol{"battery.25percent", "battery_2_bar", 0xEBE0},
    Symbol{"battery.50percent", "battery_4_bar", 0xEBE2},
    Symbol{"battery.75percent", "battery_6_bar", 0xEBD2},
    Symbol{"bicycle", "directions_bike", 0xE52F},
    Symbol{"bolt.fill", "bolt", 0xEA0B},
    Symbol{"calendar.badge.checkmark", "event_available", 0xE614},
    Symbol{"checkmark.circle.fill", "check_circle", 0xE86C},
    Symbol{"checkmark.icloud.fill", "cloud_done", 0xE2BF},
    Symbol{"chevron.left", "chevron_left", 0xE5CB},
    Symbol{"chevron.right", "chevron_right", 0xE5CC},
    Symbol{"chevron.up.chevron.down", "unfold_more", 0xE5D7},
    Symbol{"circle.fill", "circle", 0xEF4A},
    Symbol{"clock", "schedule", 0xE8B5},
    Symbol{"doc.text.fill", "description", 0xE873},
    Symbol{"exclamationmark.circle.fill", "error", 0xE000},
    Symbol{"exclamationmark.triangle.fill", "warning", 0xE002},
    Symbol{"flame", "local_fire_department", 0xEF55},
    Symbol{"flame.fill", "local_fire_department", 0xEF55},
    Symbol{"forward.end.fill", "skip_next", 0xE044},
    Symbol{"gauge.with.dots.needle.67percent", "speed", 0xE9E4},
    Symbol{"heart.fill", "favorite", 0xE87D},
    Symbol{"icloud.and.arrow.up.fill", "cloud_upload", 0xE2C3},
    Symbol{"icloud.slash.fill", "cloud_off", 0xE2C1},
    Symbol{"internaldrive.fill", "storage", 0xE1DB},
    Symbol{"macwindow", "web_asset", 0xE069},
    Symbol{"magnifyingglass", "search", 0xE8B6},
    Symbol{"minus", "remove", 0xE15B},
    Symbol{"moon", "dark_mode", 0xE51C},
    Symbol{"moon.fill", "dark_mode", 0xE51C},
    Symbol{"pause.circle.fill", "pause_circle", 0xE1A2},
    Symbol{"pause.fill", "pause", 0xE034},
    Symbol{"person.crop.circle.badge.exclamationmark.fill", "account_circle", 0xE853},
    Symbol{"person.fill", "person", 0xE7FD},
    Symbol{"pin", "push_pin", 0xF10D},
    Symbol{"pin.fill", "push_pin", 0xF10D},
    Symbol{"play.fill", "play_arrow", 0xE037},
    Symbol{"plus", "add", 0xE145},
    Symbol{"plus.circle.fill", "add_circle", 0xE147},
    Symbol{"questionmark.circle.fill", "help", 0xE887},
    Symbol{"quote.bubble.fill", "format_quote", 0xE244},
    Symbol{"rectangle.bottomthird.inset.filled", "call_to_action", 0xE06C},
    Symbol{"return", "keyboard_return", 0xE31B},
    Symbol{"scope", "track_changes", 0xE8E1},
    Symbol{"stop.fill", "stop", 0xE047},
    Symbol{"target", "gps_fixed", 0xE1B3},
    Symbol{"wind", "air", 0xEFD8},
    Symbol{"xmark", "close", 0xE5CD},
    Symbol{"xmark.circle.fill", "cancel", 0xE5C9},
};

} // namespace

// The span points at the constant table itself, which lives as long as the program, so callers may
// keep it.
std::span<const Symbol> all() { return kSymbols; }

std::optional<char16_t> codepoint(QStringView name)
{
    // The order is by character code, not by numeric value or locale: "battery.100percent" stands
    // before "battery.25percent" because 1 sorts before 2, and "pin" before "pin.fill" because a
    // prefix comes first. A new entry put out of this order could be missed by the search, or hide
    // others from it.
    const auto found = std::lower_bound(kSymbols.begin(), kSymbols.end(), name, [](const Symbol& s, QStringView n) {
        return QLatin1StringView(s.name) < n;
    });
    // lower_bound gives the first entry that is not less than the name, which need not be equal to
    // it: "heart" lands on "heart.fill" and must be refused. A name after the last entry gives
    // end(), so that test has to come before the entry is read.
    if (found == kSymbols.end() || QLatin1StringView(found->name) != name)
        return std::nullopt;
    return found->codepoint;
}

QString glyph(QStringView name)
{
    const auto point = codepoint(name);
    // One QChar is enough because the table's codepoints all fit in 16 bits; one above U+FFFF
    // would need a surrogate pair and a wider field in Symbol.
    return point ? QString(QChar(*point)) : QString();
}

} // namespace veltrano::Symbols
