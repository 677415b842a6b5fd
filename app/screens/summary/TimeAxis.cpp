/*
 * Paints a row of time labels across a rectangle for a length in seconds. The static routine does
 * all the drawing and needs no widget; the widget's paint event only hands it its own rectangle
 * and the total it keeps.
 */
#include "screens/summary/TimeAxis.h"

#include "screens/RideDoneChartModel.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QFontMetricsF>
#include <QPainter>

namespace veltrano {

TimeAxisView::TimeAxisView(qint64 total, QWidget* parent)
    : QWidget(parent)
    , m_total(total)
{
    setFixedHeight(int(TimeAxis::height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize TimeAxisView::sizeHint() const
{
    return QSize(200, int(TimeAxis::height));
}

void TimeAxisView::paint(QPainter& painter, const QRectF& area, qint64 total)
{
    const QFont font = Fonts::text(10, QFont::Medium);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(Look::color(Theme::Color::tertiaryText));
    // Labels are measured with the metrics of the font set above, so the placing agrees with what
    // is drawn.
    const auto labels =
        TimeAxis::labels(total, area.width(), [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    for (const TimeAxis::Label& label : labels) {
        // Offsets count from the area's left edge: an area at 40 and a label at 12 give 52.
        const QRectF box(area.left() + label.left, area.top(), metrics.horizontalAdvance(label.text) + 1, area.height());
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label.text);
    }
    painter.restore();
}

void TimeAxisView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paint(painter, QRectF(rect()), m_total);
}

} // namespace veltrano
