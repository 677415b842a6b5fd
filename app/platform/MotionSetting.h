#pragma once

// The desktop's Reduce Motion setting, kept in a Motion. VELTRANO_REDUCE_MOTION=1
// holds it on. Otherwise the desktop portal's settings are asked, without
// waiting: "reduced-motion" of "org.freedesktop.appearance" (1 reduces), else
// "enable-animations" of "org.gnome.desktop.interface" (false reduces); later
// changes follow the portal's SettingChanged. Until the portal answers, and
// without one, motion is not reduced.

#include <QDBusVariant>
#include <QObject>
#include <QVariant>

#include <optional>

namespace veltrano {

class Motion;

class MotionSetting final : public QObject {
    Q_OBJECT
public:
    explicit MotionSetting(Motion& motion, QObject* parent = nullptr);

    // Reads the environment at once and starts asking the portal on the session
    // bus; the answer arrives on the event loop.
    void start();

    bool reduceMotion() const;

signals:
    void changed(bool reduceMotion);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& group, const QString& key, bool fallBack);
    // Whether a setting's value asks for less motion; none for a value that says nothing.
    static std::optional<bool> reduces(const QString& group, const QString& key, const QVariant& value);
    void set(bool on);

    Motion& m_motion;
    // The appearance key answered: the GNOME one is then ignored.
    bool m_appearanceKnown = false;
};

} // namespace veltrano
