/*
 * Shows the ride in a window: toolbar, power and place blocks, readouts, chart or notice, and the
 * controls either inline or in a capsule that fades over the content. A change reaches render,
 * which pulls a frame from the source, adds the view's own width, hover and confirmation state,
 * works out the model, hands the blocks their parts and ends in place, which sets the geometry by
 * hand. Clicks go to the source and come back as a new frame, but a request to end the ride is
 * held here until confirmed. The source must be alive when the view is constructed.
 */
#include "screens/ride/RideWindowView.h"

#include "base/Text.h"
#include "platform/Motion.h"
#include "screens/ride/IntervalBlock.h"
#include "screens/ride/RideBlocks.h"
#include "screens/ride/RideControls.h"
#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RidePaint.h"
#include "screens/ride/ViewSwitcher.h"
#include "shell/FocusRingView.h"
#include "shell/Look.h"
#include "shell/ViewMotion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QShortcut>
#include <QVariantAnimation>

#include <cmath>

namespace veltrano {

namespace {

constexpr double kToolbarPadding = 14; // the desktop keeps its own title bar
constexpr double kToolbarSpacing = 6;
constexpr double kPinSize = 24;
constexpr double kSwitcherHeight = 22;
constexpr double kControlsHeight = 30;
constexpr double kFootnoteHeight = 13;
constexpr double kCapsulePad = 6;
constexpr double kShadowRoom = 14;
constexpr int kFadeMs = 180;

// One line of plain text, cut at its end; its accessible name is the whole text.
class LineText : public QWidget {
public:
    LineText(const QFont& font, QWidget* parent)
        : QWidget(parent)
        , m_font(font)
    {
    }
    void set(const QString& text, Theme::Color color)
    {
        if (text == m_text && color == m_color)
            return;
        m_text = text;
        m_color = color;
        setAccessibleName(text);
        update();
    }
    const QString& text() const { return m_text; }
    const QFont& textFont() const { return m_font; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        RidePaint::elided(painter, QRectF(rect()), m_font, m_text, RidePaint::color(m_color));
    }

private:
    QFont m_font;
    QString m_text;
    Theme::Color m_color = Theme::Color::primaryText;
};

// The on-top pin: its symbol turned 45 degrees, blue while the window floats.
class PinButton : public QAbstractButton {
public:
    explicit PinButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(int(kPinSize), int(kPinSize));
        setAccessibleName(veltrano::text("Keep Ride Window on Top"));
        setToolTip(veltrano::text("Keep Ride Window on Top").toHtmlEscaped());
        FocusRingView::attach(this, FocusRingView::circle());
    }
    void set(const QString& symbol, Theme::Color color, bool on)
    {
        setChecked(on);
        if (symbol == m_symbol && color == m_color)
            return;
        m_symbol = symbol;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(45);
        RidePaint::symbol(painter, QRectF(-kPinSize / 2, -kPinSize / 2, kPinSize, kPinSize), m_symbol, 12,
                          RidePaint::color(m_color));
    }

private:
    QString m_symbol = QStringLiteral("pin");
    Theme::Color m_color = Theme::Color::secondaryText;
};

// The glass capsule behind the compact controls, with its shadow.
class ControlsCapsule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Leaves 14 at the sides, 7 above and 21 below. The shadow needs 10 at the sides, 10 - 4 =
        // 6 above and 10 + 4 = 14 below, so the widget's edge does not cut it.
        const QRectF capsule = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom / 2, -kShadowRoom, -kShadowRoom * 1.5);
        // A soft shadow: black at 0.4 spread over 10 points, 4 below.
        for (int i = 10; i >= 1; --i) {
            // Ten capsules stack up, each fainter the wider it is: the alpha is 10.2 × (1 -
            // 10/11), about 1, for the widest and 10.2 × (1 - 1/11), about 9, for the narrowest.
            const double spread = i;
            painter.fillPath(Look::capsule(capsule.translated(0, 4).adjusted(-spread, -spread, spread, spread)),
                             QColor(0, 0, 0, int(std::lround(0.4 * 255 / 10.0 * (1 - spread / 11)))));
        }
        Look::paintGlass(painter, Look::capsule(capsule));
    }
};

} // namespace

RideWindowView::RideWindowView(RideDisplaySource& source, QWidget* parent)
    : RideWindowView(source, viewMotion(), parent)
{
}

