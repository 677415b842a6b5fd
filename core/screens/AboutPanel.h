#pragma once

// The texts of the About window: its title, the app's name, and the version
// with its build, as Settings shows them.

#include <QString>

#include <optional>

namespace veltrano::AboutPanel {

QString title(); // "About Veltrano", as the menu item that opens it
QString name();  // "Veltrano"
// "Version 1.0.0 (41)": AppVersionLabel's version and build after "Version".
QString version(const std::optional<QString>& marketing, const std::optional<QString>& build);

} // namespace veltrano::AboutPanel
