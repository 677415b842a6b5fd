#pragma once

// The rider's mark as a button that opens Settings (the Today header's right
// end). It follows the model's shown profile.

#include <QAbstractButton>

#include <optional>

namespace veltrano {

class AppModel;

class ProfileButton : public QAbstractButton {
    Q_OBJECT
public:
    ProfileButton(AppModel& model, double size, QWidget* parent = nullptr);

    std::optional<QString> letters() const { return m_letters; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    AppModel& m_model;
    double m_size;
    std::optional<QString> m_letters;
};

} // namespace veltrano
