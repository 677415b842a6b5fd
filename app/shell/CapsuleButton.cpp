/*
 * Draws a capsule button and reports the size its label needs. The size hint and the painting use
 * the same font, spacing and hint width, so a change to one has to be made in the other. Hover and
 * the Return hint are kept as flags; changing them schedules a repaint, while pressed and enabled
 * come from the base class at paint time.
 */
#include "shell/CapsuleButton.h"

#include "shell/FocusRingView.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/ReturnKeyHint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QShortcut>

#include <cmath>

namespace veltrano {

namespace {

constexpr double kHintSpacing = 6;

// The padding on each side depends on the size alone; the kind is ignored.
double paddingX(CapsuleButton::Kind, bool large) { return large ? 16 : 10; }

} // namespace

CapsuleButton::CapsuleButton(const QString& text, Kind kind, Size size, QWidget* parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_size(size)
{
    setText(text);
    // Tab reaches the button, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The outline is computed anew whenever the ring is placed, so it follows resizing. The cast
    // holds because the control passed back is the one attached here.
    FocusRingView::attach(this, [](const QWidget& control) {
        const auto& button = static_cast<const CapsuleButton&>(control);
        return FocusRing::Outline{FocusRing::Shape::capsule, button.capsuleRect(), 0, FocusRing::Placement::outside};
    });
}

QRectF CapsuleButton::capsuleRect() const
{
    // height() is this class's fixed capsule height, which hides QWidget::height(); rect() gives
    // the real box. A large button stretched to 40 points gets its 30-point capsule at y = 5.
    return QRectF(0, (rect().height() - height()) / 2, rect().width(), height());
}

QShortcut* CapsuleButton::makeDefault(QWidget* screen)
{
    // The screen owns the shortcut. Two enabled shortcuts for the same key in one focus context
    // are ambiguous to Qt, and then neither emits activated(), hence one default button per
    // screen.
    auto* shortcut = new QShortcut(screen);
    shortcut->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (isEnabled() && isVisible())
            click();
    });
    setShowsReturnKeyHint(true);
    return shortcut;
}

void CapsuleButton::setShowsReturnKeyHint(bool shows)
{
    if (m_returnHint == shows)
        return;
    m_returnHint = shows;
    // The hint is part of the size hint, so the layout has to ask again.
    updateGeometry();
    update();
}

QFont CapsuleButton::labelFont() const
{
    return Fonts::text(m_size == Size::large ? 13 : 11, QFont::Medium);
}

double CapsuleButton::height() const { return m_size == Size::large ? 30 : 22; }

QSize CapsuleButton::sizeHint() const
{
    double width = QFontMetricsF(labelFont()).horizontalAdvance(text());
    if (m_returnHint)
        width += kHintSpacing + ReturnKeyHint::size().width();
    width += 2 * paddingX(m_kind, m_size == Size::large);
    return QSize(int(std::ceil(width)), int(height()));
}

void CapsuleButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CapsuleButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CapsuleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = capsuleRect();
    const bool enabled = isEnabled();

    // Pressed wins over hovered, and disabled replaces both, whatever the earlier branches would
    // have chosen.
    QColor fill = m_kind == Kind::primary ? Look::color(Theme::Color::accent) : Look::white(0.14);
    if (enabled && isDown())
        fill = m_kind == Kind::primary ? fill.darker(115) : Look::white(0.22);
    else if (enabled && m_hovered)
        fill = m_kind == Kind::primary ? fill.lighter(110) : Look::white(0.18);
    QColor label = Qt::white;
    if (!enabled) {
        fill = m_kind == Kind::primary ? Look::faded(fill, 0.45) : Look::white(0.08);
        label = Look::white(0.4);
    }
    painter.fillPath(Look::capsule(box), fill);

    const QFont font = labelFont();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const QSizeF hint = ReturnKeyHint::size();
    // Text and hint are centred as one group. With a box 100 wide, text 40 and a hint 14, the
    // content is 60, the text starts at 20 and the hint at 66.
    const double contentWidth = textWidth + (m_returnHint ? kHintSpacing + hint.width() : 0);
    double x = box.left() + (box.width() - contentWidth) / 2;
    painter.setPen(label);
    painter.setFont(font);
    painter.drawText(QRectF(x, box.top(), textWidth, box.height()), Qt::AlignCenter, text());
    if (m_returnHint) {
        x += textWidth + kHintSpacing;
        ReturnKeyHint::paint(painter, QPointF(x, box.center().y() - hint.height() / 2), label);
    }
}

} // namespace veltrano
