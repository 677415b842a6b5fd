#include "shell/RootView.h"

#include "base/Text.h"
#include "platform/Motion.h"
#include "screens/ScreenTransition.h"
#include "shell/Fonts.h"
#include "shell/HeadingLabel.h"
#include "shell/Look.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace veltrano {

using RootRoute::Placement;
using RootRoute::View;

// Paints the change from one screen to the next from two grabs: the outgoing
// screen fades out, the incoming one rises from 6 points below its place,
// scaled to 0.985 and transparent, to rest and opaque. The live screen lies
// underneath and takes the pointer all along.
//
// The grabs are as large as the window and are drawn on every frame: never
// with smooth rescaling, and without any rescaling once the growth left moves
// no point by half a device pixel.
class RootView::Transition final : public QWidget {
public:
    explicit Transition(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        hide();
    }

    void start(QPixmap from, QPixmap to)
    {
        m_from = std::move(from);
        m_to = std::move(to);
        m_progress = 0;
        m_painted.reset();
        show();
        raise();
        update();
    }
    // The incoming screen again, as laid out at the size of the moment.
    void setIncoming(QPixmap to)
    {
        m_to = std::move(to);
        update();
    }
    QSize incomingPixels() const { return m_to.size(); }
    void setProgress(double progress)
    {
        m_progress = progress;
        update();
    }
    void end()
    {
        hide();
        m_from = {};
        m_to = {};
        m_painted.reset();
    }
    // Where along the spring the frame last painted stood; none before the first.
    std::optional<double> painted() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Look::color(Theme::Color::background));
        const ScreenTransition::Frame frame = ScreenTransition::frameAt(m_progress);
        p.setOpacity(frame.outgoingOpacity);
        p.drawPixmap(0, 0, m_from);
        p.setOpacity(frame.incomingOpacity);
        const QPointF centre = QRectF(rect()).center();
        const double ratio = devicePixelRatioF();
        // The rise, on whole device pixels.
        p.translate(0, std::round(frame.offset * ratio) / ratio);
        if (std::abs(1 - frame.scale) * std::max(width(), height()) / 2 * ratio >= 0.5) {
            p.translate(centre);
            p.scale(frame.scale, frame.scale);
            p.translate(-centre);
        }
        p.drawPixmap(0, 0, m_to);
        m_painted = m_progress;
    }

private:
    QPixmap m_from;
    QPixmap m_to;
    double m_progress = 0;
    std::optional<double> m_painted;
};

namespace {

// A container that lets the window background show through.
QWidget* bareContainer(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(false);
    return w;
}

} // namespace

RootView::RootView(ScreenFactories factories, Motion& motion, QWidget* parent)
    : QWidget(parent)
    , m_factories(std::move(factories))
    , m_motion(motion)
    , m_stage(bareContainer(this))
    , m_transition(new Transition(this))
    , m_title(new HeadingLabel(text("Ride summary"), this))
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Look::color(Theme::Color::primaryText));
    palette.setColor(QPalette::Text, Look::color(Theme::Color::primaryText));
    palette.setColor(QPalette::Highlight, Look::color(Theme::Color::accent));
    palette.setColor(QPalette::Link, Look::color(Theme::Color::accent));
    setPalette(palette);

    m_title->setFont(Fonts::text(13, QFont::DemiBold));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAccessibleName(m_title->text());
    m_title->hide();

    enter(facts());
}

RootView::~RootView() = default;

double RootView::transitionSeconds(const QSize& size, double devicePixelRatio)
{
    return ScreenTransition::settledAfter(Theme::spring, size.width(), size.height(), devicePixelRatio);
}

bool RootView::transitioning() const { return m_transition->isVisible(); }

bool RootView::screenInSight() const
{
    if (!transitioning())
        return true;
    const std::optional<double> painted = m_transition->painted();
    return painted && ScreenTransition::inSight(*painted);
}

const QWidget* RootView::transitionView() const { return m_transition; }

std::optional<double> RootView::transitionProgress() const
{
    return transitioning() ? m_transition->painted() : std::nullopt;
}

RouteFacts RootView::facts() const { return joined() ? m_link.facts() : RouteFacts{}; }

void RootView::refresh()
{
    const RouteFacts f = facts();
    // The window learns of a new place before its screen comes in, so that
    // the screen is laid out and measured at the width the window takes for
    // the place: the first height the window is asked for is the one the
    // screen rests at.
    reportPlace(f.place);
    if (RootRoute::screenID(f) != m_screenID)
        enter(f);
    // The blocked view keeps its identity from one place to the next, not its part of the window.
    m_place = f.place;
    const auto title = RootRoute::summaryTitle(f.place, RootRoute::safeTop);
    m_title->setVisible(title.has_value());
    if (title) {
        m_title->setText(title->text);
        m_title->setAccessibleName(title->text);
        m_title->setContentsMargins(int(title->leadingPadding), 0, 0, 0);
        m_title->setFixedHeight(int(title->height));
        m_title->raise();
    }
    layoutChildren();
    report();
}

