#pragma once

// One device in a tile of the Today screen's devices card: its symbol, its name,
// a detail line (or how old its battery reading is), and under them its link
// status with the battery level. While the device is connecting or connected
// the tile is read as one accessibility element; while it is not linked its
// Pair button can be reached on its own.

#include "ble/Battery.h"
#include "screens/DeviceStatus.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace veltrano {

class BatteryMark;
class ElidedLabel;
class Glyph;
class LinkStatus;

class DeviceTile : public QWidget {
    Q_OBJECT
public:
    explicit DeviceTile(const QString& symbol, QWidget* parent = nullptr);

    void set(const QString& name, const QString& detail, DeviceStatus::Link link,
             const std::optional<BatteryDisplay>& battery);

    QString name() const;
    // The line under the name (whole; it is drawn shortened where the tile is
    // too narrow for it).
    QString shownDetail() const;
    ElidedLabel* nameLabel() const { return m_name; }
    ElidedLabel* detailLabel() const { return m_detail; }
    DeviceStatus::Link link() const;
    const std::optional<BatteryDisplay>& battery() const { return m_battery; }
    // Null without a battery reading.
    BatteryMark* batteryMark() const { return m_batteryMark; }
    Glyph* symbol() const { return m_symbol; }
    LinkStatus* linkStatus() const { return m_link; }
    // The one element's name while linked.
    QString spokenText() const;

signals:
    void pair();

private:
    void showBattery();

    Glyph* m_symbol;
    ElidedLabel* m_name;
    ElidedLabel* m_detail;
    LinkStatus* m_link;
    QHBoxLayout* m_statusRow;
    BatteryMark* m_batteryMark = nullptr;
    std::optional<BatteryDisplay> m_battery;
    std::optional<bool> m_bounceFlag;
};

} // namespace veltrano
