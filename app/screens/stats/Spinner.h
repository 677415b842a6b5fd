#pragma once

// An indeterminate progress spinner: an arc turning once a second, in the
// secondary text colour. Announced as busy, with the name its screen gives.

#include <QWidget>

class QVariantAnimation;

namespace veltrano {

class Spinner : public QWidget {
    Q_OBJECT
public:
    // `diameter` in points: 12 small, 20 regular.
    explicit Spinner(double diameter, QWidget* parent = nullptr);

    bool spinning() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double m_diameter;
    double m_angle = 0;
    QVariantAnimation* m_turn;
};

} // namespace veltrano
