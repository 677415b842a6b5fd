/*
 * Lays out one row of child widgets from the description StripControls::row gives for an input: an
 * optional confirmation, the ride buttons, then the switcher's room at the trailing end.
 * naturalWidth adds up the same parts without touching a widget, so it and relayout must change
 * together. setInput stores an input and triggers the layout. Clicks leave the row through the
 * source or the setConfirming callback, and what the row shows changes with the next setInput.
 */
#include "screens/strip/StripControlsRow.h"

#include "base/Text.h"
#include "screens/strip/GlassButton.h"
#include "screens/strip/StripPaint.h"
#include "screens/strip/StripSource.h"
#include "shell/CapsuleButton.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QLabel>

#include <cmath>

namespace veltrano {

QWidget* makeViewSwitcher(StripSource&, double height, QWidget* parent)
{
    auto* room = new QWidget(parent);
    room->setFixedSize(int(std::lround(viewSwitcherWidth(height))), int(std::lround(height)));
    room->setFocusPolicy(Qt::NoFocus);
    return room;
}

// Rounding before the multiplication makes the width a whole number of pixels: a height of 28
// gives 30.8, rounded to 31, so 93.
double viewSwitcherWidth(double height)
{
    return 3 * std::round(height * 1.1);
}

namespace {

constexpr double kConfirmSpacing = 8;

QString question()
{
    return text("End ride?");
}

// The confirmation row's width, the same as it is laid out.
double confirmationWidth()
{
    // Worked out on the first call and kept for the life of the process. It builds real buttons to
    // ask for their size hints, so the application object must exist by then.
    static double width = [] {
        const CapsuleButton end(text("End"), CapsuleButton::Kind::primary, CapsuleButton::Size::small);
        const CapsuleButton cancel(text("Cancel"), CapsuleButton::Kind::secondary, CapsuleButton::Size::small);
        // Mirrors the steps in relayout, including the extra pixel after the question. The gap
        // after Cancel is left to naturalWidth, which adds row.spacing.
        return std::ceil(StripPaint::width(Fonts::text(12, QFont::DemiBold), question())) + 1 + kConfirmSpacing
               + end.sizeHint().width() + kConfirmSpacing + cancel.sizeHint().width();
    }();
    return width;
}

} // namespace

StripControlsRow::StripControlsRow(StripSource& source, std::function<void(bool)> setConfirming, QWidget* parent)
    : QWidget(parent)
    , m_source(source)
    , m_setConfirming(std::move(setConfirming))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    m_question = new QLabel(question(), this);
    m_question->setFont(Fonts::text(12, QFont::DemiBold));
    QPalette palette = m_question->palette();
    palette.setColor(QPalette::WindowText, Look::color(Theme::Color::primaryText));
    m_question->setPalette(palette);
    m_end = new CapsuleButton(text("End"), CapsuleButton::Kind::primary, CapsuleButton::Size::small, this);
    m_cancel = new CapsuleButton(text("Cancel"), CapsuleButton::Kind::secondary, CapsuleButton::Size::small, this);
    // Without a focus policy a click leaves the keyboard focus where it was, and the attribute
    // lets tool tips appear while the window is inactive.
    for (QWidget* w : std::initializer_list<QWidget*>{m_end, m_cancel}) {
        w->setFocusPolicy(Qt::NoFocus);
        w->setAttribute(Qt::WA_AlwaysShowToolTips);
    }
    connect(m_end, &QAbstractButton::clicked, this, [this] { m_source.end(); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_setConfirming(false); });
    m_input.confirming = true; // differs from the first input given
    // Gives the row a switcher and a size from the start. It has to follow the creation of the
    // question and both buttons, which relayout uses unconditionally.
    setInput({});
}

