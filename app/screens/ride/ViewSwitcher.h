#pragma once

// The three-way ride-view switch of the ride window's toolbar and the strip: a
// button per view (window, strip, mini) on a dark rounded plate, the current
// view's button on the thumb. A click asks for that view, also for the one
// already shown; the owner passes the wish on and sets the view it gets.

#include "ride/RideView.h"

#include <QWidget>

#include <array>

class QAbstractButton;

namespace veltrano {

class ViewSwitcher : public QWidget {
    Q_OBJECT
public:
    // `height`: the switch's height; its buttons are 4 lower.
    explicit ViewSwitcher(double height = 22, QWidget* parent = nullptr);

    void setView(RideView view);
    RideView view() const { return m_view; }
    QAbstractButton* button(RideView view) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void chosen(RideView view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_height;
    RideView m_view = RideView::window;
    std::array<QAbstractButton*, 3> m_buttons{};
};

} // namespace veltrano
