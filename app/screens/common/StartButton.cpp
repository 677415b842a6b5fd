/*
 * Keeps the ride button's text and adds a spinner that shows only during a start. The spinner's
 * own hidden flag is the whole state: setStarting flips it, and sizeHint widens the button by it.
 */
#include "screens/common/StartButton.h"

#include "base/Text.h"
#include "screens/account/AccountParts.h"

namespace veltrano {

namespace {
// The spinner before the text, 8 points from it.
constexpr double kSpinner = 12;
constexpr double kSpinnerGap = 8;
// Counted for both sides: 2 * (12 + 8) = 40 more width.
constexpr double kSpinnerRoom = 2 * (kSpinner + kSpinnerGap);
constexpr int kSpinnerLeft = 16; // the capsule's padding
} // namespace

StartButton::StartButton(QWidget* parent)
    : CapsuleButton(veltrano::text("Start ride"), Kind::primary, Size::large, parent)
    , m_spinner(new Spinner(kSpinner, Qt::white, this))
{
    m_spinner->hide();
}

// isHidden, unlike isVisible, stays right while the window itself is not shown.
bool StartButton::starting() const { return !m_spinner->isHidden(); }

void StartButton::setStarting(bool starting)
{
    if (starting == this->starting())
        return;
    m_spinner->setVisible(starting);
    updateGeometry();
    // Needed here too: a layout that leaves the button's size alone causes no resize event.
    placeSpinner();
    update();
}

QSize StartButton::sizeHint() const
{
    QSize size = CapsuleButton::sizeHint();
    if (starting())
        size.rwidth() += int(kSpinnerRoom);
    return size;
}

void StartButton::resizeEvent(QResizeEvent* event)
{
    CapsuleButton::resizeEvent(event);
    placeSpinner();
}

void StartButton::placeSpinner()
{
    const QSize s = m_spinner->sizeHint();
    m_spinner->setGeometry(QRect(QPoint(kSpinnerLeft, (rect().height() - s.height()) / 2), s));
}

} // namespace veltrano
