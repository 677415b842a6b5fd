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
// owner put it) and the new ones arrive where the new text stands; a figure
// whose width changes hands its neighbours an end that moves from the old
// text's end to the new one's as it rolls.
// A roll repaints only the figure's own rectangle (and the rest of its line
// where its end moves), and only when its
// characters have moved by half a pixel or more, in frames of a thirtieth of
// a second on the shared frame clock.

#include "screens/DigitRoll.h"

#include <QObject>
#include <QRectF>
#include <QString>

#include <optional>

class QColor;
class QFont;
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
    // How far the running roll has come, 1 at rest.
    double progress() const { return m_progress; }

    // Draws the figure from `x` on `baseline`; returns the x after it: where
    // the new text ends, or while a roll changes the figure's width, a place
    // on the way there from where the old text ended. A layout whose
    // neighbours stand closer than the figure's line box reaches gives the
    // `row` between them: the roll draws in no more of the line box than that.
    double paint(QPainter& painter, double x, double baseline, const QFont& font, const QColor& color,
                 const std::optional<DigitRoll::LineBox>& row = std::nullopt) const;
    // The figure's line box (or row) as the last paint laid it out, with a
    // little room at its sides: all a paint draws in, rolling or not, in the
    // owner's coordinates; empty before the first paint.
    QRectF area() const { return m_area; }

private:
    void settle();
    void repaint();

    QWidget* m_owner;
    Motion& m_motion;
    bool m_countsDown;
    QString m_text;
    QString m_from; // the text a roll leaves
    std::optional<double> m_fromAt; // where that text stood, in device pixels
    mutable std::optional<double> m_at; // where the last paint drew the text, in device pixels
    bool m_rolling = false;
    mutable bool m_slides = false; // a roll whose end moves
    double m_progress = 1;
    double m_shown = 1; // the progress last asked to be painted
    QObject* m_run = nullptr; // owns the running animation
    mutable QRectF m_area;
    mutable double m_rise = 0; // the line box's height in device pixels
};

} // namespace veltrano
