#pragma once

// Small painting helpers the strip's views share: measured texts (cached per
// font, so that measuring six drop levels each render costs little), runs of
// text and symbols laid on one baseline, the emphasised-number phrase and the
// shadow image behind the glass.

#include "ride/StripControls.h"
#include "screens/Theme.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <vector>

class QPainter;

namespace veltrano::StripPaint {

// Text widths per font, remembered; tabular ones measure digits in fixed cells.
double width(const QFont& font, const QString& text, bool tabular = false);

// One piece of a line: a text (tabular digits or not) or a symbol glyph.
struct Piece {
    QString text;
    QFont font;
    QColor color;
    bool tabular = false;
    double leading = 0; // space before it, besides the run's spacing
};

// A run of pieces on one baseline with `spacing` between them.
double runWidth(const std::vector<Piece>& pieces, double spacing);
// Draws the run from `x` on `baseline`; returns the x after it.
double drawRun(QPainter& painter, const std::vector<Piece>& pieces, double spacing, double x, double baseline);

// The pieces of a symbol by name.
Piece symbol(const QString& name, double points, const QColor& color);

// "12:05 elapsed": the whole phrase small (11, tertiary), the number's first
// occurrence large (15 semibold, tabular) in `color`.
std::vector<Piece> numberPhrase(const QString& phrase, const QString& number, const QColor& color);

// Black at 0.4 behind `shape`, 6 down and blurred by 14, in an image of `size`
// at `ratio`; cached, so that it is made once per size and ratio.
QImage shadow(const QPainterPath& shape, const QSize& size, double ratio);

} // namespace veltrano::StripPaint
