#pragma once

// The two fonts the program carries: Inter for text, Material Icons for symbols.
// Sizes are points of the look (device-independent pixels).

#include <QFont>

namespace veltrano::Fonts {

// Registers the carried fonts with the application once; later calls do nothing.
// False when a font could not be loaded (the desktop's default font stands in).
bool load();

// Until load() is next called, text() and symbol() do not register the fonts:
// for the program, whose loading screen draws none of them and which calls
// load() once that screen is up. Fonts made meanwhile find the carried fonts
// once they are registered.
void loadLater();

QFont text(double points, QFont::Weight weight = QFont::Normal);
QFont symbol(double points);

} // namespace veltrano::Fonts
