#pragma once

// The social sign-in block of the welcome and sign-in screens: "Continue with
// Google" (and Sign in with Apple where the build may offer it), disabled while
// the model is busy, except that while Google sign-in waits for the browser the
// Google button becomes its Cancel.

#include <QWidget>

class QAbstractButton;

namespace veltrano {

class AppModel;

class SocialButtons : public QWidget {
    Q_OBJECT
public:
    explicit SocialButtons(AppModel& model, QWidget* parent = nullptr);

    QAbstractButton* google() const { return m_google; }
    QAbstractButton* apple() const { return m_apple; }

private:
    AppModel& m_model;
    QAbstractButton* m_google;
    QAbstractButton* m_apple = nullptr;
};

} // namespace veltrano
