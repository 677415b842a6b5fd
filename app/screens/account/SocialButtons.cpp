/*
 * Builds the column of sign-in buttons and keeps it in step with the model. One lambda derives the
 * Google button's title, logo and enabled state from the model's busy and waiting flags; it runs
 * once at construction and again whenever either flag signals a change. Presses go straight to the
 * model, so the block holds no sign-in state of its own.
 */
#include "screens/account/SocialButtons.h"

#include "base/Text.h"
#include "model/AppModel.h"
#include "screens/AccountTexts.h"
#include "screens/account/AccountParts.h"
#include "service/SocialSignIn.h"

#include <QFile>
#include <QIcon>
#include <QVBoxLayout>

namespace veltrano {

namespace {

// The Google mark, loaded once; absent when the program carries none, and the
// button shows its text alone.
const QIcon& googleLogo()
{
    static const QIcon logo = [] {
        const QString path = QStringLiteral(":/images/google-g.svg");
        return QFile::exists(path) ? QIcon(path) : QIcon();
    }();
    return logo;
}

} // namespace

SocialButtons::SocialButtons(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* google = new WhiteCapsule(veltrano::text("Continue with Google"));
    m_google = google;
    // The press does what the button shows at that moment.
    connect(google, &QAbstractButton::clicked, this, [this] {
        // Asks the same rule with the same two flags as the lambda that draws the button, so title
        // and action cannot drift apart.
        if (SignInRules::googleButton(m_model.busy(), m_model.googleWaiting()).cancels)
            m_model.cancelGoogleSignIn();
        else
            m_model.signInWithGoogle();
    });
    column->addWidget(google);

    // Without this entitlement m_apple stays null, so whoever uses apple() must check it.
    if (Entitlements::signInWithApple()) {
        auto* apple = new WhiteCapsule(veltrano::text("Continue with Apple"));
        m_apple = apple;
        connect(apple, &QAbstractButton::clicked, this, [this] { m_model.signInWithApple(); });
        column->addWidget(apple);
    }

    const auto follow = [this] {
        const SignInRules::GoogleButton look = SignInRules::googleButton(m_model.busy(), m_model.googleWaiting());
        // A new title can need a different width, so the layout is told, but only when the text
        // really changes.
        if (m_google->text() != look.title) {
            m_google->setText(look.title);
            m_google->updateGeometry();
        }
        m_google->setIcon(look.showsLogo ? googleLogo() : QIcon());
        m_google->setEnabled(look.enabled);
        if (m_apple)
            m_apple->setEnabled(!m_model.busy());
    };
    connect(&m_model, &AppModel::busyChanged, this, follow);
    connect(&m_model, &AppModel::googleWaitingChanged, this, follow);
    // The signals report only later changes, so the first look is set by hand, after both buttons
    // have been created.
    follow();
}

} // namespace veltrano
