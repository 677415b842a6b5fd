/*
 * Switches between the full strip and the mini strip, and paints the shadow and glass behind them.
 * Every change of the source or of the end confirmation leads to refresh, which takes one frame,
 * hands it to the layout in use, starts or stops the hover fade and places the content. The
 * outline from shape drives both the painted background and the shape given to the panel. The
 * hover animation feeds setProgress, which keeps the value for later reversals and passes it to
 * the right side.
 */
#include "screens/strip/StripView.h"

#include "model/StripController.h"
#include "model/StripPanel.h"
#include "screens/ride/IntervalBlock.h"
#include "screens/ride/StripBlocks.h"
#include "screens/strip/MiniStrip.h"
#include "screens/strip/StripPaint.h"
#include "screens/strip/StripRight.h"
#include "screens/strip/StripSource.h"
#include "shell/Look.h"
#include "shell/ViewMotion.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWindow>

namespace veltrano {

namespace {

constexpr int kPadding = 24;
constexpr int kSpacing = 22;
constexpr int kPowerWidth = 150;
constexpr int kCadenceWidth = 108;
constexpr int kHeartWidth = 118;

} // namespace

// Delegates with the shared motion that viewMotion returns.
StripView::StripView(StripSource& source, StripPanel* panel, QWidget* parent)
    : StripView(source, viewMotion(), panel, parent)
{
}

StripView::StripView(StripSource& source, Motion& motion, StripPanel* panel, QWidget* parent)
    : QWidget(parent)
    , m_source(source)
    , m_panel(panel)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);

    m_full = new QWidget(this);
    auto* row = new QHBoxLayout(m_full);
    row->setContentsMargins(kPadding, 0, kPadding, 0);
    row->setSpacing(kSpacing);
    m_power = new StripPowerBlockView(motion, m_full);
    m_power->setFixedWidth(kPowerWidth);
    m_cadence = new MetricBlockView(motion, m_full);
    m_cadence->setFixedWidth(kCadenceWidth);
    m_heart = new HeartBlockView(motion, m_full);
    m_heart->setFixedWidth(kHeartWidth);
    // The middle takes the rest: the interval block, or the control notice in its place.
    m_middle = new QWidget(m_full);
    // The stacked layout shows one of the two at a time; refresh picks which.
    auto* middle = new QStackedLayout(m_middle);
    m_interval = new IntervalBlockView(m_middle);
    m_notice = new ControlNoticeView(m_middle);
    middle->addWidget(m_interval);
    middle->addWidget(m_notice);
    connect(m_notice, &ControlNoticeView::retry, &source, &StripSource::retryControl);
    connect(m_notice, &ControlNoticeView::rideWithoutErg, &source, &StripSource::rideWithoutErg);
    for (QWidget* block : std::initializer_list<QWidget*>{m_power, m_cadence, m_heart})
        row->addWidget(block, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_middle, 1);
    // Both the right side and the mini strip get a copy of this callback, so the confirmation has
    // a single owner and survives a change between the two layouts.
    const auto setConfirming = [this](bool on) { setConfirmingEnd(on); };
    m_right = new StripRight(source, setConfirming, m_full);
    row->addWidget(m_right, 0);

    m_mini = new MiniStrip(source, motion, setConfirming, this);
    m_mini->hide();

    m_hover = new QVariantAnimation(this);
    // Qt counts in milliseconds: 0.18 s becomes 180.
    m_hover->setDuration(int(hoverSeconds * 1000));
    m_hover->setEasingCurve(Look::easing(Theme::easeOut));
    connect(m_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setProgress(v.toDouble()); });

    connect(&source, &StripSource::changed, this, &StripView::refresh);
    connect(&source, &StripSource::viewChanged, this, [this] { setConfirmingEnd(false); });
    if (m_panel) {
        // The margin comes or goes with the compositor.
        connect(m_panel, &StripPanel::translucentChanged, this, [this] {
            // The repaint is asked for outright, because layoutContent requests one only when the
            // outline differs, and the surface can change without that.
            layoutContent();
            update();
        });
    }
    // Runs once all children exist, since it reaches into each of them.
    refresh();
}

void StripView::setConfirmingEnd(bool confirming)
{
    // An unchanged value stops here, so a view change without an open confirmation causes no extra
    // render.
    if (m_confirming == confirming)
        return;
    m_confirming = confirming;
    refresh();
}

