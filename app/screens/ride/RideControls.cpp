/*
 * Builds and updates a row of ride buttons from one model, and turns clicks into signals. A new
 * model enters through RideControls::setModel, which hands each child its part, decides which
 * children show and moves the keyboard focus. The children measure and paint themselves with the
 * shared drawing helpers. Clicks go the other way: they emit a signal and leave the stored model
 * alone, so what the row shows changes when the next model arrives. Within setModel the order
 * matters, because the old model is compared before it is overwritten and the focus moves before
 * its holder hides.
 */
#include "screens/ride/RideControls.h"

#include "base/Text.h"
#include "screens/ride/RidePaint.h"
#include "shell/FocusRingView.h"
#include "shell/Look.h"
#include "shell/NumberRoll.h"
#include "shell/TabularText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace veltrano {

namespace {

// RoundControl does not use this constant: it fixes its size and paints its circle with a literal
// 30, so a new row height has to be entered there as well.
constexpr double kRowHeight = 30;

// Shared by the stepper's capsule, the wide end button and the ERG button while inactive.
// RoundControl at rest uses the same 0.1, which keeps the row in one tone.
QColor controlFill() { return Look::white(0.1); }

// The intensity figure between the stepper's buttons.
class IntensityValue : public QWidget {
public:
    IntensityValue(Motion& motion, QWidget* parent)
        : QWidget(parent)
        , m_roll(new NumberRoll(this, motion, false))
    {
        // Fixed in both directions, so spare width in the row goes to its stretch and not to the
        // figure.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    NumberRoll* roll() const { return m_roll; }
    void set(const QString& value, const QString& spoken, bool animate)
    {
        // Both texts are compared, since the spoken sentence can change while the figure stays the
        // same. With both equal, a running roll is left undisturbed.
        if (value == m_value && spoken == accessibleName())
            return;
        m_value = value;
        m_roll->set(value, animate);
        setAccessibleName(spoken);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        // Room for "150 %" so the stepper keeps its width.
        const double w = RidePaint::width(font12(), QStringLiteral("150 %"), true);
        return QSize(int(std::ceil(w)), int(kRowHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = font12();
        const QFontMetricsF metrics(font);
        // Centred by the width of the new text, also while the digits still roll. In a widget 40
        // wide a text of 34 starts at 3; a text wider than the widget would start left of 0.
        const double x = (width() - TabularText::width(font, m_value)) / 2;
        // Centres the font's full line and then steps down to its baseline. With a height of 30,
        // an ascent of 12 and a descent of 3, the line starts at 7.5 and the baseline lies at
        // 19.5.
        const double baseline = (height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
        m_roll->paint(painter, x, baseline, font, Look::color(Theme::Color::primaryText));
    }

private:
    static QFont font12() { return RidePaint::font(12, QFont::DemiBold); }
    QString m_value;
    NumberRoll* m_roll;
};

// A plain symbol button of the stepper, 22 by 30.
class StepButton : public QAbstractButton {
public:
    StepButton(const QString& symbol, const QString& label, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setAccessibleName(label);
        // Qt tooltips accept rich text; escaping keeps a label with angle brackets from being read
        // as markup.
        setToolTip(label.toHtmlEscaped());
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(22, int(kRowHeight));
        FocusRingView::attach(this, FocusRingView::roundedRect(6));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        RidePaint::symbol(painter, QRectF(rect()), m_symbol, 12, Look::color(Theme::Color::primaryText));
    }

private:
    QString m_symbol;
};

// The "End ride?" text of the confirmation.
class ConfirmLabel : public QWidget {
public:
    explicit ConfirmLabel(QWidget* parent)
        : QWidget(parent)
    {
        // The accessible name is also the text that is measured and painted, so changing it
        // changes what the rider sees.
        setAccessibleName(text("End ride?"));
    }
    QSize sizeHint() const override
    {
        return QSize(int(std::ceil(RidePaint::width(RidePaint::font(12, QFont::DemiBold), accessibleName()))),
                     int(kRowHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        RidePaint::elided(painter, QRectF(rect()), RidePaint::font(12, QFont::DemiBold), accessibleName(),
                          Look::color(Theme::Color::primaryText));
    }
};

} // namespace

// --- PillButton ---

PillButton::PillButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The outline is computed from the button passed in when the ring asks for it, so it follows a
    // capsule height that setLook changes later.
    FocusRingView::attach(this, [](const QWidget& control) {
        const auto& button = static_cast<const PillButton&>(control);
        return FocusRing::Outline{FocusRing::Shape::capsule, button.capsuleRect(), 0, FocusRing::Placement::outside};
    });
}

QRectF PillButton::capsuleRect() const
{
    // A capsule of 22 in a button 30 high starts at 4. At the size hint's own height it starts at
    // 0.
    return QRectF(0, (height() - m_height) / 2, width(), m_height);
}

void PillButton::setLook(const QString& symbol, double symbolSize, const QString& text, const QFont& font,
                         const QColor& color, const QColor& fill, double padX, double height)
{
    m_symbol = symbol;
    m_symbolSize = symbolSize;
    setText(text);
    // The spoken name follows the visible text: a different name set on the button earlier is
    // replaced by the next call.
    if (accessibleName() != text)
        setAccessibleName(text);
    m_font = font;
    m_color = color;
    m_fill = fill;
    m_padX = padX;
    m_height = height;
    updateGeometry();
    update();
}

QSize PillButton::sizeHint() const
{
    // Padding on both sides, the text, and for a symbol its width plus the gap. With a padding of
    // 13, a text of 50 and a symbol of 12 this gives 26 + 50 + 12 + 5 = 93. It has to match the
    // steps in paintEvent, or the text gets cut short.
    double w = 2 * m_padX + RidePaint::width(m_font, text());
    if (!m_symbol.isEmpty())
        w += RidePaint::symbolWidth(m_symbol, m_symbolSize) + m_spacing;
    return QSize(int(std::ceil(w)), int(std::lround(m_height)));
}

void PillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF area = capsuleRect();
    painter.fillPath(Look::capsule(area), m_fill);
    double x = m_padX;
    if (!m_symbol.isEmpty()) {
        const double w = RidePaint::symbolWidth(m_symbol, m_symbolSize);
        RidePaint::symbol(painter, QRectF(x, area.top(), w, area.height()), m_symbol, m_symbolSize, m_color);
        x += w + m_spacing;
    }
    // The text may run to the button's right edge, padding included, so a small shortage of width
    // uses up the padding before the text is elided.
    RidePaint::elided(painter, QRectF(x, area.top(), width() - x, area.height()), m_font, text(), m_color);
}

// --- RoundControl ---

RoundControl::RoundControl(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(30, 30);
    FocusRingView::attach(this, FocusRingView::circle());
}

void RoundControl::setModel(const RoundControlModel& model)
{
    if (model == m_model)
        return;
    m_model = model;
    setEnabled(m_model.enabled);
    setAccessibleName(m_model.label);
    setToolTip(m_model.label.toHtmlEscaped());
    update();
}

void RoundControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF circle(0, 0, 30, 30);
    // Hovering lightens the plain fill alone; a filled control keeps the accent colour under the
    // pointer.
    const QColor fill = m_model.filled ? Look::color(Theme::Color::accent) : Look::white(m_hovering ? 0.2 : 0.1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    RidePaint::symbol(painter, circle, m_model.symbol, 14, Look::color(m_model.tint.value_or(Theme::Color::primaryText)));
}

void RoundControl::enterEvent(QEnterEvent* event)
{
    // The flag is kept here and a repaint requested, because paintEvent picks the fill from it.
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RoundControl::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// --- RideControls ---

RideControls::RideControls(Motion& motion, QWidget* parent)
    : QWidget(parent)
    , m_pause(new RoundControl(this))
    , m_skip(new RoundControl(this))
    , m_stepper(new QWidget(this))
    , m_erg(new PillButton(this))
    , m_wideEnd(new PillButton(this))
    , m_roundEnd(new RoundControl(this))
    , m_confirmRow(new QWidget(this))
{
    setFixedHeight(int(kRowHeight));
    auto* stepper = new QHBoxLayout(m_stepper);
    // With these margins, the gaps of 4 and two buttons of 22, the stepper is 64 wider than the
    // figure: 12 + 8 + 44. The figure's hint does not depend on its value, so the buttons stay put
    // as the intensity changes.
    stepper->setContentsMargins(6, 0, 6, 0);
    stepper->setSpacing(4);
    m_down = new StepButton(QStringLiteral("minus"), text("Intensity down"), m_stepper);
    m_value = new IntensityValue(motion, m_stepper);
    m_up = new StepButton(QStringLiteral("plus"), text("Intensity up"), m_stepper);
    stepper->addWidget(m_down);
    stepper->addWidget(m_value);
    stepper->addWidget(m_up);
    m_stepper->setFixedHeight(int(kRowHeight));

    m_erg->setCheckable(true);

    auto* confirm = new QHBoxLayout(m_confirmRow);
    confirm->setContentsMargins(0, 0, 0, 0);
    confirm->setSpacing(8);
    m_confirmLabel = new ConfirmLabel(m_confirmRow);
    m_confirm = new PillButton(m_confirmRow);
    m_confirm->setLook({}, 0, text("End"), RidePaint::font(12, QFont::DemiBold), Qt::white,
                       Look::color(Theme::Color::red), 10, 22);
    m_cancel = new PillButton(m_confirmRow);
    m_cancel->setLook({}, 0, text("Cancel"), RidePaint::font(12, QFont::Medium), Look::color(Theme::Color::primaryText),
                      Look::white(0.16), 10, 22);
    confirm->addWidget(m_confirmLabel);
    confirm->addWidget(m_confirm);
    confirm->addWidget(m_cancel);

    m_wideEnd->setLook(QStringLiteral("stop.fill"), 12, text("End ride"), RidePaint::font(12, QFont::DemiBold),
                       Look::color(Theme::Color::red), controlFill(), 13, kRowHeight);
    m_wideEnd->setAccessibleName(text("End ride"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_pause);
    row->addWidget(m_skip);
    row->addWidget(m_stepper);
    row->addWidget(m_erg);
    // Pushes what follows to the right edge. Hidden widgets take no room in the layout, so the two
    // end buttons and the confirmation share that place.
    row->addStretch(1);
    row->addSpacing(0);
    row->addWidget(m_wideEnd);
    row->addWidget(m_roundEnd);
    row->addWidget(m_confirmRow);

    // Tab goes along the row as it reads.
    QWidget* previous = m_pause;
    for (QWidget* next : {static_cast<QWidget*>(m_skip), static_cast<QWidget*>(m_down), static_cast<QWidget*>(m_up),
                          static_cast<QWidget*>(m_erg), static_cast<QWidget*>(m_wideEnd),
                          static_cast<QWidget*>(m_roundEnd), static_cast<QWidget*>(m_confirm),
                          static_cast<QWidget*>(m_cancel)}) {
        // Each call links one pair, so `previous` has to move along to form a chain. It crosses
        // into the nested stepper and confirmation; Qt passes over widgets that are hidden or
        // disabled when Tab is pressed.
        setTabOrder(previous, next);
        previous = next;
    }

    connect(m_pause, &QAbstractButton::clicked, this, [this] { emit perform(HotkeyAction::pause); });
    connect(m_skip, &QAbstractButton::clicked, this, [this] { emit perform(HotkeyAction::skip); });
    connect(m_down, &QAbstractButton::clicked, this, [this] { emit perform(HotkeyAction::intensityDown); });
    connect(m_up, &QAbstractButton::clicked, this, [this] { emit perform(HotkeyAction::intensityUp); });
    connect(m_erg, &QAbstractButton::clicked, this, [this] {
        // A checkable button has already toggled itself when clicked arrives. Setting the model's
        // state again undoes that until a model with the new state comes in.
        m_erg->setChecked(m_model.erg.active); // follows the ride, not the click
        emit perform(HotkeyAction::ergToggle);
    });
    // Asking for the end does not show the confirmation by itself: it appears once setModel
    // receives a model whose end is the confirmation.
    connect(m_wideEnd, &QAbstractButton::clicked, this, &RideControls::endRequested);
    connect(m_roundEnd, &QAbstractButton::clicked, this, &RideControls::endRequested);
    connect(m_confirm, &QAbstractButton::clicked, this, &RideControls::endConfirmed);
    connect(m_cancel, &QAbstractButton::clicked, this, &RideControls::endCancelled);

    ControlsModel first;
    first.intensity = QStringLiteral("100 %");
    // A placeholder that differs from the first model, so that setModel does not take its early
    // return and the children get their looks and visibility.
    m_model.intensity = QStringLiteral("?");
    setModel(first);
}

NumberRoll* RideControls::intensityRoll() const
{
    // The field is a plain QWidget in the header because IntensityValue is local to this source.
    // The constructor assigns nothing else to it, which the cast relies on.
    return static_cast<IntensityValue*>(m_value)->roll();
}

void RideControls::setModel(const ControlsModel& model, bool animate)
{
    if (model == m_model)
        return;
    // True on the change into the confirmation alone. Later models that keep it open do not pull
    // the focus back to Cancel.
    const bool confirmationShows = model.end == ControlsModel::End::confirmation
                                   && m_model.end != ControlsModel::End::confirmation;
    // The keyboard was in the confirmation that goes: it goes back to the end
    // button, before the confirmation hides and Qt passes it on down the chain.
    const bool focusBack = m_model.end == ControlsModel::End::confirmation
                           && model.end != ControlsModel::End::confirmation
                           && m_confirmRow->isAncestorOf(QApplication::focusWidget());
    m_model = model;
    m_pause->setModel(model.pause);
    m_skip->setModel(model.skip);
    static_cast<IntensityValue*>(m_value)->set(model.intensity, model.intensitySpoken, animate);

    const QColor ergColor = Look::color(model.erg.color);
    const QColor ergFill = model.erg.active ? Look::faded(Look::color(Theme::Color::selection), 0.22) : controlFill();
    // Replaces the caption and the colours together; the new caption may change the button's
    // width, and the layout then shifts its neighbours.
    m_erg->setLook(QStringLiteral("bolt.fill"), 11, model.erg.caption, RidePaint::font(12, QFont::Bold), ergColor,
                   ergFill, 12, kRowHeight);
    m_erg->setChecked(model.erg.active);
    m_erg->setEnabled(model.erg.enabled);
    m_erg->setToolTip(model.erg.help.toHtmlEscaped());
    m_roundEnd->setModel(model.roundEnd);

    for (QWidget* w : {static_cast<QWidget*>(m_pause), static_cast<QWidget*>(m_skip), m_stepper,
                       static_cast<QWidget*>(m_erg)})
        w->setVisible(model.rideControls);
    // The end button is made visible before it may receive the focus below, as Qt does not focus a
    // hidden widget at once.
    m_wideEnd->setVisible(model.end == ControlsModel::End::wide);
    m_roundEnd->setVisible(model.end == ControlsModel::End::round);
    if (focusBack) {
        QWidget* end = model.end == ControlsModel::End::wide ? static_cast<QWidget*>(m_wideEnd) : m_roundEnd;
        end->setFocus(Qt::OtherFocusReason);
    }
    // Comes after the focus has moved out and before Cancel takes it. With the focus on Cancel,
    // Return dismisses the confirmation; ending the ride takes a move to End or a click.
    m_confirmRow->setVisible(model.end == ControlsModel::End::confirmation);
    // Only the row that shows takes the focus: the window keeps a second row
    // for the compact capsule, hidden at the wider widths.
    if (confirmationShows && isVisible())
        m_cancel->setFocus(Qt::OtherFocusReason);
    // The stepper's background belongs to this widget, so it has to repaint when the stepper shows
    // or hides.
    update();
}

void RideControls::paintEvent(QPaintEvent*)
{
    // The stepper is a bare container without a background of its own. Its capsule is painted
    // here, beneath the children, at the place the layout gave it.
    if (!m_stepper->isVisible())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::capsule(QRectF(m_stepper->geometry())), controlFill());
}

} // namespace veltrano
