/*
 * Lets the rider pick one of the ride views from a row of buttons on a painted plate. The shown
 * view is held in m_view and changes through setView alone, which then checks the matching button
 * and unchecks the others. A click changes neither: it puts the button back in line with m_view
 * and emits chosen, and the owner answers with setView if the view really changes. Button
 * positions and the size hint come from the same constants, so plate and buttons fit together.
 */
#include "screens/ride/ViewSwitcher.h"

#include "ride/ViewSwitcherText.h"
#include "screens/Symbols.h"
#include "shell/FocusRingView.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QAbstractButton>
#include <QPainter>

#include <cmath>

namespace veltrano {

namespace {

constexpr double kPad = 2;
constexpr double kSpacing = 2;
constexpr double kButtonWidth = 26;
constexpr double kPlateRadius = 7;
constexpr double kThumbRadius = 5;

class ViewButton : public QAbstractButton {
public:
    ViewButton(RideView view, QWidget* parent)
        : QAbstractButton(parent)
        , m_view(view)
    {
        // Checkable without an exclusive group, so Qt would let a click uncheck the current view;
        // the switcher's click handler undoes that.
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        // Escaped because tooltips would otherwise interpret text that looks like markup.
        setToolTip(ViewSwitcherText::name(view).toHtmlEscaped());
        setAccessibleName(ViewSwitcherText::spoken(view));
        setCursor(Qt::ArrowCursor);
        FocusRingView::attach(this, FocusRingView::roundedRect(kThumbRadius));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked())
            painter.fillPath(Look::continuousRect(QRectF(rect()), kThumbRadius), Look::color(Theme::Color::thumb));
        painter.setFont(Fonts::symbol(11));
        painter.setPen(Look::color(isChecked() ? Theme::Color::primaryText : Theme::Color::tertiaryText));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, Symbols::glyph(ViewSwitcherText::symbol(m_view)));
    }

private:
    RideView m_view;
};

} // namespace

ViewSwitcher::ViewSwitcher(double height, QWidget* parent)
    : QWidget(parent)
    , m_height(height)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (size_t i = 0; i < kAllRideViews.size(); ++i) {
        const RideView view = kAllRideViews[i];
        auto* button = new ViewButton(view, this);
        // Buttons start at x 2, 30 and 58, a step of 26 + 2. At the default height of 22 each is
        // 22 - 4 = 18 high.
        button->setGeometry(int(kPad + double(i) * (kButtonWidth + kSpacing)), int(kPad), int(kButtonWidth),
                            int(std::lround(m_height - 2 * kPad)));
        // The switch follows the view it is told, not its own clicks.
        connect(button, &QAbstractButton::clicked, this, [this, button, view] {
            // Qt has already toggled the button when clicked arrives, so its state is restored
            // before anyone hears of the wish.
            button->setChecked(m_view == view);
            emit chosen(view);
        });
        m_buttons[i] = button;
    }
    // Has to follow the loop, since setView dereferences the button pointers.
    setView(RideView::window);
}

void ViewSwitcher::setView(RideView view)
{
    m_view = view;
    // Each button repaints itself when its state changes; the plate never does.
    for (size_t i = 0; i < kAllRideViews.size(); ++i)
        m_buttons[i]->setChecked(kAllRideViews[i] == view);
}

QAbstractButton* ViewSwitcher::button(RideView view) const
{
    // Relies on the views being numbered from 1 in the order of kAllRideViews.
    return m_buttons[size_t(number(view) - 1)];
}

QSize ViewSwitcher::sizeHint() const
{
    // 4 for the padding, 78 for three buttons and 4 for two gaps make 86; a fourth view would need
    // this sum and the array changed.
    return QSize(int(std::lround(2 * kPad + 3 * kButtonWidth + 2 * kSpacing)), int(std::lround(m_height)));
}

void ViewSwitcher::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize size = sizeHint();
    painter.fillPath(Look::continuousRect(QRectF(0, 0, size.width(), size.height()), kPlateRadius),
                     QColor(0, 0, 0, int(std::lround(0.3 * 255))));
}

} // namespace veltrano
