#pragma once

// The two fonts the program carries: Inter for text, Material Icons for symbols.
// Sizes are points of the look (device-independent pixels).

#include <QFont>

namespace veltrano::Fonts {

// Registers the carried fonts with the application once; later calls do nothing.
// False when a font could not be loaded (the desktop's default font stands in).
bool load();

QFont text(double points, QFont::Weight weight = QFont::Normal);
QFont symbol(double points);

} // namespace veltrano::Fonts
