#pragma once

// The card of a settings section: its rows stacked at the full width, with no
// insets of its own, on a rounded rectangle (continuous corners, radius 14) of
// white at 5.5 % opacity.

#include <QVBoxLayout>
#include <QWidget>

namespace veltrano {

class SettingsCard : public QWidget {
    Q_OBJECT
public:
    explicit SettingsCard(QWidget* parent = nullptr);

    QVBoxLayout* rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_rows;
};

} // namespace veltrano