// The first frame is read here, so the render that ends the constructor finds the same strip state
// and sets the first values without animation.
RideWindowView::RideWindowView(RideDisplaySource& source, Motion& motion, QWidget* parent)
    : QWidget(parent)
    , m_source(source)
    , m_motion(motion)
    , m_frame(source.frame())
    , m_title(new LineText(RidePaint::font(13, QFont::DemiBold), this))
    , m_pin(new PinButton(this))
    , m_switcher(new ViewSwitcher(kSwitcherHeight, this))
    , m_power(new PowerBlockView(motion, this))
    , m_place(new PlaceBlockView(motion, this))
    , m_cadence(new ReadoutView(motion, this))
    , m_heart(new ReadoutView(motion, this))
    , m_chart(new ChartBlockView(this))
    , m_notice(new ControlNoticeView(this))
    , m_controls(new RideControls(motion, this))
    , m_footnote(new LineText(RidePaint::font(10.5, QFont::Medium), this))
    , m_overlay(new ControlsCapsule(this))
    , m_overlayControls(new RideControls(motion, m_overlay))
    , m_overlayOpacity(new QGraphicsOpacityEffect(m_overlay))
    , m_fade(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    m_overlay->setGraphicsEffect(m_overlayOpacity);
    // Off except during a fade: a capsule at rest draws without the effect, and showOverlay reads
    // a disabled effect as full opacity.
    m_overlayOpacity->setEnabled(false);
    m_overlay->hide();
    m_fade->setDuration(kFadeMs);
    m_fade->setEasingCurve(Look::easing(Theme::easeOut));
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_overlayOpacity->setOpacity(value.toDouble()); });
    connect(m_fade, &QVariantAnimation::finished, this, [this] {
        // The effect only lives through a fade.
        m_overlayOpacity->setEnabled(false);
        // Both directions end here, and only a finished fade-out hides the capsule. A fade stopped
        // midway does not report finished, so a reversed one cannot hide it.
        if (!m_model.overlayControls)
            hideOverlay();
    });

    connect(&m_source, &RideDisplaySource::changed, this, &RideWindowView::render);
    // The place block gives back the room a narrower time left rolled in.
    connect(m_place, &PlaceBlockView::idealWidthChanged, this, &RideWindowView::place);
    connect(&m_source, &RideDisplaySource::viewChanged, this, [this] { setConfirming(false); });
    connect(m_pin, &QAbstractButton::clicked, this, [this] {
        // The click has already flipped the button, so it goes back to the model's state until a
        // render brings the controller's answer.
        m_pin->setChecked(m_model.onTop); // follows the controller
        m_source.toggleWindowOnTop();
    });
    connect(m_switcher, &ViewSwitcher::chosen, this, [this](RideView view) { m_source.setView(view); });
    connect(m_notice, &ControlNoticeView::retry, this, [this] { m_source.retryControl(); });
    connect(m_notice, &ControlNoticeView::rideWithoutErg, this, [this] { m_source.rideWithoutErg(); });
    // Escape on the end's confirmation is its Cancel, wherever the keyboard is.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escape->setContext(Qt::WindowShortcut);
    // Off until setConfirming turns it on, so that Escape is not taken while there is nothing to
    // cancel.
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, [this] { setConfirming(false); });
    for (RideControls* controls : {m_controls, m_overlayControls}) {
        connect(controls, &RideControls::perform, this, [this](HotkeyAction action) { m_source.perform(action); });
        connect(controls, &RideControls::endRequested, this, [this] { setConfirming(true); });
        connect(controls, &RideControls::endCancelled, this, [this] { setConfirming(false); });
        connect(controls, &RideControls::endConfirmed, this, [this] { m_source.endRide(); });
    }
    render();
}

QSize RideWindowView::sizeHint() const
{
    return QSize(int(std::lround(m_width)), int(std::lround(m_model.height)));
}

