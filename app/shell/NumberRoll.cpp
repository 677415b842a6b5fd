#include "shell/NumberRoll.h"

#include "platform/Motion.h"
#include "shell/Look.h"
#include "shell/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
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

double NumberRoll::paint(QPainter& painter, double x, double baseline, const QFont& font, const QColor& color) const
{
    TextMeasure& measure = TextMeasure::of(font);
    const double end = x + measure.tabularWidth(m_text);
    const QFontMetricsF metrics(font);
    const double rise = metrics.capHeight();
    m_rise = rise * painter.device()->devicePixelRatioF();
    painter.save();
    painter.setPen(color);
    if (m_cells.isEmpty()) {
        measure.drawTabular(painter, QPointF(x, baseline), m_text);
        painter.restore();
        m_area = painter.worldTransform().mapRect(
            QRectF(x, baseline - metrics.ascent(), end - x, metrics.ascent() + metrics.descent()));
        return end;
    }

    // Each place where the new text lays it out; a character that only
    // leaves sits just before the place that follows it.
    double left = x;
    double right = end;
    const auto draw = [&](QChar c, double at, DigitRoll::Place place) {
        const QString character(c);
        left = std::min(left, at);
        right = std::max(right, at + measure.tabularWidth(character));
        if (place.opacity <= 0)
            return;
        painter.setOpacity(place.opacity);
        measure.drawTabular(painter, QPointF(at, baseline + place.offset * rise), character);
    };
    qsizetype index = 0; // into the new text
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const DigitRoll::Cell& cell = m_cells[i];
        const double at = x + measure.tabularWidth(m_text.left(index));
        if (cell.move == DigitRoll::Move::stays) {
            draw(*cell.to, at, {});
            ++index;
            continue;
        }
        if (cell.from) {
            const double from = cell.to ? at : at - measure.tabularWidth(QString(*cell.from));
            draw(*cell.from, from, DigitRoll::leaving(cell.move, m_progress));
        }
        if (cell.to) {
            draw(*cell.to, at, DigitRoll::arriving(cell.move, m_progress));
            ++index;
        }
    }
    painter.restore();
    // Room for a character a whole height above or below its place, and a
    // little past it where the spring overshoots.
    const double room = 1.1 * rise;
    m_area = painter.worldTransform().mapRect(QRectF(left, baseline - metrics.ascent() - room, right - left,
                                                     metrics.ascent() + metrics.descent() + 2 * room));
    return end;
}

} // namespace veltrano