void StripView::refresh()
{
    StripFrame next = m_source.frame();
    // A new second's strip state rolls the changed figures.
    const bool animate = m_frame && !(next.state == m_frame->state) && !m_source.reduceMotion();
    m_frame = std::move(next);
    const StripFrame& f = *m_frame;
    const bool compact = f.placement.compact;
    m_full->setVisible(!compact);
    m_mini->setVisible(compact);
    // Only the layout in use is fed. The hidden one keeps its old content until the refresh that
    // shows it, which also hands it the current frame.
    if (compact) {
        m_mini->setFrame(f, m_confirming, animate);
    } else {
        // Without a ride the blocks keep their last models, while the right side is still updated.
        if (f.ride) {
            m_power->setModel(f.ride->stripPower(), animate);
            m_cadence->setModel(f.ride->cadenceBlock(), animate);
            m_heart->setModel(f.ride->heartBlock(), animate);
            auto* middle = static_cast<QStackedLayout*>(m_middle->layout());
            if (f.showsControlNotice()) {
                m_notice->setModel(f.ride->notice());
                middle->setCurrentWidget(m_notice);
            } else {
                m_interval->setModel(f.ride->intervalBlock());
                middle->setCurrentWidget(m_interval);
            }
        }
        m_right->setFrame(f, m_confirming);
    }
    hoverTo(f.showsControls(m_confirming));
    layoutContent();
}

void StripView::hoverTo(bool showing)
{
    // The optional is empty before the first call and equals neither true nor false, so that call
    // gets through.
    if (m_controlsShown == showing)
        return;
    const bool first = !m_controlsShown;
    m_controlsShown = showing;
    m_hover->stop();
    const double target = showing ? 1 : 0;
    // The first state is set without a fade, so a new strip doesn't open with a transition.
    if (first || m_source.reduceMotion()) {
        setProgress(target);
        return;
    }
    // Starts from the current value, so a pointer that leaves at 0.4 fades from 0.4 to 0 without a
    // jump, though still over the full duration.
    m_hover->setStartValue(m_progress);
    m_hover->setEndValue(target);
    m_hover->start();
}

void StripView::setProgress(double progress)
{
    m_progress = progress;
    m_right->setProgress(progress);
}

void StripView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

int StripView::margin() const
{
    return m_panel ? m_panel->margin() : int(PanelSurface::shadowMargin);
}

void StripView::layoutContent()
{
    const int margin = this->margin();
    // With a margin of 18, a view 124 high leaves 124 - 36 = 88 for the strip.
    const QRect inner = rect().adjusted(margin, margin, -margin, -margin);
    m_full->setGeometry(inner);
    m_mini->setGeometry(inner);
    // The blocks repaint what changes in them; the glass behind them only
    // when its outline does.
    const QPainterPath outline = shape();
    if (outline != m_outline) {
        m_outline = outline;
        update();
    }
    // mapTo needs the panel to be an ancestor. During construction in installStripView the view
    // isn't in the panel yet, so the shape is handed over by a later layout.
    if (m_panel && m_panel->isAncestorOf(this))
        m_panel->setShape(outline.translated(mapTo(m_panel, QPoint(0, 0))));
}

QPainterPath StripView::shape() const
{
    // The mini strip gives its outline in its own coordinates; adding its position brings it into
    // this view's.
    if (m_frame && m_frame->placement.compact)
        return m_mini->shape().translated(m_mini->pos());
    // Laid out once per size: every paint of the glass asks for it.
    const int margin = this->margin();
    const QRect inner = rect().adjusted(margin, margin, -margin, -margin);
    // The radius is constant, so the inner rectangle alone decides whether the cached path still
    // holds.
    if (m_fullShape.first != inner)
        m_fullShape = {inner, Look::continuousRect(QRectF(inner), radius)};
    return m_fullShape.second;
}

void StripView::paintEvent(QPaintEvent* event)
{
    ++m_paints;
    QPainter painter(this);
    // A view without a panel is painted as if translucent.
    const PanelSurface surface = PanelSurface::of(!m_panel || m_panel->translucent());
    // Composed at the ratio of what is painted on, so that it lands pixel for pixel.
    const QImage& background = m_background.image(shape(), size(), Look::paintRatio(painter), surface);
    // One rectangle of the dirty region at a time: through a clip of several
    // rectangles Qt blends the image span by span on its thread pool, where a
    // single rectangle is a plain copy.
    for (const QRect& dirty : event->region()) {
        painter.setClipRect(dirty);
        painter.drawImage(QPointF(0, 0), background);
    }
}

void installStripView(StripController& strip, Bluetooth& bluetooth, const Clock& clock)
{
    // The lambda keeps references, so the controller, the Bluetooth manager and the clock must
    // live as long as it can be called. A panel without a session gets no content.
    strip.makeContent = [&strip, &bluetooth, &clock](StripPanel& panel) -> QWidget* {
        if (!panel.session())
            return nullptr;
        auto* view = new QWidget;
        view->setAttribute(Qt::WA_TranslucentBackground);
        // Parented to the container, as the strip view is, so the source goes when the panel's
        // content is deleted.
        auto* source = new LiveStripSource(*panel.session(), strip, bluetooth, clock, panel.onEnd(), view);
        auto* layout = new QHBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new StripView(*source, &panel, view));
        return view;
    };
}

} // namespace veltrano
