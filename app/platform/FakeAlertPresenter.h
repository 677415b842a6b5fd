#pragma once

// Scripted alerts for tests: records every alert with the window it was meant
// for and answers from a script, at once: a button by index, or the key Return
// or Escape, which press whichever button the alert marks for that key (no
// answer when it marks none). With the script used up, alerts go unanswered.

#include "platform/AlertPresenter.h"

#include <QPointer>
#include <QWidget>

#include <deque>
#include <utility>
#include <variant>

namespace veltrano {

class FakeAlertPresenter final : public AlertPresenter {
public:
    enum class Key { returnKey, escapeKey };
    using Answer = std::variant<int, Key>;

    struct Shown {
        Alert alert;
        QPointer<QWidget> window;
        bool hadWindow = false;
    };

    void script(Answer answer) { m_script.push_back(answer); }

    const std::vector<Shown>& shown() const { return m_shown; }

    QCoro::Task<std::optional<int>> present(Alert alert, QWidget* window) override
    {
        m_shown.push_back(Shown{alert, window, window != nullptr});
        if (m_script.empty())
            co_return std::nullopt;
        const Answer answer = m_script.front();
        m_script.pop_front();
        if (const int* index = std::get_if<int>(&answer))
            co_return *index;
        co_return std::get<Key>(answer) == Key::returnKey ? alert.defaultButton() : alert.escapeButton();
    }

private:
    std::deque<Answer> m_script;
    std::vector<Shown> m_shown;
};

} // namespace veltrano
