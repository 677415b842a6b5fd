#include "screens/account/SocialButtons.h"

#include "base/Text.h"
#include "model/AppModel.h"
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
    google->setIcon(googleLogo());
    m_google = google;
    connect(google, &QAbstractButton::clicked, this, [this] { m_model.signInWithGoogle(); });
    column->addWidget(google);

    if (Entitlements::signInWithApple()) {
        auto* apple = new WhiteCapsule(veltrano::text("Continue with Apple"));
        m_apple = apple;
        connect(apple, &QAbstractButton::clicked, this, [this] { m_model.signInWithApple(); });
        column->addWidget(apple);
    }

    const auto follow = [this] { setEnabled(!m_model.busy()); };
    connect(&m_model, &AppModel::busyChanged, this, follow);
    follow();
}

} // namespace veltrano