void RideWindowView::render()
{
    // Leaves the last frame on screen once the ride's objects are gone; frame() must not be called
    // then.
    if (!m_source.alive())
        return;
    // The spring follows the second's strip state: a new one animates.
    RideFrame frame = m_source.frame();
    // Compared before m_frame is replaced. A render for hovering alone finds the same state, so
    // its values are set without animation.
    const bool animate = !(frame.state == m_frame.state) && !m_motion.reduceMotion();
    m_frame = std::move(frame);
    m_frame.width = m_width;
    m_frame.hovering = m_hovering;
    m_frame.confirmingEnd = m_confirming;
    const QFont footnoteFont = static_cast<LineText*>(m_footnote)->textFont();
    const WindowModel model =
        m_frame.window([&](const QString& text) { return RidePaint::width(footnoteFont, text); });
    // Kept before the model is replaced, so the fade starts on a change only and a render during
    // it does not start it again.
    const bool overlayWas = m_model.overlayControls;
    m_model = model;

    static_cast<LineText*>(m_title)->set(model.title, Theme::Color::primaryText);
    static_cast<PinButton*>(m_pin)->set(model.pinSymbol, model.pinColor, model.onTop);
    m_switcher->setView(m_frame.view);

    m_power->setModel(m_frame.power(), animate);
    m_place->setModel(m_frame.place(), animate);
    const ReadoutsModel readouts = m_frame.readouts();
    m_cadence->setModel(readouts.cadence, animate);
    m_heart->setModel(readouts.heartRate, animate);
    m_chart->setVisible(!model.notice);
    m_notice->setVisible(model.notice);
    if (model.notice)
        m_notice->setModel(m_frame.notice());
    else
        m_chart->setModel(m_frame.chartBlock(model.chartHint));

    m_controls->setVisible(model.inlineControls);
    if (model.inlineControls)
        m_controls->setModel(m_frame.controls(false), animate);
    m_footnote->setVisible(model.footnote.has_value());
    if (model.footnote)
        static_cast<LineText*>(m_footnote)->set(model.footnote->text, model.footnote->color);
    // The capsule gets its model even while not shown, so it is up to date when it fades in and
    // while it fades out.
    m_overlayControls->setModel(m_frame.controls(true), animate);
    if (model.overlayControls != overlayWas)
        showOverlay(model.overlayControls);

    const int h = int(std::lround(model.height));
    // A fixed height is both minimum and maximum. Setting it only when it differs spares a layout
    // pass; the resize it causes keeps the width, so resizeEvent places the blocks and does not
    // render again.
    if (minimumHeight() != h || maximumHeight() != h)
        setFixedHeight(h);
    // Each block repaints what changed in it; the background only where a
    // block moved, which Qt does by itself.
    place();
}

void RideWindowView::showOverlay(bool shown)
{
    // Starts from what is on screen: 0 when hidden, 1 at rest, the current opacity in mid-fade.
    // Turned back at 0.4 of the fade-in, the capsule goes from 0.4 to 0 without a jump.
    const double from = m_overlay->isVisible() ? (m_overlayOpacity->isEnabled() ? m_overlayOpacity->opacity() : 1.0) : 0.0;
    m_fade->stop();
    if (m_motion.reduceMotion()) {
        m_overlayOpacity->setEnabled(false);
        if (shown)
            m_overlay->show();
        else
            hideOverlay();
        return;
    }
    if (shown) {
        m_overlay->show();
        m_overlay->raise();
    }
    // The opacity is set before the effect goes on, so no paint shows the value of the last fade.
    m_overlayOpacity->setOpacity(from);
    m_overlayOpacity->setEnabled(true);
    m_fade->setStartValue(from);
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    m_fade->start();
}

