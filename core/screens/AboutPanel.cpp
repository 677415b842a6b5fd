/*
 * Builds the About window's texts; AppVersionLabel::display turns the version and the build,
 * either of which may be absent, into one string.
 */
#include "screens/AboutPanel.h"

#include "base/Text.h"
#include "screens/SettingsFlow.h"

namespace veltrano {

QString AboutPanel::title()
{
    return text("About Veltrano");
}

QString AboutPanel::name()
{
    return text("Veltrano");
}

QString AboutPanel::version(const std::optional<QString>& marketing, const std::optional<QString>& build)
{
    return text("Version %1", AppVersionLabel::display(marketing, build));
}

} // namespace veltrano
