#pragma once

// Text whose digits change (times, watts, counts): every digit is drawn centred
// in a cell as wide as the font's widest digit, so the text keeps its width and
// its digits stay in place as they change. Other characters keep their own
// widths. Inter's digits are proportional, and Qt 6.4 offers no font-feature
// switch for tabular figures.

#include <QFont>
#include <QPointF>
#include <QString>

#include <functional>

class QPainter;

namespace veltrano::TabularText {

double digitWidth(const QFont& font);
double width(const QFont& font, const QString& text);
// Draws `text` with its left end at `origin.x()` and its baseline at `origin.y()`.
void draw(QPainter& painter, const QPointF& origin, const QFont& font, const QString& text);
// The same, with the digit cell and each run's advance given, from kept measurements.
void draw(QPainter& painter, const QPointF& origin, const QFont& font, const QString& text, double cell,
          const std::function<double(const QString&)>& advance);

} // namespace veltrano::TabularText
