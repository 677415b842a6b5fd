#pragma once

// One found device in a list row of the Devices screen: its symbol (always in
// its colour), its name and detail, and at the trailing end its link status,
// whose button pairs it.

#include "screens/DeviceStatus.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace veltrano {

class Glyph;
class LinkStatus;

class DeviceRow : public QWidget {
    Q_OBJECT
public:
    explicit DeviceRow(const QString& symbol, QWidget* parent = nullptr);

    void set(const QString& name, const QString& detail, DeviceStatus::Link link);
    // The pair button's title handed down by the screen; none reads "Pair".
    void setPairLabel(const std::optional<QString>& label);

    QString name() const;
    QString detail() const;
    Glyph* symbol() const { return m_symbol; }
    LinkStatus* linkStatus() const { return m_link; }

signals:
    void pair();

private:
    Glyph* m_symbol;
    QLabel* m_name;
    QLabel* m_detail;
    LinkStatus* m_link;
    std::optional<bool> m_bounceFlag;
};

} // namespace veltrano
