#pragma once

// A device's link: a yellow pulsing "Connecting…", a green "Connected", or,
// while not linked, a small capsule button that pairs it, titled "Pair" or by
// the label the screen hands its rows ("Connect" on the Devices screen).

#include "screens/DeviceStatus.h"

#include <QWidget>

#include <optional>

namespace veltrano {

class CapsuleButton;
class StatusDot;

class LinkStatus : public QWidget {
    Q_OBJECT
public:
    explicit LinkStatus(QWidget* parent = nullptr);

    void setLink(DeviceStatus::Link link);
    void setPairLabel(const std::optional<QString>& label);
    DeviceStatus::Link link() const { return m_link; }
    const DeviceStatus::LinkLook& look() const { return m_look; }

    StatusDot* dot() const { return m_dot; }
    CapsuleButton* pairButton() const { return m_pair; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void pair();

private:
    void refresh();

    DeviceStatus::Link m_link = DeviceStatus::Link::none;
    std::optional<QString> m_pairLabel;
    DeviceStatus::LinkLook m_look;
    StatusDot* m_dot;
    CapsuleButton* m_pair;
};

} // namespace veltrano
