#pragma once

// The glyphs the screens draw, named by their symbol names and drawn with the
// Material Icons font that the program carries. This is the one map from a
// symbol name to a glyph.

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace veltrano::Symbols {

struct Symbol {
    const char* name;  // the symbol name the screens use ("heart.fill")
    const char* icon;  // the icon's name in the font ("favorite")
    char16_t codepoint;
};

// Every symbol, sorted by name.
std::span<const Symbol> all();

std::optional<char16_t> codepoint(QStringView name);
// The one-character text that draws the symbol in the icon font; empty for a
// name that is not in the map.
QString glyph(QStringView name);

} // namespace veltrano::Symbols
