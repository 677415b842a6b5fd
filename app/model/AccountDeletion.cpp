// Account deletion: a confirmation that counts the rides not uploaded yet, the
// deletion on the service, sign-out with the deleted-account notice, and a sheet
// when the deletion failed.

#include "model/AppModel.h"

#include "platform/AlertPresenter.h"
#include "service/AccountDeletion.h"
#include "service/JWTClaims.h"
#include "service/UploadService.h"
#include "base/Text.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace veltrano {

bool AppModel::canDeleteAccount() const
{
    // The qualified name reaches the free function, which this member's name would otherwise hide.
    return veltrano::canDeleteAccount(m_session != nullptr, m_token.has_value(), m_busy, place());
}

QCoro::Task<> AppModel::deleteAccount()
{
    if (!canDeleteAccount())
        co_return;
    // Turns null when the model is destroyed, so it is tested after a wait before any member is
    // touched.
    QPointer<AppModel> self(this);
    const std::optional<QString> rider = JWTClaims::userID(m_token.value_or(QString()));
    // Counted once, before the alert opens, for the rider id read from the token; a token that
    // yields no id counts as 0.
    const qint64 unsent = rider ? m_services.uploads.queue().unsentCount(rider) : 0;

    // The sign-out callback returns nothing, so it parks its task here to be awaited below. The
    // lambda holds a reference to this local, which stays valid because the coroutine's frame
    // lives across the waits.
    std::optional<QCoro::Task<>> signingOut;
    // Named, not temporaries of the awaited expression: GCC 12 destroys such
    // temporaries twice.
    std::function<QCoro::Task<bool>()> confirm = [this, unsent] { return confirmDeletion(unsent); };
    // Runs right after a confirmation, which answers false once the model is gone.
    std::function<QCoro::Task<Status<APIError>>()> remove = [this] { return deleteOnService(); };
    std::function<void()> signOutDeleted = [this, self, &signingOut] {
        if (self)
            signingOut.emplace(signOut(AccountNotice::deleted));
    };
    auto running = AccountDeletion::run<APIError>(std::move(confirm), std::move(remove), std::move(signOutDeleted));
    const auto outcome = co_await running;
    if (signingOut)
        co_await *signingOut;
    if (!self)
        co_return;

    const APIError* error = outcome.failure();
    if (!error)
        co_return;
    // The session's fields are cleared at once and the keyring removal runs on unawaited; the
    // failure sheet still follows.
    if (error->kind() == APIError::Kind::unauthorized)
        sessionEnded();
    auto failure = sheet(DeleteFailureCopy::title(), DeleteFailureCopy::detail(*error));
    co_await failure;
}

QCoro::Task<Status<APIError>> AppModel::deleteOnService()
{
    QPointer<AppModel> self(this);
    setBusy(true);
    auto call = client().checked("DELETE", QStringLiteral("auth/account"));
    const auto answer = co_await call;
    // Reset before the answer is examined, so a refused deletion also frees the controls.
    if (self)
        setBusy(false);
    if (!answer)
        co_return fail(answer.error());
    if (!self)
        co_return fail(APIError::offline()); // nobody left to sign out
    co_return Done{};
}

QCoro::Task<bool> AppModel::confirmDeletion(qint64 unsentRides)
{
    QPointer<AppModel> self(this);
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.message = DeleteConfirmCopy::message();
    alert.detail = DeleteConfirmCopy::body(
        DeleteConfirmCopy::paragraphs(DeleteConfirmCopy::accountAndData(), DeleteConfirmCopy::unsent(unsentRides)));
    // Return cancels; the destructive button has no key at all.
    alert.buttons = {
        AlertButton{DeleteConfirmCopy::destructiveTitle(), AlertButton::Role::destructive, false, false},
        AlertButton{DeleteConfirmCopy::cancelTitle(), AlertButton::Role::cancel, true, true},
    };
    auto asking = m_services.alerts.present(std::move(alert), alertWindow());
    const std::optional<int> answer = co_await asking;
    // The answer is an index into the buttons above, so their order matters: 0 is the destructive
    // button, 1 is cancel. No answer compares unequal to 0 and also declines.
    co_return self && answer == 0;
}

QCoro::Task<> AppModel::sheet(QString title, std::optional<QString> detail)
{
    Alert alert;
    alert.message = std::move(title);
    alert.detail = std::move(detail);
    alert.buttons = {AlertButton{text("OK"), AlertButton::Role::normal, true, true}};
    auto showing = m_services.alerts.present(std::move(alert), alertWindow());
    co_await showing;
}

// Tries the shell's hook, then the active window, then the first visible top-level one; null when
// none exists.
QWidget* AppModel::alertWindow() const
{
    if (QWidget* window = windowProvider())
        return window;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isWindow() && widget->isVisible())
            return widget;
    return nullptr;
}

} // namespace veltrano
