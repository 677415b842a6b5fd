/*
 * Paints the interval block and the control notice from models that are handed in whole; a model
 * equal to the present one causes no work. The interval block has no children: its paint goes down
 * through header, chart and footer, and footer() measures the texts so that the footer's layout
 * can share out the width. The notice paints its symbol and message but uses real buttons, and
 * messageRect() is the one source of geometry for both, so paint and place() agree.
 */
#include "screens/ride/IntervalBlock.h"

#include "screens/charts/RideChartView.h"
#include "screens/ride/RidePaint.h"
#include "shell/CapsuleButton.h"
#include "shell/Look.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace veltrano {

namespace {

// The rows and the two gaps have to add up to idealHeight in the header, 20 + 3 + 30 + 3 + 14 =
// 70; sizeHint() does not follow a change made here.
constexpr double kHeader = 20;
constexpr double kChart = 30;
constexpr double kFooter = 14;
constexpr double kSpacing = 3;
constexpr double kTagPadding = 18; // 9 either side of the tag's text

constexpr double kSymbolSize = 20;
constexpr double kSymbolGap = 12;
constexpr double kButtonsGap = 6;

} // namespace

IntervalBlockView::IntervalBlockView(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize IntervalBlockView::sizeHint() const
{
    return QSize(320, int(idealHeight));
}

void IntervalBlockView::setModel(const IntervalBlockModel& model)
{
    if (model == m_model)
        return;
    m_model = model;
    if (accessibleName() != m_model.spoken)
        setAccessibleName(m_model.spoken);
    // A tooltip reads text that looks like markup as rich text, so the hint is escaped to show a
    // "<" as a plain character. Any other hint, or none, clears the tooltip.
    setToolTip(m_model.hintIsTrainer && m_model.hint ? m_model.hint->text.toHtmlEscaped() : QString());
    update();
}

void IntervalBlockView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width();

    // Header: title, then the time left at the right end, on one baseline.
    const QFont header = RidePaint::font(14, QFont::DemiBold);
    const QFontMetricsF metrics(header);
    // Centres the capitals in the row: with capitals 10 high the baseline is at (20 + 10) / 2 =
    // 15, which leaves 5 above them and 5 below.
    const double baseline = (kHeader + metrics.capHeight()) / 2;
    double timeWidth = 0;
    if (m_model.timeLeft) {
        timeWidth = RidePaint::width(header, *m_model.timeLeft, true);
        RidePaint::text(painter, w - timeWidth, baseline, header, *m_model.timeLeft,
                        RidePaint::color(m_model.timeColor), true);
    }
    // The time is measured first and never cut; the title gets what is left. At a width of 320
    // with a time 40 wide, the title has 320 - 40 - 8 = 272 and is elided beyond that. The maximum
    // keeps the rectangle from going negative in a very narrow block.
    RidePaint::elided(painter, QRectF(0, 0, std::max(0.0, w - timeWidth - 8), kHeader), header, m_model.title,
                      RidePaint::color(m_model.titleColor), Qt::AlignLeft, true);

    const double chartTop = kHeader + kSpacing;
    paintRideChart(painter, QRectF(0, chartTop, w, kChart), m_model.chart);

    // Footer: elapsed, the intensity tag, then the hint line at the right.
    const double top = chartTop + kChart + kSpacing;
    const IntervalFooter::Layout footer = this->footer();
    const QFont foot = footFont();
    const double footBaseline = top + (kFooter + QFontMetricsF(foot).capHeight()) / 2;
    const double clock = RidePaint::symbolWidth(QStringLiteral("clock"), 11);
    RidePaint::symbol(painter, QRectF(0, top, clock, kFooter), QStringLiteral("clock"), 11,
                      RidePaint::color(Theme::Color::tertiaryText));
    const QColor secondary = RidePaint::color(Theme::Color::secondaryText);
    // The layout may grant the elapsed time less than it asked for. Only then is it elided; at
    // full width it is drawn directly, on the baseline computed above.
    if (footer.elapsedWidth >= RidePaint::width(foot, m_model.elapsed, true))
        RidePaint::text(painter, footer.elapsedLeft, footBaseline, foot, m_model.elapsed, secondary, true);
    else
        RidePaint::elided(painter, QRectF(footer.elapsedLeft, top, footer.elapsedWidth, kFooter), foot,
                          m_model.elapsed, secondary);
    // Both conditions count: the layout can leave the tag without a place although the model has
    // one, and then it is not drawn.
    if (m_model.intensityTag && footer.tagLeft) {
        const QFont tag = tagFont();
        // The width has to be the one footer() reported for the tag, padding included, or the
        // capsule would run into the items placed beside it.
        const QRectF rect(*footer.tagLeft, top - 3, RidePaint::width(tag, *m_model.intensityTag) + kTagPadding,
                          kFooter + 6);
        const QColor cyan = RidePaint::color(Theme::Color::cyan);
        painter.fillPath(Look::capsule(rect), Look::faded(cyan, 0.18));
        RidePaint::elided(painter, rect, tag, *m_model.intensityTag, cyan, Qt::AlignHCenter);
    }
    if (m_model.hint) {
        RidePaint::elided(painter, QRectF(footer.hintLeft, top, footer.hintWidth, kFooter), hintFont(),
                          m_model.hint->text, RidePaint::color(m_model.hint->color), Qt::AlignRight,
                          !m_model.hintIsTrainer);
    }
}

