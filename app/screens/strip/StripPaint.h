#pragma once

// Small painting helpers the strip's views share: measured texts (cached per
// font, so that measuring six drop levels each render costs little), runs of
// text and symbols laid on one baseline, the emphasised-number phrase, the
// shadow image behind the glass and the panel's background (shadow and glass
// composed into one image, kept while its outline, size and ratio hold).

#include "ride/StripControls.h"
#include "screens/PanelSurface.h"
#include "screens/Theme.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <vector>

class QPainter;

namespace veltrano {
class NumberRoll;
}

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
    // A figure that rolls when it changes; it shows `text`, tabular.
    const NumberRoll* roll = nullptr;
};

// A run of pieces on one baseline with `spacing` between them.
double runWidth(const std::vector<Piece>& pieces, double spacing);
// Draws the run from `x` on `baseline`; returns the x after it. `trailing`
// is the width of what follows the run on its line and moves with its end.
double drawRun(QPainter& painter, const std::vector<Piece>& pieces, double spacing, double x, double baseline,
               double trailing = 0);

// The pieces of a symbol by name.
Piece symbol(const QString& name, double points, const QColor& color);

// "12:05 elapsed": the whole phrase small (11, tertiary), the number's first
// occurrence large (15 semibold, tabular) in `color`, rolling with `roll`.
std::vector<Piece> numberPhrase(const QString& phrase, const QString& number, const QColor& color,
                                const NumberRoll* roll = nullptr);

// Black at 0.4 behind `shape`, 6 down and blurred by 14, in an image of `size`
// at `ratio`.
QImage shadow(const QPainterPath& shape, const QSize& size, double ratio);
// Black at `opacity` wherever `mask` (device pixels at `ratio`, by its alpha)
// covers, blurred by `blur` points, in an image of the mask's size.
QImage shadow(const QImage& mask, double ratio, double blur, double opacity);

// The glass in `shape` over its shadow, composed once into a premultiplied image
// of `size` at `ratio`. Where no compositor runs the whole image is the opaque
// glass, which the window's shape cuts to the outline: no edge pixel is then
// partly see-through, which would show dark. A paint then
// costs one image blend instead of a blur's blend and an antialiased fill.
// Each view keeps its own, so that panels of different sizes do not evict
// each other's.
class Background {
public:
    const QImage& image(const QPainterPath& shape, const QSize& size, double ratio, const PanelSurface& surface);
    // Images composed so far, for tests that check what is reused.
    int builds() const { return m_builds; }

private:
    QPainterPath m_shape;
    QSize m_size;
    double m_ratio = 0;
    PanelSurface m_surface;
    QImage m_image;
    int m_builds = 0;
};

} // namespace veltrano::StripPaint