QWidget* RootView::build(View view)
{
    QWidget* screen = nullptr;
    if (view != View::progress && joined())
        screen = m_link.build(view);
    return screen ? screen : m_factories.loading(nullptr);
}

void RootView::enter(const RouteFacts& f)
{
    // The outgoing screen as it looks now, when there is one to see go: during
    // a transition, its frame of the moment.
    QPixmap from;
    const bool animate = m_container && isVisible() && !m_motion.reduceMotion() && width() > 0 && height() > 0;
    if (animate)
        from = transitioning() ? m_transition->grab() : stagePicture();

    m_screenID = RootRoute::screenID(f);
    m_route = RootRoute::route(f);
    m_place = f.place;
    // A screen that comes in showing a passing state (Today before its plan
    // arrives) leaves the window at the height it has until it comes to rest.
    if (m_reportedHeight && std::isfinite(*m_reportedHeight))
        m_keptHeight = m_reportedHeight;
    else if (isVisible() && height() > 0)
        m_keptHeight = height();
    else
        m_keptHeight.reset();
    m_entering = true;
    if (m_container) {
        // Deleted from the event loop: the change may come from inside the
        // outgoing screen (a button's click).
        m_container->hide();
        m_container->deleteLater();
    }
    m_scroll = nullptr;

    QWidget* screen = build(m_route.view);
    QWidget* container = nullptr;
    switch (m_route.placement) {
    case Placement::scrolled: {
        QScrollArea* scroll = Look::verticalScrollArea();
        scroll->setAutoFillBackground(false);
        // Full width, aligned to the top: the page grows to the viewport and
        // the screen sits at its top.
        QWidget* page = bareContainer(nullptr);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(screen);
        column->addStretch();
        scroll->setWidget(page);
        m_scroll = scroll;
        container = scroll;
        break;
    }
    case Placement::centred: {
        container = bareContainer(nullptr);
        auto* grid = new QGridLayout(container);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(screen, 0, 0, Qt::AlignCenter);
        break;
    }
    case Placement::ownHeight: {
        container = bareContainer(nullptr);
        auto* column = new QVBoxLayout(container);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(screen);
        column->addStretch();
        screen->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        break;
    }
    case Placement::filled:
    case Placement::unwrapped:
    case Placement::underTitleBar: {
        container = bareContainer(nullptr);
        auto* column = new QVBoxLayout(container);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(screen);
        break;
    }
    }
    m_container = container;
    m_screen = screen;
    container->setParent(m_stage);
    screen->installEventFilter(this);
    layoutChildren();
    container->show();
    // Measured now: the height told with the place is the new screen's, not
    // the one the outgoing screen left.
    measureScreen();
    // Keys go to the new screen (its Return and Escape act only while the focus
    // is inside it), unless it already put the focus on one of its fields. The
    // screen shows from the event loop, so this waits until it has.
    QTimer::singleShot(0, screen, [screen] {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || (focused != screen && !screen->isAncestorOf(focused)))
            screen->setFocus(Qt::OtherFocusReason);
    });

    if (animate) {
        // Laid out now, the new screen is in the picture.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPixmap to = stagePicture();
        m_transition->start(std::move(from), std::move(to));
        m_title->raise();
        QPointer<Transition> transition(m_transition);
        // Played along the spring only until its frames look as at rest.
        const double seconds = transitionSeconds(m_transition->size(), m_transition->devicePixelRatioF());
        m_motion.run(
            m_transition, seconds, QEasingCurve(QEasingCurve::Linear),
            [transition, seconds](double share) {
                if (transition)
                    transition->setProgress(Theme::spring.position(share * seconds));
            },
            [transition, self = QPointer<RootView>(this)] {
                if (transition)
                    transition->end();
                // Also tells whether the window still goes to the width the
                // screen was laid out at.
                if (self)
                    self->scheduleMeasure();
            });
    } else {
        m_transition->end();
    }
    scheduleMeasure();
    emit screenEntered(m_screenID);
}

