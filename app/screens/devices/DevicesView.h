#pragma once

// The Devices screen: while it is the current screen the Bluetooth manager
// scans for trainers and heart-rate straps; every device found is listed in
// order of first sight with its kind, signal and, for the remembered device of
// its kind, its link; Connect remembers a device and connects it. Done returns
// to the screen that opened it (Settings or Today) and scanning for the list
// stops. Done has no keyboard shortcut. When devices are found or lost the
// list's height follows with the shared spring and new rows fade in, unless
// Reduce Motion is on; the rows themselves are in place at once.

#include <QPointer>
#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace veltrano {

class AppModel;
class Bluetooth;
class CapsuleButton;
class Clock;
class DeviceRow;
class HeightSpring;
class Motion;
struct FoundDevice;

class DevicesView : public QWidget {
    Q_OBJECT
public:
    DevicesView(AppModel& model, const Clock& clock, QWidget* parent = nullptr);
    // Animations run through `motion`; without one, through Qt's animations.
    DevicesView(AppModel& model, const Clock& clock, Motion& motion, QWidget* parent = nullptr);
    ~DevicesView() override;

    // The rows, in the order of the list.
    std::vector<DeviceRow*> rows() const;
    QLabel* nothingFound() const { return m_nothingFound; }
    QWidget* notFindingHint() const { return m_hint; }
    CapsuleButton* doneButton() const { return m_done; }
    // The column of found devices, whose height springs.
    QWidget* list() const { return m_listFrame; }
    bool listMoving() const;

private:
    // Browsing follows the model's screen: on while Devices is the screen, off
    // once another replaces it (not on show and hide, which minimising fires too).
    void followScreen();
    void setBrowsing(bool browsing);
    void refreshList();
    void refreshLinks();
    void connectDevice(const FoundDevice& device);

    AppModel& m_model;
    Motion& m_motion;
    // The view may outlive the manager when the application ends.
    QPointer<Bluetooth> m_bluetooth;
    CapsuleButton* m_done;
    QLabel* m_nothingFound;
    QWidget* m_listFrame;
    QVBoxLayout* m_list;
    HeightSpring* m_listHeight;
    std::vector<std::pair<QString, DeviceRow*>> m_rows;
    QWidget* m_hint;
    bool m_browsing = false;
};

} // namespace veltrano
