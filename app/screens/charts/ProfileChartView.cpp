/*
 * Draws a workout profile as bars with an optional glowing position marker, either through free
 * functions on any painter or as a widget. The widget keeps the chart and, separately, the marker
 * position now on show. setChart() lets that position glide to its new place, while a resize makes
 * it jump. The animation only updates the shown position and asks for a repaint; paintEvent()
 * draws whatever is current.
 */
#include "screens/charts/ProfileChartView.h"

#include "screens/charts/ChartPainter.h"
#include "shell/Look.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

namespace veltrano {

namespace {

constexpr int kMarkerMoveMs = 1000;
constexpr double kShadowBlur = 4;
constexpr double kShadowOpacity = 0.7;
// Bars narrower than this many device pixels are filled as plain rectangles.
constexpr double kSlimPixels = 4;

void paintMarker(QPainter& painter, double x, double height)
{
    const QRectF capsule = ProfileChart::markerRect(x, height);
    // A soft white glow: the capsule widened step by step at falling opacity.
    for (int i = int(kShadowBlur); i >= 1; --i) {
        // The widest layer comes first and is the faintest: step 4 gives 0.7 × (1 − 4/5) / 4 =
        // 0.035 and step 1 gives 0.14. The layers overlap, so the glow builds up towards the
        // capsule.
        const double grow = double(i);
        const double opacity = kShadowOpacity * (1.0 - grow / (kShadowBlur + 1)) / kShadowBlur;
        painter.fillPath(Look::capsule(capsule.adjusted(-grow, -grow, grow, grow)), Look::white(opacity));
    }
    painter.fillPath(Look::capsule(capsule), Qt::white);
}

} // namespace

void paintProfileChart(QPainter& painter, const QRectF& area, const ProfileChart& chart,
                       std::optional<double> markerX)
{
    if (chart.bars.empty())
        return;
    painter.save();
    // From here on bars and marker use coordinates relative to the area, so markerX counts from
    // its left edge.
    painter.translate(area.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    const auto layout = chart.layout(area.width());
    // The slim test counts device pixels: at a ratio of 2 a bar 1.5 wide covers 3 and is filled
    // plainly, while one 2 wide covers 4 and gets its rounding.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    for (const ChartBar& bar : chart.drawnBars(layout, area.height())) {
        if (bar.rect.width() * ratio < kSlimPixels) {
            // A bar a few pixels wide: its rounding is below a pixel, and
            // hundreds of them (a long workout of short steps) fill fast only
            // as plain rectangles.
            QLinearGradient fill(bar.rect.topLeft(), bar.rect.bottomLeft());
            fill.setColorAt(0, ChartPainter::color(bar.top));
            fill.setColorAt(1, ChartPainter::color(bar.bottom));
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillRect(bar.rect, fill);
            // Switched back on for the wider bars and the marker that follow.
            painter.setRenderHint(QPainter::Antialiasing, true);
            continue;
        }
        ChartPainter::paintBar(painter, bar);
    }
    if (markerX)
        paintMarker(painter, *markerX, area.height());
    painter.restore();
}

// Places the marker where the chart puts it for this width, with no animation.
void paintProfileChart(QPainter& painter, const QRectF& area, const ProfileChart& chart)
{
    paintProfileChart(painter, area, chart, chart.markerX(chart.layout(area.width())));
}

ProfileChartView::ProfileChartView(double height, QWidget* parent)
    : QWidget(parent)
    , m_height(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(height));
    m_move = new QVariantAnimation(this);
    m_move->setDuration(kMarkerMoveMs);
    m_move->setEasingCurve(QEasingCurve::Linear);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownMarker = value.toDouble();
        update();
    });
}

QSize ProfileChartView::sizeHint() const { return QSize(200, int(m_height)); }

void ProfileChartView::setChart(ProfileChart chart)
{
    // A chart equal in these five fields is dropped, so repeated updates neither repaint nor
    // restart a running move.
    if (chart.bars == m_chart.bars && chart.ftp == m_chart.ftp && chart.now == m_chart.now
        && chart.gap == m_chart.gap && chart.radius == m_chart.radius)
        return;
    m_chart = std::move(chart);
    placeMarker(true);
    update();
}

void ProfileChartView::resizeEvent(QResizeEvent*)
{
    // Marker positions depend on the width, so after a resize the old one no longer fits; gliding
    // from it would show a false position for a second.
    placeMarker(false);
}

void ProfileChartView::placeMarker(bool animated)
{
    const std::optional<double> target = m_chart.markerX(m_chart.layout(width()));
    // Jumps when animation is not wanted or nothing is shown yet to start from. With no target the
    // shown position becomes empty and the marker disappears.
    if (!target || !m_shownMarker || !animated) {
        m_move->stop();
        m_shownMarker = target;
        return;
    }
    if (*target == *m_shownMarker)
        return;
    m_move->stop();
    // Starts from the position on show, not from the previous target. If a move from 100 to 140
    // has reached 120 when the target becomes 160, the new one runs from 120 to 160 over a full
    // second, without a jump.
    m_move->setStartValue(*m_shownMarker);
    m_move->setEndValue(*target);
    m_move->start();
}

void ProfileChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Passes the animated position; the overload without it would draw the marker at its target at
    // once.
    paintProfileChart(painter, QRectF(rect()), m_chart, m_shownMarker);
}

} // namespace veltrano
