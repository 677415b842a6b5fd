#include "platform/QMessageBoxAlertPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <coroutine>
#include <memory>

namespace veltrano {

namespace {

QMessageBox::ButtonRole roleOf(AlertButton::Role role)
{
    switch (role) {
    case AlertButton::Role::destructive:
        return QMessageBox::DestructiveRole;
    case AlertButton::Role::cancel:
        return QMessageBox::RejectRole;
    case AlertButton::Role::normal:
        break;
    }
    return QMessageBox::AcceptRole;
}

// A button title as written: "&" would otherwise mark the next letter as a
// mnemonic and vanish.
QString literalTitle(const QString& title)
{
    QString out = title;
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

// Resumes the waiting coroutine from the event loop once the box has finished,
// with the button clicked, or once the box is gone without finishing; only the
// first of the two resumes it. The slots share their state with the awaiter, so
// a late one finds nothing to resume.
class Answered {
public:
    explicit Answered(QMessageBox& box)
        : m_box(&box)
    {
    }

    bool await_ready() const noexcept { return m_box.isNull(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_state->waiting = waiting;
        const auto queued = Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection);
        const auto resume = [state = m_state] {
            if (state->waiting)
                std::exchange(state->waiting, {}).resume();
        };
        // The context is qApp: the box itself may be gone when the resumption
        // is delivered.
        QObject::connect(m_box.data(), &QDialog::finished, qApp, resume, queued);
        QObject::connect(m_box.data(), &QObject::destroyed, qApp, resume, queued);
        // The button clicked, read at once, before the box can go.
        QObject::connect(m_box.data(), &QMessageBox::buttonClicked, m_box.data(),
                         [state = m_state](QAbstractButton* button) { state->clicked = button; });
        m_box->show();
    }
    QAbstractButton* await_resume() const { return m_state->clicked; }

private:
    struct State {
        std::coroutine_handle<> waiting;
        QAbstractButton* clicked = nullptr;
    };
    QPointer<QMessageBox> m_box;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace

QCoro::Task<std::optional<int>> QMessageBoxAlertPresenter::present(Alert alert, QWidget* window)
{
    // Owned by the window while it shows, so it goes with the window; deleted
    // here once answered.
    QPointer<QMessageBox> box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->setIcon(alert.style == Alert::Style::warning ? QMessageBox::Warning : QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.message);
    if (alert.detail)
        box->setInformativeText(*alert.detail);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);

    std::vector<QPushButton*> buttons;
    for (const AlertButton& wanted : alert.buttons) {
        QPushButton* button = box->addButton(literalTitle(wanted.title), roleOf(wanted.role));
        // Only the marked default answers Return, also while another button has
        // the focus.
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons.push_back(button);
    }
    if (const auto index = alert.defaultButton(); index && alert.buttons[size_t(*index)].role != AlertButton::Role::destructive)
        box->setDefaultButton(buttons[size_t(*index)]);
    if (const auto index = alert.escapeButton())
        box->setEscapeButton(buttons[size_t(*index)]);

    // The informative text is plain text too; QMessageBox has no setter for its
    // format, so the label is set directly when it exists.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);

    Answered answered(*box);
    QAbstractButton* const clicked = co_await answered;

    std::optional<int> answer;
    if (box) {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == clicked)
                answer = int(i);
        box->deleteLater();
    }
    co_return answer;
}

} // namespace veltrano
