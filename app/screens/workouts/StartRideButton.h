#pragma once

// The Start ride button: the screen's main button, with the Return-key hint. It
// starts whatever ride the app model has chosen; `before` runs first (a
// preview closes itself there). Disabled without a pick, while a start is
// under way (then the shared spinner turns before the text) and while a ride
// runs.

#include "shell/CapsuleButton.h"

#include <functional>

namespace veltrano {

class AppModel;
class Spinner;

class StartRideButton : public CapsuleButton {
    Q_OBJECT
public:
    explicit StartRideButton(AppModel& model, QWidget* parent = nullptr);

    void setPickEnabled(bool enabled);
    void setBefore(std::function<void()> before) { m_before = std::move(before); }
    Spinner* spinner() const { return m_spinner; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void start();
    void placeSpinner();

    AppModel& m_model;
    bool m_pickEnabled = false;
    std::function<void()> m_before;
    Spinner* m_spinner;
};

} // namespace veltrano
