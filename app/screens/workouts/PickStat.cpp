/*
 * Shows one statistic as a caption over a value with an optional unit, scaled to the widget's
 * width. idealWidth measures it at full size, fit compares that with the present width, and
 * paintEvent scales the painter by the result and cuts texts short if scaling was not enough. The
 * size hints and the painting use the same fonts and gaps, so these must change together.
 */
#include "screens/workouts/PickStat.h"

#include "shell/Caption.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/TabularText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veltrano {

namespace {

constexpr double kCaptionGap = 4;
constexpr double kUnitGap = 3;
const QString kEllipsis = QStringLiteral("\u2026");

QFont valueFont() { return Fonts::text(17, QFont::DemiBold); }
QFont unitFont() { return Fonts::text(11, QFont::Medium); }

// The value cut short with an ellipsis until it fits `room` with its unit.
QString shortened(const QString& value, double room, double unitPart)
{
    // Drops one character at a time from the end, leaving the unit whole. If nothing fits, the
    // ellipsis stands alone and may still be wider than the room; the painter's clip then cuts it.
    const QFont font = valueFont();
    QString kept = value;
    while (!kept.isEmpty() && TabularText::width(font, kept + kEllipsis) + unitPart > room)
        kept.chop(1);
    return kept + kEllipsis;
}

} // namespace

PickStat::PickStat(const WorkoutBrowserText::Stat& stat, QWidget* parent)
    : QWidget(parent)
    , m_stat(stat)
{
    // As wide as it is at most; the row's spacers take the rest.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Label, value and unit are joined into one name, so a screen reader gets the statistic in one
    // piece.
    QString spoken = stat.label + QLatin1Char(' ') + stat.value;
    if (stat.unit)
        spoken += QLatin1Char(' ') + *stat.unit;
    setAccessibleName(spoken);
}

// The wider of the two lines. A value of 40 with a unit of 16 takes 40 + 3 + 16 = 59; under a
// caption of 70, the ideal width is 70.
double PickStat::idealWidth() const
{
    double value = TabularText::width(valueFont(), m_stat.value);
    if (m_stat.unit)
        value += kUnitGap + QFontMetricsF(unitFont()).horizontalAdvance(*m_stat.unit);
    const double caption = QFontMetricsF(Caption::textFont()).horizontalAdvance(Caption::shown(m_stat.label));
    return std::max(value, caption);
}

double PickStat::height() const
{
    return QFontMetricsF(Caption::textFont()).height() + kCaptionGap + QFontMetricsF(valueFont()).height();
}

TextFit::Fit PickStat::fit() const
{
    return TextFit::fit(idealWidth(), width(), WorkoutBrowserText::statMinimumScale);
}

QSize PickStat::sizeHint() const { return QSize(int(std::ceil(idealWidth())), int(std::ceil(height()))); }

// Only the width gives way. At a minimum scale of 0.8, an ideal width of 70 may go down to 56,
// while the height stays that of the full size.
QSize PickStat::minimumSizeHint() const
{
    return QSize(int(std::ceil(idealWidth() * WorkoutBrowserText::statMinimumScale)), sizeHint().height());
}

void PickStat::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Set before the scaling, so the clip is the widget's own rectangle.
    painter.setClipRect(rect());
    const TextFit::Fit fit = this->fit();
    painter.scale(fit.scale, fit.scale);
    // Everything below is laid out at full size.
    const double room = width() / fit.scale;

    const QFont caption = Caption::textFont();
    const QFontMetricsF captionMetrics(caption);
    QString captionText = Caption::shown(m_stat.label);
    if (fit.truncated)
        captionText = captionMetrics.elidedText(captionText, Qt::ElideRight, room);
    painter.setFont(caption);
    painter.setPen(Look::color(Theme::Color::tertiaryText));
    painter.drawText(QPointF(0, captionMetrics.ascent()), captionText);

    const QFont value = valueFont();
    const double baseline = captionMetrics.height() + kCaptionGap + QFontMetricsF(value).ascent();
    const QFontMetricsF unitMetrics(unitFont());
    const double unitPart = m_stat.unit ? kUnitGap + unitMetrics.horizontalAdvance(*m_stat.unit) : 0;
    QString valueText = m_stat.value;
    // The caption alone may be what overflows, so the value is cut only if it and its unit do not
    // fit the room themselves.
    if (fit.truncated && TabularText::width(value, valueText) + unitPart > room)
        valueText = shortened(valueText, room, unitPart);
    painter.setPen(Look::color(Theme::Color::primaryText));
    TabularText::draw(painter, QPointF(0, baseline), value, valueText);
    if (m_stat.unit) {
        painter.setFont(unitFont());
        painter.setPen(Look::color(Theme::Color::tertiaryText));
        // Placed after the value as shown, so the unit moves up to a shortened one.
        painter.drawText(QPointF(TabularText::width(value, valueText) + kUnitGap, baseline), *m_stat.unit);
    }
}

} // namespace veltrano
