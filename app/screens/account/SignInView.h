#pragma once

// The e-mail sign-in screen: Back, the app's icon and title, the Email and
// Password fields, the forgotten-password link, the model's error line, "Sign in"
// (Return anywhere on the screen), the social buttons and the create-account
// link. It keeps the two typed texts; signing in, the busy state and the error
// belong to the model.

#include <QWidget>

class QAbstractButton;
class QLineEdit;
class QShortcut;

namespace veltrano {

class AppIconView;
class AppModel;
class CapsuleButton;
class ErrorLine;
class SocialButtons;
class Spinner;

class SignInView : public QWidget {
    Q_OBJECT
public:
    explicit SignInView(AppModel& model, QWidget* parent = nullptr);

    QLineEdit* email() const { return m_email; }
    QLineEdit* password() const { return m_password; }
    QAbstractButton* signInButton() const;
    QAbstractButton* backButton() const { return m_back; }
    // The app's icon; none where the application has no window icon.
    AppIconView* icon() const { return m_icon; }
    QAbstractButton* forgotLink() const { return m_forgot; }
    QAbstractButton* createLink() const { return m_create; }
    Spinner* spinner() const { return m_spinner; }
    ErrorLine* errorLine() const { return m_error; }
    SocialButtons* social() const { return m_social; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    void signIn();

    AppModel& m_model;
    QAbstractButton* m_back;
    AppIconView* m_icon = nullptr;
    QLineEdit* m_email;
    QLineEdit* m_password;
    QAbstractButton* m_forgot;
    ErrorLine* m_error;
    CapsuleButton* m_signIn;
    Spinner* m_spinner;
    SocialButtons* m_social;
    QAbstractButton* m_create;
    bool m_focused = false;
};

} // namespace veltrano
