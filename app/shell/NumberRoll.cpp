#include "shell/NumberRoll.h"

#include "platform/Motion.h"
#include "shell/Look.h"
#include "shell/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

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
    m_from = before;
    m_fromAt = m_at;
    m_rolling = true;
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
    m_rolling = false;
    m_from.clear();
    m_progress = 1;
    m_shown = 1;
    // What followed a moving end comes to rest with it.
    repaint();
    m_slides = false;
}

void NumberRoll::repaint()
{
    // Before its first paint the figure's place is unknown: the whole owner.
    if (m_area.isEmpty()) {
        m_owner->update();
        return;
    }
    QRect area = m_area.toAlignedRect().adjusted(-1, -1, 1, 1);
    // What follows a figure whose end moves moves with it.
    if (m_slides)
        area.setRight(m_owner->width());
    m_owner->update(area);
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
    const QTransform toDevice = painter.worldTransform();
    m_at = toDevice.map(QPointF(x, baseline)).x();
    painter.save();
    painter.setPen(color);
    if (!m_rolling) {
        measure.drawTabular(painter, QPointF(x, baseline), m_text);
        painter.restore();
        m_area = toDevice.mapRect(line(x, end));
        return end;
    }

    // The old text where it stood (where the new one starts, when that is
    // not known), the new one where it stands.
    const double from = m_fromAt ? toDevice.inverted().map(QPointF(*m_fromAt, baseline)).x() : x;
    const auto places = [&](const QString& text, double left) {
        QList<double> at;
        at.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            at.append(left + measure.tabularWidth(text.left(i)));
        return at;
    };
    const QList<DigitRoll::Glyph> glyphs
        = DigitRoll::glyphs(m_from, places(m_from, from), m_text, places(m_text, x), m_countsDown);
    const double fromEnd = from + measure.tabularWidth(m_from);
    m_slides = std::abs(fromEnd - end) >= 0.01;
    double left = std::min(x, from);
    double right = std::max(end, fromEnd);
    for (const DigitRoll::Glyph& glyph : glyphs)
        right = std::max(right, glyph.at + measure.tabularWidth(QString(glyph.c)));
    const QRectF area = line(left, right);
    // The characters roll inside the figure's line only: they come in and go
    // out through its edges, never over what stands above or below it.
    painter.setClipRect(area, Qt::IntersectClip);
    for (const DigitRoll::Glyph& glyph : glyphs) {
        const DigitRoll::Place place = glyph.leaves ? DigitRoll::leaving(glyph.move, m_progress)
                                                    : DigitRoll::arriving(glyph.move, m_progress);
        if (place.opacity <= 0)
            continue;
        painter.setOpacity(place.opacity);
        measure.drawTabular(painter, QPointF(glyph.at, baseline + DigitRoll::shift(place, box)), QString(glyph.c));
    }
    painter.restore();
    m_area = toDevice.mapRect(area);
    // What follows the figure moves from the old text's end to the new one's.
    return DigitRoll::end(fromEnd, end, m_progress);
}

} // namespace veltrano
