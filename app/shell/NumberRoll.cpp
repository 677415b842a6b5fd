#include "shell/NumberRoll.h"

#include "platform/Motion.h"
#include "shell/Look.h"
#include "shell/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QVarLengthArray>
#include <QWidget>

#include <algorithm>

namespace veltrano {

NumberRoll::NumberRoll(QWidget* owner, Motion& motion, bool countsDown)
    : QObject(owner)
    , m_owner(owner)
    , m_motion(motion)
    , m_countsDown(countsDown)
{
}

void NumberRoll::set(const QString& text, bool animate)
{
    if (text == m_text)
        return;
    const QString before = std::exchange(m_text, text);
    // A roll under way stops; the next one starts from the text it was heading for.
    delete std::exchange(m_run, nullptr);
    if (!animate || m_motion.reduceMotion() || !m_owner->isVisible()) {
        settle();
        return;
    }
    m_cells = DigitRoll::cells(before, text, m_countsDown);
    m_progress = 0;
    m_shown = 0;
    m_run = new QObject(this);
    // Guarded: a Motion may end a run after its owner went.
    QPointer<QObject> live(m_run);
    m_motion.runFrames(
        m_run, Look::springDurationMs() / 1000.0, 1000 / DigitRoll::frameMs, Look::springCurve(),
        [this, live](double progress) {
            if (!live || live != m_run)
                return;
            m_progress = progress;
            // The spring's long tail moves nothing a rider could see: the roll ends there.
            if (DigitRoll::settled(progress, m_rise)) {
                std::exchange(m_run, nullptr)->deleteLater();
                settle();
                return;
            }
            // Each step is a frame of its own: only whether the characters moved counts.
            if (!DigitRoll::frameDue(m_shown, progress, m_rise, DigitRoll::frameMs))
                return;
            m_shown = progress;
            repaint();
        },
        [this, live] {
            if (live && live == m_run)
                settle();
        });
}

void NumberRoll::settle()
{
    m_cells.clear();
    m_progress = 1;
    m_shown = 1;
    repaint();
}

void NumberRoll::repaint()
{
    // Before its first paint the figure's place is unknown: the whole owner.
    if (m_area.isEmpty())
        m_owner->update();
    else
        m_owner->update(m_area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

double NumberRoll::paint(QPainter& painter, double x, double baseline, const QFont& font, const QColor& color,
                         const std::optional<DigitRoll::LineBox>& row) const
{
    TextMeasure& measure = TextMeasure::of(font);
    const double end = x + measure.tabularWidth(m_text);
    const QFontMetricsF metrics(font);
    const DigitRoll::LineBox box = DigitRoll::lineBox(baseline, metrics.ascent(), metrics.descent());
    m_rise = box.height() * painter.device()->devicePixelRatioF();
    // Where the figure draws, with room at its sides for glyphs whose ink
    // reaches a little past their cells.
    const DigitRoll::LineBox drawn = DigitRoll::drawn(box, row);
    const double side = box.height() / 8;
    const auto line = [&](double left, double right) {
        return QRectF(left - side, drawn.top, right - left + 2 * side, drawn.height());
    };
    painter.save();
    painter.setPen(color);
    if (m_cells.isEmpty()) {
        measure.drawTabular(painter, QPointF(x, baseline), m_text);
        painter.restore();
        m_area = painter.worldTransform().mapRect(line(x, end));
        return end;
    }

    // Each place where the new text lays it out; a character that only
    // leaves sits just before the place that follows it.
    struct Glyph {
        QChar c;
        double at;
        DigitRoll::Place place;
    };
    QVarLengthArray<Glyph, 16> glyphs;
    qsizetype index = 0; // into the new text
    for (const DigitRoll::Cell& cell : m_cells) {
        const double at = x + measure.tabularWidth(m_text.left(index));
        if (cell.move == DigitRoll::Move::stays) {
            glyphs.append({*cell.to, at, {}});
            ++index;
            continue;
        }
        if (cell.from) {
            const double from = cell.to ? at : at - measure.tabularWidth(QString(*cell.from));
            glyphs.append({*cell.from, from, DigitRoll::leaving(cell.move, m_progress)});
        }
        if (cell.to) {
            glyphs.append({*cell.to, at, DigitRoll::arriving(cell.move, m_progress)});
            ++index;
        }
    }
    double left = x;
    double right = end;
    for (const Glyph& glyph : glyphs) {
        left = std::min(left, glyph.at);
        right = std::max(right, glyph.at + measure.tabularWidth(QString(glyph.c)));
    }
    const QRectF area = line(left, right);
    // The characters roll inside the figure's line only: they come in and go
    // out through its edges, never over what stands above or below it.
    painter.setClipRect(area, Qt::IntersectClip);
    for (const Glyph& glyph : glyphs) {
        if (glyph.place.opacity <= 0)
            continue;
        painter.setOpacity(glyph.place.opacity);
        measure.drawTabular(painter, QPointF(glyph.at, baseline + DigitRoll::shift(glyph.place, box)),
                            QString(glyph.c));
    }
    painter.restore();
    m_area = painter.worldTransform().mapRect(area);
    return end;
}

} // namespace veltrano
