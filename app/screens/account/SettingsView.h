#pragma once

// The Settings screen: who is signed in, the two remembered devices and the
// FTP, the version, and the account actions (sign out, delete the account).
// Back and Escape return to the screen that opened it. It keeps no state: it
// follows the model and its Bluetooth manager and acts through the model.

#include "ble/Battery.h"
#include "bluetooth/Bluetooth.h"

#include <QWidget>

#include <optional>

#include <QAbstractButton>
class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace veltrano {

class AppModel;
class BatteryMark;
class Clock;
class ElidedLabel;
class ProfileMarkView;
class StatusDot;
class SymbolGlyph;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    SettingsView(AppModel& model, const Clock& clock, QWidget* parent = nullptr);

    // One device row: a button opening the Devices screen.
    class DeviceRow;

    QAbstractButton* backButton() const { return m_back; }
    ProfileMarkView* profileMark() const { return m_mark; }
    QLabel* profileHeadline() const { return m_headline; }
    QLabel* profileDetail() const { return m_detail; }
    DeviceRow* trainerRow() const { return m_trainer; }
    DeviceRow* strapRow() const { return m_strap; }
    SymbolGlyph* ftpGauge() const { return m_ftpGauge; }
    QLabel* ftpValue() const { return m_ftpValue; }
    QLabel* versionLabel() const { return m_version; }
    QWidget* emailRow() const { return m_emailRow; }
    ElidedLabel* emailText() const { return m_email; }
    QAbstractButton* signOutButton() const { return m_signOut; }
    QAbstractButton* deleteButton() const { return m_delete; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void followProfile();
    void followDevices();
    void followAccount();

    AppModel& m_model;
    const Clock& m_clock;
    QAbstractButton* m_back;
    QScrollArea* m_scroll;
    ProfileMarkView* m_mark;
    QLabel* m_headline;
    QLabel* m_detail;
    DeviceRow* m_trainer;
    DeviceRow* m_strap;
    SymbolGlyph* m_ftpGauge;
    QLabel* m_ftpValue;
    QLabel* m_version;
    QWidget* m_emailRow;
    QWidget* m_emailHairline;
    ElidedLabel* m_email;
    QAbstractButton* m_signOut;
    QAbstractButton* m_delete;
};

class SettingsView::DeviceRow : public QAbstractButton {
    Q_OBJECT
public:
    DeviceRow(const QString& symbol, const QColor& tint, const QString& title, QWidget* parent = nullptr);

    // The subtitle line, the link state's dot (none when not linked) and the
    // battery mark (none without a display).
    void showState(const QString& subtitle, LinkState link, const std::optional<BatteryDisplay>& battery);
    QString subtitle() const;
    // The status dot's text; empty while not linked.
    QString status() const;
    BatteryMark* batteryMark() const { return m_battery; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ElidedLabel* m_subtitle;
    StatusDot* m_dot;
    BatteryMark* m_battery = nullptr;
    QHBoxLayout* m_row;
    QHBoxLayout* m_status;
    bool m_hovered = false;
};

} // namespace veltrano
