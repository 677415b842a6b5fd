#pragma once

// The main button of a screen that starts a ride: "Start ride" in a large
// primary capsule, with the shared spinner turning before its text while a
// start is under way. The button then widens by the spinner and its gap on
// both sides, so that the text stays centred.

#include "shell/CapsuleButton.h"

namespace veltrano {

class Spinner;

class StartButton : public CapsuleButton {
    Q_OBJECT
public:
    explicit StartButton(QWidget* parent = nullptr);

    void setStarting(bool starting);
    bool starting() const;
    Spinner* spinner() const { return m_spinner; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    Spinner* m_spinner;
};

} // namespace veltrano