QFont IntervalBlockView::footFont()
{
    return RidePaint::font(11, QFont::Medium);
}

QFont IntervalBlockView::tagFont()
{
    return RidePaint::font(11, QFont::DemiBold);
}

QFont IntervalBlockView::hintFont() const
{
    // The weight depends on where the hint comes from, so both measuring and painting have to take
    // the font from here.
    return RidePaint::font(11, m_model.hintIsTrainer ? QFont::Normal : QFont::Medium);
}

IntervalFooter::Layout IntervalBlockView::footer() const
{
    // Each text is measured with the font and the flag that paintEvent() uses for it; a change to
    // one needs the same change in the other. The widths of an absent tag or hint keep their
    // defaults.
    IntervalFooter::Widths widths;
    widths.clock = RidePaint::symbolWidth(QStringLiteral("clock"), 11);
    widths.elapsed = RidePaint::width(footFont(), m_model.elapsed, true);
    if (m_model.intensityTag)
        widths.tag = RidePaint::width(tagFont(), *m_model.intensityTag) + kTagPadding;
    if (m_model.hint) {
        widths.hint = RidePaint::width(hintFont(), m_model.hint->text, !m_model.hintIsTrainer);
        widths.hintHolds = !m_model.hintIsTrainer;
    }
    return IntervalFooter::layout(width(), widths);
}

ControlNoticeView::ControlNoticeView(QWidget* parent)
    : QWidget(parent)
{
    auto* retry = new CapsuleButton(QString(), CapsuleButton::Kind::primary, CapsuleButton::Size::small, this);
    auto* withoutErg = new CapsuleButton(QString(), CapsuleButton::Kind::secondary, CapsuleButton::Size::small, this);
    // Tab reaches the buttons, but a click on one does not move the keyboard focus to it.
    retry->setFocusPolicy(Qt::TabFocus);
    withoutErg->setFocusPolicy(Qt::TabFocus);
    m_retry = retry;
    m_withoutErg = withoutErg;
    connect(m_retry, &QAbstractButton::clicked, this, &ControlNoticeView::retry);
    connect(m_withoutErg, &QAbstractButton::clicked, this, &ControlNoticeView::rideWithoutErg);
}

void ControlNoticeView::setModel(const ControlNoticeModel& model)
{
    if (model == m_model)
        return;
    m_model = model;
    setAccessibleName(m_model.message);
    m_retry->setText(m_model.retry);
    m_retry->setAccessibleName(m_model.retry);
    m_withoutErg->setText(m_model.rideWithoutErg);
    m_withoutErg->setAccessibleName(m_model.rideWithoutErg);
    // The new labels change the buttons' size hints, and no resize of this widget need follow, so
    // the buttons are placed here too.
    place();
    update();
}

QRectF ControlNoticeView::messageRect() const
{
    const double left = RidePaint::symbolWidth(QStringLiteral("exclamationmark.triangle.fill"), kSymbolSize) + kSymbolGap;
    const QFontMetricsF metrics(RidePaint::font(12, QFont::Medium));
    // Room for two lines is kept even when the message needs one, so the buttons' height in the
    // block does not depend on the text.
    const double lines = 2 * metrics.lineSpacing();
    const double total = lines + kButtonsGap + m_retry->sizeHint().height();
    // Message and buttons are centred as one stack. With lines of 15 and a button 22 high the
    // stack is 30 + 6 + 22 = 58, so in a block 70 high the message starts at (70 - 58) / 2 = 6.
    return QRectF(left, (height() - total) / 2, std::max(0.0, width() - left), lines);
}

void ControlNoticeView::place()
{
    const QRectF message = messageRect();
    const QSize retry = m_retry->sizeHint();
    const QSize without = m_withoutErg->sizeHint();
    const int top = int(std::lround(message.bottom() + kButtonsGap));
    m_retry->setGeometry(int(message.left()), top, retry.width(), retry.height());
    // The second button starts 8 after the first one's actual width, so a longer retry label
    // pushes it to the right.
    m_withoutErg->setGeometry(int(message.left()) + retry.width() + 8, top, without.width(), without.height());
}

void ControlNoticeView::resizeEvent(QResizeEvent*)
{
    place();
}

void ControlNoticeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString symbol = QStringLiteral("exclamationmark.triangle.fill");
    const QRectF message = messageRect();
    RidePaint::symbol(painter, QRectF(0, 0, message.left() - kSymbolGap, height()), symbol, kSymbolSize,
                      RidePaint::color(Theme::Color::yellow));
    // Plain text on at most two lines; a longer trainer name is cut at the end.
    const QFont font = RidePaint::font(12, QFont::Medium);
    const QFontMetricsF metrics(font);
    QString shown = m_model.message;
    // Measures the height the wrapped message would need; the half pixel allowed in the test below
    // keeps rounding from cutting a message that fits.
    const QRectF bound = metrics.boundingRect(message, Qt::TextWordWrap, shown);
    if (bound.height() > message.height() + 0.5)
        shown = metrics.elidedText(shown, Qt::ElideRight, message.width() * 2 - metrics.averageCharWidth() * 4);
    painter.setFont(font);
    painter.setPen(RidePaint::color(Theme::Color::primaryText));
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    // A single word wider than the line is broken inside instead of running out of the rectangle.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(message, shown, option);
}

} // namespace veltrano