QPixmap RootView::stagePicture() const
{
    // The screens alone, without a background of their own: the transition
    // draws them on the window surface as the live stage stands on it.
    QPixmap picture(stagePixels());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(Qt::transparent);
    m_stage->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

QSize RootView::stagePixels() const { return m_stage->size() * devicePixelRatioF(); }

bool RootView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_screen) {
        switch (event->type()) {
        case QEvent::LayoutRequest:
            // What the screen shows changed (Today's plan arrived): a
            // transition draws it as it now is from its next frame on.
            m_incomingChanged = transitioning();
            scheduleMeasure();
            break;
        case QEvent::Resize:
        case QEvent::Show:
            scheduleMeasure();
            break;
        case QEvent::DynamicPropertyChange:
            // The window learns at once that the screen came to rest, or
            // began a passing state: in the same turn of the event loop as
            // the change of place that may have brought it.
            if (static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == passingProperty) {
                measure();
                // Drawn again once laid out, during a transition.
                m_incomingChanged = transitioning();
                if (m_incomingChanged)
                    scheduleMeasure();
            }
            break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RootView::scheduleMeasure()
{
    if (m_measurePending)
        return;
    m_measurePending = true;
    QTimer::singleShot(0, this, [this] {
        m_measurePending = false;
        measure();
        // Laid out by now: the screen's new content is in the picture.
        if (std::exchange(m_incomingChanged, false) && transitioning())
            m_transition->setIncoming(stagePicture());
    });
}

void RootView::measure()
{
    m_entering = false;
    // A window the window manager now holds at a size of its own keeps its
    // width: the screen takes it.
    if (m_comingWidth && !(m_link.windowContentWidth && m_link.windowContentWidth())) {
        m_comingWidth.reset();
        layoutChildren();
    }
    measureScreen();
    report();
}

void RootView::measureScreen()
{
    if (!m_screen)
        return;
    const bool scrolled = m_route.placement == Placement::scrolled;
    const bool ride = m_route.placement == Placement::ownHeight && m_route.view == View::rideWindow;
    if (!scrolled && !ride)
        return;
    // A scrolled screen is measured at the width it has once the window fits
    // it: the area's whole width, without the scroll bar that shows only
    // while the window is lower than the screen's content. The area has the
    // width the window is on its way to already.
    const int width = scrolled && m_scroll ? m_scroll->width() : m_container ? m_container->width() : 0;
    int wanted = m_screen->hasHeightForWidth() && width > 0 ? m_screen->heightForWidth(width)
                                                             : m_screen->sizeHint().height();
    // The height the screen has at rest, not the one a spring inside it passes.
    for (const QWidget* part : m_screen->findChildren<QWidget*>()) {
        const QVariant resting = part->property(restingHeightProperty);
        if (resting.isValid() && part->isVisibleTo(m_screen))
            wanted += resting.toInt() - part->minimumHeight();
    }
    const double height = std::max({wanted, m_screen->minimumHeight(), m_screen->minimumSizeHint().height(), 0});
    if (scrolled)
        m_scrollContentHeight = height;
    else
        m_rideHeight = height;
}

void RootView::report()
{
    if (!joined())
        return;
    const RouteFacts f = facts();
    reportPlace(f.place);
    const bool passing = screenPassing();
    if (passing && !m_keptHeight)
        m_keptHeight = m_reportedHeight;
    else if (!passing && !m_entering)
        m_keptHeight.reset();
    const auto height = RootRoute::toldHeight(
        RootRoute::fittedHeight(f, m_scrollContentHeight, m_rideHeight, contentTop()), passing, m_keptHeight);
    if (!m_reportedOnce || height != m_reportedHeight) {
        m_reportedHeight = height;
        if (height)
            m_link.fitWindow(*height);
    }
    m_reportedOnce = true;
}

bool RootView::screenPassing() const
{
    return m_screen && m_screen->property(passingProperty).toBool();
}

void RootView::reportPlace(Place place)
{
    if (!joined() || m_reportedPlace == place)
        return;
    m_reportedPlace = place;
    m_link.placeWindow(place);
    // The new place is told its height too, even one the last place had.
    m_reportedOnce = false;
    // The width the window asks the window manager for is known at once;
    // the window takes it once the window manager answers.
    const std::optional<double> coming = m_link.windowContentWidth();
    m_comingWidth = coming && *coming != width() ? coming : std::nullopt;
}

double RootView::contentTop() const
{
    // The desktop's title bar is not ours to draw into: the summary's title
    // takes a row of its own above the screen.
    return m_title->isVisibleTo(this) ? std::max(RootRoute::safeTop, double(m_title->height())) : RootRoute::safeTop;
}

void RootView::layoutChildren()
{
    // The stage and the transition cover all of the window, whatever size the
    // window manager gave it; the screen takes its place's part of it.
    const QRect content = rect().adjusted(0, int(contentTop()), 0, 0);
    m_stage->setGeometry(content);
    m_transition->setGeometry(content);
    if (m_container)
        m_container->setGeometry(RootRoute::screenArea(m_place, QSizeF(content.size()), m_comingWidth).toRect());
    m_title->setGeometry(0, 0, width(), m_title->height());
    // The window takes the new screen's size while the transition plays: each
    // frame draws the incoming screen as laid out at the size of that frame.
    if (transitioning() && m_transition->incomingPixels() != stagePixels())
        m_transition->setIncoming(stagePicture());
}

void RootView::paintEvent(QPaintEvent*)
{
    // The window surface every screen stands on: opaque.
    QPainter(this).fillRect(rect(), Look::color(Theme::Color::background));
}

void RootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window took a width, the one asked for or another (the window
    // manager's, the rider's): from now on the screens follow its own.
    if (event->size().width() != event->oldSize().width())
        m_comingWidth.reset();
    layoutChildren();
    scheduleMeasure();
}

} // namespace veltrano
