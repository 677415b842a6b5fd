#pragma once

// Everything about the picked workout, and Start ride: a scrolling body (type
// tag and FTP, name, blurb, plan note, chart with its minute axis, statistics,
// structure) above a row of the device lines, Done when the pane can be
// closed, and the Start ride button. Holds no state of its own: the browser
// hands it the pick to show.

#include "screens/WorkoutPick.h"

#include <QWidget>

#include <optional>

class QScrollArea;

namespace veltrano {

class AppModel;
class Clock;
class CapsuleButton;
class StartRideButton;

namespace detail {
class PickerDevices;
}

class WorkoutDetailPane : public QWidget {
    Q_OBJECT
public:
    // A closable pane shows Done (and Escape closes it through its host);
    // Start ride then closes it before the ride starts.
    WorkoutDetailPane(AppModel& model, const Clock& clock, bool closable, QWidget* parent = nullptr);

    void setPick(const std::optional<WorkoutPick>& pick);
    const std::optional<WorkoutPick>& pick() const { return m_pick; }
    StartRideButton* startButton() const { return m_start; }
    CapsuleButton* doneButton() const { return m_done; }
    // The trainer and strap lines.
    QWidget* deviceLines() const;

signals:
    void closeRequested();

private:
    void rebuild();

    AppModel& m_model;
    std::optional<WorkoutPick> m_pick;
    bool m_built = false;
    QScrollArea* m_scroll = nullptr;
    detail::PickerDevices* m_devices = nullptr;
    CapsuleButton* m_done = nullptr;
    StartRideButton* m_start = nullptr;
};

// The body of the pane for one pick; built whole for each pick.
QWidget* makePickDetail(const WorkoutPick& pick, std::optional<qint64> ftp);

} // namespace veltrano
