#pragma once

// A screen's title row: the title at 26 points bold, a flexible space and a
// trailing control; under it, when given, a subtitle that wraps onto as many
// lines as it needs. Texts are shown as given (callers look them up).

#include <QWidget>

#include <optional>

class QLabel;

namespace veltrano {

class ScreenHeader : public QWidget {
    Q_OBJECT
public:
    ScreenHeader(const QString& title, const std::optional<QString>& subtitle, QWidget* trailing,
                 QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    // Null without a subtitle.
    QLabel* subtitle() const { return m_subtitle; }

private:
    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
};

} // namespace veltrano
