#pragma once

// Alerts that ask the rider something and wait for the answer without blocking
// the event loop. The real presenter shows a QMessageBox
// (QMessageBoxAlertPresenter); tests script the answers (FakeAlertPresenter).

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

class QWidget;

namespace veltrano {

struct AlertButton {
    enum class Role {
        normal,      // an ordinary answer
        destructive, // does something that cannot be undone
        cancel,      // leaves everything as it was
    };
    QString title;
    Role role = Role::normal;
    // Return presses the default button, Escape the escape button; a button
    // is at most one of them.
    bool isDefault = false;
    bool isEscape = false;

    bool operator==(const AlertButton&) const = default;
};

struct Alert {
    enum class Style { plain, warning };
    Style style = Style::plain;
    QString message;
    std::optional<QString> detail; // the informative text below the message
    std::vector<AlertButton> buttons; // in the order given

    // The index of the button Return presses, if any.
    std::optional<int> defaultButton() const { return marked(&AlertButton::isDefault); }
    // The index of the button Escape presses, if any.
    std::optional<int> escapeButton() const { return marked(&AlertButton::isEscape); }

    bool operator==(const Alert&) const = default;

private:
    std::optional<int> marked(bool AlertButton::*mark) const
    {
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].*mark)
                return int(i);
        return std::nullopt;
    }
};

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Shows the alert modal to `window` (to the whole application without one)
    // and resumes once it is answered, with the index of the button pressed;
    // none when the alert went away without an answer.
    virtual QCoro::Task<std::optional<int>> present(Alert alert, QWidget* window) = 0;
};

} // namespace veltrano
