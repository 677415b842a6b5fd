/*
 * Keeps preferences in a single QSettings object picked by the constructor, the user's store or an
 * INI file, and reports an absent key as nullopt so that callers can tell it from a stored value.
 */
#include "platform/Preferences.h"

namespace veltrano {

SettingsPreferences::SettingsPreferences()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("Veltrano"), QStringLiteral("Veltrano")))
{
}

SettingsPreferences::SettingsPreferences(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

std::optional<QVariant> SettingsPreferences::value(const QString& key) const
{
    if (!m_settings->contains(key))
        return std::nullopt;
    return m_settings->value(key);
}

void SettingsPreferences::setValue(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
}

void SettingsPreferences::remove(const QString& key)
{
    // QSettings also removes the keys below this one, so a key that names a group takes its whole
    // group along.
    m_settings->remove(key);
}

} // namespace veltrano