double StripControlsRow::naturalWidth(const StripControls::Input& input)
{
    const auto row = StripControls::row(input);
    double total = viewSwitcherWidth(row.switcherHeight);
    if (row.confirmation)
        total += confirmationWidth() + row.spacing;
    for (const auto& button : row.buttons)
        total += button.size + row.spacing;
    return std::ceil(total);
}

void StripControlsRow::setInput(const StripControls::Input& input)
{
    // m_shown is empty until the first layout, so the first call lays out whatever m_input holds.
    if (m_shown && input == m_input)
        return;
    m_input = input;
    relayout();
}

void StripControlsRow::relayout()
{
    const auto row = StripControls::row(m_input);
    // Buttons are kept and re-dressed; only their number changes the row.
    while (m_buttons.size() > row.buttons.size()) {
        delete m_buttons.back();
        m_buttons.pop_back();
    }
    while (m_buttons.size() < row.buttons.size()) {
        auto* button = new GlassButton(this);
        // The action is read at click time, because relayout may since have given this button
        // another one.
        connect(button, &QAbstractButton::clicked, this, [this, button] { clicked(button->button().action); });
        m_buttons.push_back(button);
    }
    // Compared before m_shown is overwritten below, as it needs the previous input. Other changes
    // keep the existing switcher.
    const bool switcherChanged = !m_shown || m_shown->mini != m_input.mini;
    if (switcherChanged) {
        delete m_switcher;
        m_switcher = makeViewSwitcher(m_source, row.switcherHeight, this);
    }
    m_shown = m_input;

    const double height = std::max(28.0, row.switcherHeight);
    double x = 0;
    // Places a widget at x, centred vertically: 20 high in a row of 28 sits at y 4. x itself stays
    // unrounded, so rounding errors don't add up, and callers add the gaps themselves.
    const auto place = [&](QWidget* w, double width, double h) {
        w->setGeometry(int(std::lround(x)), int(std::lround((height - h) / 2)), int(std::lround(width)),
                       int(std::lround(h)));
        // A child added to a parent that is already visible stays hidden until it is shown.
        w->show();
        x += width;
    };
    m_question->setVisible(row.confirmation);
    m_end->setVisible(row.confirmation);
    m_cancel->setVisible(row.confirmation);
    if (row.confirmation) {
        place(m_question, std::ceil(StripPaint::width(m_question->font(), question())) + 1, 20);
        x += kConfirmSpacing;
        place(m_end, m_end->sizeHint().width(), m_end->sizeHint().height());
        x += kConfirmSpacing;
        place(m_cancel, m_cancel->sizeHint().width(), m_cancel->sizeHint().height());
        x += row.spacing;
    }
    for (std::size_t i = 0; i < row.buttons.size(); ++i) {
        m_buttons[i]->setButton(row.buttons[i]);
        place(m_buttons[i], row.buttons[i].size, row.buttons[i].size);
        x += row.spacing;
    }
    place(m_switcher, m_switcher->width(), row.switcherHeight);
    setFixedSize(int(std::ceil(x)), int(std::ceil(height)));
    // Comes last: the anchor depends on the width just set, and newly made buttons must take on
    // the current opacity and scale.
    setAppearance(m_opacity, m_scale);
}

void StripControlsRow::setAppearance(double opacity, double scale)
{
    m_opacity = opacity;
    m_scale = scale;
    const QPointF anchor(width(), height() / 2.0);
    for (GlassButton* button : m_buttons)
        button->setAppearance(opacity, scale, anchor);
}

void StripControlsRow::clicked(StripControls::Action action)
{
    // Actions with a hot key go to the source. Of the rest, two are handled below and others are
    // ignored; confirmEnd only raises the flag through the callback.
    if (const auto hotkey = StripControls::hotkeyAction(action)) {
        m_source.perform(*hotkey);
        return;
    }
    if (action == StripControls::Action::moveEdge)
        m_source.toggleEdge();
    else if (action == StripControls::Action::confirmEnd)
        m_setConfirming(true);
}

} // namespace veltrano
