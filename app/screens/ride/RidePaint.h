#pragma once

// Small painting steps the ride blocks share: texts in the look's font (digits
// in fixed cells where they change), symbols from the icon font, the caption
// style and the battery mark. Positions are points; a baseline-aligned row is
// drawn left to right and each step returns where the next one starts.

#include "ride/RideFrame.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace veltrano {
class StripBatteryMark;
}

namespace veltrano::RidePaint {

QColor color(Theme::Color name);
QFont font(double size, QFont::Weight weight = QFont::Normal);

// Width of `text`; digits in fixed cells when `tabular`.
double width(const QFont& font, const QString& text, bool tabular = false);
// Draws `text` with its baseline at `baseline`, from `x`; returns the x after it.
double text(QPainter& painter, double x, double baseline, const QFont& font, const QString& text, const QColor& color,
            bool tabular = false);
// `text` elided at its end to fit `rect`, centred vertically, aligned left or right.
// With `tabular`, a text that fits has its digits in fixed cells, so that a
// clock counting in it keeps its place; a text cut to fit is drawn plainly.
void elided(QPainter& painter, const QRectF& rect, const QFont& font, const QString& text, const QColor& color,
            Qt::Alignment alignment = Qt::AlignLeft, bool tabular = false);
// A symbol of the icon font centred in `rect`.
void symbol(QPainter& painter, const QRectF& rect, const QString& name, double size, const QColor& color);
double symbolWidth(const QString& name, double size);

// The caption style: optional symbol, 4 points, the text upper-cased, 10.5
// points semibold with 0.6 tracking, its digits in fixed cells (a title such
// as "Work in 0:08" counts down); centred vertically in a row of `height` from
// `left`. Returns its width.
double caption(QPainter& painter, double left, double top, double height, const QString& text,
               const QString& symbol, const QColor& color);
double captionWidth(const QString& text, const QString& symbol);

// The shared battery mark of a critically low device: its size, and the mark
// itself as a child of `owner`, its left edge at `left` and centred on
// `centreY`; hidden without a battery.
QSizeF batterySize(const CriticalBattery& mark, double size);
void placeBattery(QWidget* owner, StripBatteryMark*& mark, const std::optional<CriticalBattery>& battery, double left,
                  double centreY);

// A capsule "no reading" bar.
void bar(QPainter& painter, const QRectF& rect, const QColor& color);

} // namespace veltrano::RidePaint
