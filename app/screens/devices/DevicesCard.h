#pragma once

// The Today screen's devices card: the trainer, strap and FTP tiles side by
// side and, when a battery is low before a ride, the nudge naming its device.
// It follows the Bluetooth manager and the rider's FTP; battery freshness and
// the nudge are worked out at the current time whenever it renders.

#include "ble/Battery.h"

#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace veltrano {

class AppModel;
class BatteryNudgeRow;
class Clock;
class DeviceTile;
class Glyph;
class InsetSection;
class TabularLabel;

class DevicesCard : public QWidget {
    Q_OBJECT
public:
    DevicesCard(AppModel& model, const Clock& clock, QWidget* parent = nullptr);

    // The rider's FTP and whether a ride runs, as the screen renders them.
    void setRiderState(std::optional<qint64> ftp, bool riding);
    void refresh();

    DeviceTile* trainerTile() const { return m_trainer; }
    DeviceTile* strapTile() const { return m_strap; }
    // The FTP line ("FTP 250 W", digits of equal width) with its source under
    // it, or, without an FTP, the request for the test in their place.
    TabularLabel* ftpLine() const { return m_ftpLine; }
    QLabel* ftpSource() const { return m_ftpSource; }
    QLabel* ftpRequest() const { return m_ftpRequest; }
    Glyph* ftpSymbol() const { return m_ftpSymbol; }
    // The slot the low-battery nudge names, while it shows.
    std::optional<BatterySlot> nudgeSlot() const { return m_nudge; }
    BatteryNudgeRow* nudgeRow() const { return m_nudgeRow; }

private:
    void showNudge(std::optional<BatterySlot> slot, const std::optional<BatteryDisplay>& display);

    AppModel& m_model;
    const Clock& m_clock;
    std::optional<qint64> m_ftp;
    bool m_riding = false;
    InsetSection* m_section;
    DeviceTile* m_trainer;
    DeviceTile* m_strap;
    Glyph* m_ftpSymbol;
    TabularLabel* m_ftpLine;
    QLabel* m_ftpSource;
    QLabel* m_ftpRequest;
    std::optional<BatterySlot> m_nudge;
    std::optional<BatteryDisplay> m_nudgeDisplay;
    BatteryNudgeRow* m_nudgeRow = nullptr;
};

} // namespace veltrano
