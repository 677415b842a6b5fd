#pragma once

// The 1-point divider between rows of a card: white at 8 % opacity, as wide as
// its container.

#include <QWidget>

namespace veltrano {

class SettingsHairline : public QWidget {
    Q_OBJECT
public:
    explicit SettingsHairline(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace veltrano
