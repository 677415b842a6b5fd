#pragma once

// A figure whose changed digits roll: when its text changes with animation,
// each changed character leaves (moving out and fading) while the new one
// arrives from the other side, upward for a figure counting up and downward
// for one counting down, over the shared spring; unchanged characters stay.
// Digits sit in fixed cells (TabularText). The text itself changes at once,
// only the painting follows; with Reduce Motion the change shows at once.
// The characters roll inside the figure's line box (from its font's ascent
// above the baseline to its descent below, or the narrower row its layout
// gives it), entering and leaving through its edges, so a roll never draws
// over a label above the figure or a note below.
// The old characters leave from where the old text stood (wherever its
// owner put it, in its window: an owner that moved or changed its width with
// the new text still shows the old one where the rider saw it) and the new
// ones arrive where the new text stands; a figure
// whose width changes hands its neighbours an end that moves from the old
// text's end to the new one's as it rolls.
// A roll repaints only the figure's own rectangle (and, while its end moves,
// the span of its line that moves with it), and only when its
// characters have moved by half a pixel or more, in frames of a thirtieth of
// a second on the shared frame clock.

#include "screens/DigitRoll.h"

#include <QFont>
#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

class QColor;
class QPainter;
class QWidget;

namespace veltrano {

class Motion;

class NumberRoll : public QObject {
    Q_OBJECT
public:
    // `owner` is repainted as the roll moves.
    NumberRoll(QWidget* owner, Motion& motion, bool countsDown);

    // Shows `text`. With `animate`, Reduce Motion off and the owner on screen,
    // the characters that change roll from the text shown before.
    void set(const QString& text, bool animate);
    const QString& text() const { return m_text; }
    bool rolling() const { return m_rolling; }
    // The text a running roll leaves; empty at rest. An owner keeps its room
    // until the roll rests.
    const QString& leaving() const { return m_from; }
    // How far the running roll has come, 1 at rest.
    double progress() const { return m_progress; }

    // Draws the figure from `x` on `baseline`; returns the x after it: where
    // the new text ends, or while a roll changes the figure's width, a place
    // on the way there from where the old text ended. A layout whose
    // neighbours stand closer than the figure's line box reaches gives the
    // `row` between them: the roll draws in no more of the line box than that.
    // `following` is how far what follows the figure on its line, moving with
    // its end, reaches past it; unsaid, to the owner's right edge.
    double paint(QPainter& painter, double x, double baseline, const QFont& font, const QColor& color,
                 const std::optional<DigitRoll::LineBox>& row = std::nullopt,
                 std::optional<double> following = std::nullopt) const;
    // The figure's line box (or row) as the last paint laid it out, with a
    // little room at its sides: all a paint draws in, rolling or not, in the
    // owner's coordinates; empty before the first paint.
    QRectF area() const { return m_area; }

signals:
    // A roll came to rest: the figure takes the new text's room alone.
    void rested();

private:
    void settle();
    void repaint();

    QWidget* m_owner;
    Motion& m_motion;
    bool m_countsDown;
    QString m_text;
    QString m_from; // the text a roll leaves
    std::optional<double> m_fromAt; // where that text stood, from the owner's window's left
    mutable std::optional<double> m_at; // where the last paint drew the text, from the owner's window's left
    bool m_rolling = false;
    mutable bool m_slides = false; // a roll whose end moves
    double m_progress = 1;
    double m_shown = 1; // the progress last asked to be painted
    QObject* m_run = nullptr; // owns the running animation
    mutable QRectF m_area;
    mutable QRectF m_dirty; // what the next frame repaints: the area, and the span that moves
    // The running roll's glyphs, laid out where its figure is painted.
    struct Laid {
        double x = 0;
        double from = 0;
        QFont font;
        QList<DigitRoll::Glyph> glyphs;
        QList<QString> texts; // each glyph's character
        double fromEnd = 0;
        double left = 0;
        double right = 0;
    };
    mutable std::optional<Laid> m_laid;
    mutable double m_rise = 0; // the line box's height in device pixels
};

} // namespace veltrano
