// Settings and devices navigation: each screen remembers where it was opened
// from, so that closing it returns there.

#include "model/AppModel.h"

namespace veltrano {

void AppModel::openSettings(SettingsFocus focus)
{
    if (m_session || !SettingsNavigation::canOpen(place(), m_token.has_value()))
        return;
    if (!m_screen.is(Screen::Kind::settings))
        m_settingsBack = m_screen;
    setSettingsFocus(focus);
    setScreen(Screen::settings());
    // Until the profile arrives the screen shows what sign-in learned.
    if (!m_profile)
        loadProfile();
}

void AppModel::closeSettings()
{
    const Screen back = m_settingsBack;
    setSettingsFocus(SettingsFocus::top);
    if (!m_session)
        setScreen(back);
}

void AppModel::openDevices()
{
    if (!m_screen.is(Screen::Kind::devices))
        m_deviceReturn = m_screen.is(Screen::Kind::settings) ? Screen::settings() : Screen::today();
    setScreen(Screen::devices());
}

void AppModel::closeDevices()
{
    const Screen back = std::exchange(m_deviceReturn, Screen::today());
    setScreen(back.is(Screen::Kind::settings) ? Screen::settings() : Screen::today());
}

} // namespace veltrano
