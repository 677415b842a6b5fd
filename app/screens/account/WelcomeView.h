#pragma once

// What a signed-out rider sees: the account-deleted banner when a deletion just
// happened, the wordmark, the effort marks and the essay (scrolling), and the
// ways in (fixed at the bottom): the error line, the social buttons, the
// create-account link and "I already have an account".

#include <QWidget>

class QAbstractButton;
class QScrollArea;

namespace veltrano {

class AppModel;
class ErrorLine;
class SocialButtons;

class WelcomeView : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeView(AppModel& model, QWidget* parent = nullptr);

    QWidget* banner() const { return m_banner; }
    QAbstractButton* bannerClose() const { return m_close; }
    ErrorLine* errorLine() const { return m_error; }
    SocialButtons* social() const { return m_social; }
    QAbstractButton* createLink() const { return m_create; }
    QAbstractButton* haveAccount() const { return m_haveAccount; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void follow();

    AppModel& m_model;
    QWidget* m_banner;
    QAbstractButton* m_close;
    QScrollArea* m_scroll;
    ErrorLine* m_error;
    SocialButtons* m_social;
    QAbstractButton* m_create;
    QAbstractButton* m_haveAccount;
};

} // namespace veltrano
