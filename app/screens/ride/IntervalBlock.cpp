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

constexpr double kHeader = 20;
constexpr double kChart = 30;
constexpr double kFooter = 14;
constexpr double kSpacing = 3;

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
    const double baseline = (kHeader + metrics.capHeight()) / 2;
    double timeWidth = 0;
    if (m_model.timeLeft) {
        timeWidth = RidePaint::width(header, *m_model.timeLeft, true);
        RidePaint::text(painter, w - timeWidth, baseline, header, *m_model.timeLeft,
                        RidePaint::color(m_model.timeColor), true);
    }
    RidePaint::elided(painter, QRectF(0, 0, std::max(0.0, w - timeWidth - 8), kHeader), header, m_model.title,
                      RidePaint::color(m_model.titleColor));

    const double chartTop = kHeader + kSpacing;
    paintRideChart(painter, QRectF(0, chartTop, w, kChart), m_model.chart);

    // Footer: elapsed, the intensity tag, then the hint line at the right.
    const double top = chartTop + kChart + kSpacing;
    const QFont foot = RidePaint::font(11, QFont::Medium);
    const double footBaseline = top + (kFooter + QFontMetricsF(foot).capHeight()) / 2;
    const double clock = RidePaint::symbolWidth(QStringLiteral("clock"), 11);
    RidePaint::symbol(painter, QRectF(0, top, clock, kFooter), QStringLiteral("clock"), 11,
                      RidePaint::color(Theme::Color::tertiaryText));
    double x = RidePaint::text(painter, clock + 4, footBaseline, foot, m_model.elapsed,
                               RidePaint::color(Theme::Color::secondaryText), true);
    if (m_model.intensityTag) {
        const QFont tag = RidePaint::font(11, QFont::DemiBold);
        const double tagWidth = RidePaint::width(tag, *m_model.intensityTag) + 18;
        const QRectF rect(x + 8, top - 3, tagWidth, kFooter + 6);
        const QColor cyan = RidePaint::color(Theme::Color::cyan);
        painter.fillPath(Look::capsule(rect), Look::faded(cyan, 0.18));
        RidePaint::elided(painter, rect, tag, *m_model.intensityTag, cyan, Qt::AlignHCenter);
        x = rect.right();
    }
    if (m_model.hint) {
        const QFont hint = RidePaint::font(11, m_model.hintIsTrainer ? QFont::Normal : QFont::Medium);
        const double left = x + 8;
        RidePaint::elided(painter, QRectF(left, top, std::max(0.0, w - left), kFooter), hint, m_model.hint->text,
                          RidePaint::color(m_model.hint->color), Qt::AlignRight);
    }
}

ControlNoticeView::ControlNoticeView(QWidget* parent)
    : QWidget(parent)
{
    auto* retry = new CapsuleButton(QString(), CapsuleButton::Kind::primary, CapsuleButton::Size::small, this);
    auto* withoutErg = new CapsuleButton(QString(), CapsuleButton::Kind::secondary, CapsuleButton::Size::small, this);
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
    place();
    update();
}

QRectF ControlNoticeView::messageRect() const
{
    const double left = RidePaint::symbolWidth(QStringLiteral("exclamationmark.triangle.fill"), kSymbolSize) + kSymbolGap;
    const QFontMetricsF metrics(RidePaint::font(12, QFont::Medium));
    const double lines = 2 * metrics.lineSpacing();
    const double total = lines + kButtonsGap + m_retry->sizeHint().height();
    return QRectF(left, (height() - total) / 2, std::max(0.0, width() - left), lines);
}

void ControlNoticeView::place()
{
    const QRectF message = messageRect();
    const QSize retry = m_retry->sizeHint();
    const QSize without = m_withoutErg->sizeHint();
    const int top = int(std::lround(message.bottom() + kButtonsGap));
    m_retry->setGeometry(int(message.left()), top, retry.width(), retry.height());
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
    const QRectF bound = metrics.boundingRect(message, Qt::TextWordWrap, shown);
    if (bound.height() > message.height() + 0.5)
        shown = metrics.elidedText(shown, Qt::ElideRight, message.width() * 2 - metrics.averageCharWidth() * 4);
    painter.setFont(font);
    painter.setPen(RidePaint::color(Theme::Color::primaryText));
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(message, shown, option);
}

} // namespace veltrano