void RideWindowView::hideOverlay()
{
    // The keyboard on a control of the capsule stays in the window rather
    // than pass on down the chain to a control the rider did not choose.
    if (m_overlay->isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    m_overlay->hide();
}

// Needs the models set first, as heights and ideal widths come from the blocks. The window's
// height comes from the model and not from y here, so a row added or changed needs the same room
// in both.
void RideWindowView::place()
{
    const RideWindowMetrics& m = m_model.m;
    const double w = width();

    // Toolbar: title, then the pin and the switcher at the right end.
    const double barMid = m.toolbar / 2;
    const QSize switcher = m_switcher->sizeHint();
    const double switcherX = w - kToolbarPadding - switcher.width();
    m_switcher->setGeometry(int(std::lround(switcherX)), int(std::lround(barMid - switcher.height() / 2.0)),
                            switcher.width(), switcher.height());
    // At a width of 400 and a switcher 120 wide, the switcher starts at 266, the pin at 236, and
    // the title gets 236 - 6 - 8 - 14 = 208 from 14 on.
    const double pinX = switcherX - kToolbarSpacing - kPinSize;
    m_pin->move(int(std::lround(pinX)), int(std::lround(barMid - kPinSize / 2)));
    m_title->setGeometry(int(kToolbarPadding), 0, std::max(0, int(pinX - kToolbarSpacing - 8 - kToolbarPadding)),
                         int(m.toolbar));

    // Content.
    const double left = m.side;
    const double contentWidth = std::max(0.0, w - 2 * m.side);
    double y = m.toolbar + m.top;
    // The place block takes its ideal width first and power the rest: 360 with an ideal 140 leaves
    // 360 - 140 - 12 = 208. The clamps keep a narrow window from giving negative widths.
    const double placeWidth = std::min(m_place->idealWidth(), contentWidth);
    const double powerWidth = std::max(0.0, contentWidth - placeWidth - 12);
    const PowerBlockModel& power = m_power->model();
    const PlaceBlockModel& placeModel = m_place->model();
    m_power->setGeometry(QRectF(left, y, powerWidth, power.height).toAlignedRect());
    m_place->setGeometry(QRectF(left + contentWidth - placeWidth, y, placeWidth, placeModel.height).toAlignedRect());
    y += std::max(power.height, placeModel.height) + m.gap;

    const double readoutHeight = m.readout + 3;
    const double cadenceWidth = std::min(m_cadence->idealWidth(), contentWidth);
    // Cadence is served first; in a tight window the heart rate shrinks, down to nothing.
    const double heartWidth = std::min(m_heart->idealWidth(), std::max(0.0, contentWidth - cadenceWidth - 12));
    m_cadence->setGeometry(QRectF(left, y, cadenceWidth, readoutHeight).toAlignedRect());
    m_heart->setGeometry(QRectF(left + contentWidth - heartWidth, y, heartWidth, readoutHeight).toAlignedRect());
    y += readoutHeight + m.chartGap;

    const QRect chartRect = QRectF(left, y, contentWidth, m.chartBlock()).toAlignedRect();
    m_chart->setGeometry(chartRect);
    m_notice->setGeometry(chartRect);
    y += m.chartBlock();

    if (m_model.inlineControls) {
        y += m.gap;
        m_controls->setGeometry(QRectF(left, y, contentWidth, kControlsHeight).toAlignedRect());
        y += kControlsHeight + m.gap;
        m_footnote->setGeometry(QRectF(left, y, contentWidth, kFootnoteHeight).toAlignedRect());
    }

    // The compact capsule: its inner edge on the content's padding.
    const double capsuleHeight = kControlsHeight + 2 * kCapsulePad;
    const double capsuleLeft = m.side - kCapsulePad;
    // With a height of 300 and a bottom margin of 16, the capsule ends at 290 and starts at 248;
    // the controls inside run from 254 to 284, 16 above the window's edge.
    const double capsuleBottom = m_model.height - (m.bottom - kCapsulePad);
    const QRectF capsule(capsuleLeft, capsuleBottom - capsuleHeight, contentWidth + 2 * kCapsulePad, capsuleHeight);
    // Grows the capsule by the same 14, 7 and 21 that ControlsCapsule takes off when painting; the
    // two have to change together.
    m_overlay->setGeometry(capsule.adjusted(-kShadowRoom, -kShadowRoom / 2, kShadowRoom, kShadowRoom * 1.5)
                               .toAlignedRect());
    // Counted from the capsule widget's corner, not the window's: shadow room and pad put the
    // controls back on the content's left edge.
    m_overlayControls->setGeometry(
        QRectF(kShadowRoom + kCapsulePad, kShadowRoom / 2 + kCapsulePad, contentWidth, kControlsHeight)
            .toAlignedRect());
    m_overlay->raise();
}

void RideWindowView::setConfirming(bool confirming)
{
    // Several signals ask for false without knowing whether a confirmation is open; with none open
    // they end here without a render.
    if (confirming == m_confirming)
        return;
    m_confirming = confirming;
    m_escape->setEnabled(confirming);
    render();
}

void RideWindowView::resizeEvent(QResizeEvent*)
{
    // The models depend on the width, so a new one needs a render; a new height alone, such as
    // render itself sets, only needs placing. m_width is updated first because render reads it.
    if (double(width()) != m_width) {
        m_width = width();
        render();
    } else {
        place();
    }
}

void RideWindowView::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    render();
    QWidget::enterEvent(event);
}

void RideWindowView::leaveEvent(QEvent* event)
{
    m_hovering = false;
    render();
    QWidget::leaveEvent(event);
}

void RideWindowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Look::color(Theme::Color::background));
}

} // namespace veltrano
