#include "screens/account/SignInView.h"

#include "base/Text.h"
#include "model/AppModel.h"
#include "screens/AccountTexts.h"
#include "screens/WelcomeFlow.h"
#include "screens/account/AccountParts.h"
#include "screens/account/SocialButtons.h"
#include "service/Website.h"
#include "shell/AppIconView.h"
#include "shell/CapsuleButton.h"
#include "shell/FocusRingView.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/ScreenKeys.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace veltrano {

namespace {

// "Sign in": while the model is busy its text gives way to a spinner, and the
// button keeps its size.
class SignInButton : public CapsuleButton {
public:
    SignInButton()
        : CapsuleButton(veltrano::text("Sign in"), Kind::primary)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        spinner = new Spinner(14, Qt::white, this);
        spinner->hide();
    }
    bool busy = false;
    Spinner* spinner;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        CapsuleButton::resizeEvent(event);
        const QSize size = spinner->sizeHint();
        spinner->setGeometry((width() - size.width()) / 2, (rect().height() - size.height()) / 2, size.width(),
                             size.height());
    }

    void paintEvent(QPaintEvent* event) override
    {
        if (!busy) {
            CapsuleButton::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, (rect().height() - 30) / 2.0, rect().width(), 30);
        painter.fillPath(Look::capsule(box), Look::faded(Look::color(Theme::Color::accent), 0.45));
    }
};

QLineEdit* field(const QString& placeholder)
{
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    edit->setFont(Fonts::text(15));
    edit->setMinimumHeight(34);
    edit->setTextMargins(6, 0, 6, 0);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255,255,255,0.07); border: 1px solid "
                                       "rgba(255,255,255,0.16); border-radius: 7px; color: white; }"));
    FocusRingView::attach(edit, FocusRingView::roundedRect(7));
    return edit;
}

} // namespace

SignInView::SignInView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 24, 40, 36);
    column->setSpacing(16);

    // Back, the icon and the title: the room the icon leaves for its shadow
    // is the spacing above and below it.
    auto* head = new QVBoxLayout;
    head->setSpacing(0);
    column->addLayout(head);
    auto* backRow = new QHBoxLayout;
    m_back = new BackButton;
    backRow->addWidget(m_back);
    backRow->addStretch();
    head->addLayout(backRow);
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (const auto next = WelcomeFlow::move(WelcomeFlow::backFromEmailSignIn(), m_model.session() != nullptr))
            m_model.setScreen(*next == Screen::Kind::welcome ? Screen::welcome() : Screen::signIn());
    });
    ScreenKeys::escapeClicks(m_back, this);

    if (QGuiApplication::windowIcon().isNull()) {
        head->addSpacing(16);
    } else {
        m_icon = new AppIconView;
        head->addWidget(m_icon, 0, Qt::AlignHCenter);
    }
    auto* titles = new QVBoxLayout;
    titles->setSpacing(8);
    auto* name = AccountParts::label(veltrano::text("Veltrano"), 28, QFont::Bold, Theme::Color::primaryText);
    name->setAlignment(Qt::AlignHCenter);
    titles->addWidget(name);
    auto* subtitle = AccountParts::label(veltrano::text("Sign in"), 17, QFont::DemiBold, Theme::Color::secondaryText);
    subtitle->setAlignment(Qt::AlignHCenter);
    titles->addWidget(subtitle);
    titles->addSpacing(8);
    head->addLayout(titles);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(12);
    m_email = field(veltrano::text("Email"));
    m_email->setAccessibleName(veltrano::text("Email"));
    m_password = field(veltrano::text("Password"));
    m_password->setAccessibleName(veltrano::text("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    fields->addWidget(m_email);
    fields->addWidget(m_password);
    column->addLayout(fields);

    auto* forgotRow = new QHBoxLayout;
    forgotRow->addStretch();
    m_forgot = new TextButton(veltrano::text("Forgot password?"), 13, QFont::Normal, Look::color(Theme::Color::accent));
    m_forgot->setVisible(Website::url(Website::Page::resetPassword).isValid());
    connect(m_forgot, &QAbstractButton::clicked, this,
            [this] { m_model.openWebPage(Website::Page::resetPassword); });
    forgotRow->addWidget(m_forgot);
    column->addLayout(forgotRow);

    m_error = new ErrorLine;
    column->addWidget(m_error);

    auto* button = new SignInButton;
    m_signIn = button;
    m_spinner = button->spinner;
    button->makeDefault(this);
    connect(button, &QAbstractButton::clicked, this, &SignInView::signIn);
    column->addWidget(button);

    auto* divider = new QHBoxLayout;
    divider->setSpacing(12);
    const auto line = [] {
        auto* l = new QWidget;
        l->setFixedHeight(1);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Look::white(0.14));
        l->setPalette(p);
        return l;
    };
    divider->addWidget(line(), 1, Qt::AlignVCenter);
    divider->addWidget(AccountParts::label(veltrano::text("or"), 12, QFont::Normal, Theme::Color::tertiaryText));
    divider->addWidget(line(), 1, Qt::AlignVCenter);
    column->addLayout(divider);

    m_social = new SocialButtons(model);
    column->addWidget(m_social);

    auto* createRow = new QHBoxLayout;
    createRow->setSpacing(4);
    createRow->addStretch();
    createRow->addWidget(AccountParts::label(veltrano::text("New to Corvanta?"), 13, QFont::Normal, Theme::Color::secondaryText));
    m_create = new TextButton(veltrano::text("Create account"), 13, QFont::Normal, Look::color(Theme::Color::accent));
    m_create->setVisible(WelcomeFlow::createAccountURL().isValid());
    connect(m_create, &QAbstractButton::clicked, this,
            [this] { m_model.openWebPage(Website::Page::createAccount); });
    createRow->addWidget(m_create);
    createRow->addStretch();
    column->addSpacing(8);
    column->addLayout(createRow);
    column->addStretch();

    setTabOrder(m_email, m_password);
    connect(m_email, &QLineEdit::textChanged, this, &SignInView::follow);
    connect(m_password, &QLineEdit::textChanged, this, &SignInView::follow);
    connect(&m_model, &AppModel::busyChanged, this, &SignInView::follow);
    connect(&m_model, &AppModel::errorTextChanged, this, &SignInView::follow);
    follow();
}

QAbstractButton* SignInView::signInButton() const { return m_signIn; }

void SignInView::follow()
{
    const bool busy = m_model.busy();
    m_signIn->setEnabled(SignInRules::canSignIn(m_email->text(), m_password->text(), busy));
    auto* button = static_cast<SignInButton*>(m_signIn);
    if (button->busy != busy) {
        button->busy = busy;
        button->update();
    }
    m_spinner->setVisible(busy);
    m_error->setMessage(m_model.errorText());
}

void SignInView::signIn()
{
    // The typed texts exactly; the model trims the e-mail.
    m_model.signIn(m_email->text(), m_password->text());
}

void SignInView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    follow();
    if (!m_focused) {
        m_focused = true;
        m_email->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace veltrano
