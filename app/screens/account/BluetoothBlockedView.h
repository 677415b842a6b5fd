#pragma once

// Stands in for the screens that need Bluetooth while it is off, not allowed or
// missing: what is wrong, a button that opens the desktop's Bluetooth settings
// (or a line saying where to find them when no settings program is installed)
// and Retry (Return), which starts a fresh central.

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace veltrano {

class Bluetooth;
class Hero;

class BluetoothBlockedView : public QWidget {
    Q_OBJECT
public:
    explicit BluetoothBlockedView(Bluetooth& bluetooth, QWidget* parent = nullptr);

    Hero* hero() const { return m_hero; }
    QAbstractButton* openSettingsButton() const { return m_open; }
    QAbstractButton* retryButton() const { return m_retry; }
    QLabel* noPanelLine() const { return m_noPanel; }

private:
    void follow();
    void openSettings();

    Bluetooth& m_bluetooth;
    Hero* m_hero;
    QAbstractButton* m_open;
    QAbstractButton* m_retry;
    QLabel* m_noPanel;
};

} // namespace veltrano
