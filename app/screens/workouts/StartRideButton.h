#pragma once

// The workout browser's Start ride button, with the Return-key hint. It
// starts whatever ride the app model has chosen; `before` runs first (a
// preview closes itself there). Disabled without a pick, while a start is
// under way (then its spinner turns) and while a ride runs.

#include "screens/common/StartButton.h"

#include <functional>

namespace veltrano {

class AppModel;

class StartRideButton : public StartButton {
    Q_OBJECT
public:
    explicit StartRideButton(AppModel& model, QWidget* parent = nullptr);

    void setPickEnabled(bool enabled);
    void setBefore(std::function<void()> before) { m_before = std::move(before); }

private:
    void refresh();
    void start();

    AppModel& m_model;
    bool m_pickEnabled = false;
    std::function<void()> m_before;
};

} // namespace veltrano
