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
    m_laid.reset();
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
    const bool rolled = std::exchange(m_rolling, false);
    m_from.clear();
    m_laid.reset();
    m_progress = 1;
    m_shown = 1;
    // What followed a moving end comes to rest with it.
    repaint();
    m_slides = false;
    if (rolled)
        emit rested();
}

void NumberRoll::repaint()
{
    // Before its first paint the figure's place is unknown: the whole owner.
    if (m_area.isEmpty()) {
        m_owner->update();
        return;
    }
    m_owner->update(m_dirty.toAlignedRect().adjusted(-1, -1, 1, 1));
}

double NumberRoll::paint(QPainter& painter, double x, double baseline, const QFont& font, const QColor& color,
                         const std::optional<DigitRoll::LineBox>& row, std::optional<double> following) const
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
    // Kept from the window's left: the owner may move, or change its width
    // with the new text, before the roll's first frame.
    const double inWindow = m_owner->mapTo(m_owner->window(), QPoint()).x();
    m_at = toDevice.map(QPointF(x, baseline)).x() + inWindow;
    painter.save();
    painter.setPen(color);
    if (!m_rolling) {
        measure.drawTabular(painter, QPointF(x, baseline), m_text);
        painter.restore();
        m_area = toDevice.mapRect(line(x, end));
        m_dirty = m_area;
        return end;
    }

    // The old text where it stood (where the new one starts, when that is
    // not known), the new one where it stands. Laid out once for the places
    // the roll is painted at: the frames of one roll are painted at the same.
    const double from = m_fromAt ? toDevice.inverted().map(QPointF(*m_fromAt - inWindow, baseline)).x() : x;
    if (!m_laid || m_laid->x != x || m_laid->from != from || m_laid->font != font) {
        const auto places = [&](const QString& text, double left) {
            QList<double> at;
            at.reserve(text.size());
            for (qsizetype i = 0; i < text.size(); ++i)
                at.append(left + measure.tabularWidth(text.left(i)));
            return at;
        };
        Laid laid{x, from, font, {}, {}, from + measure.tabularWidth(m_from), std::min(x, from), 0};
        laid.right = std::max(end, laid.fromEnd);
        for (const DigitRoll::Glyph& glyph :
             DigitRoll::glyphs(m_from, places(m_from, from), m_text, places(m_text, x), m_countsDown)) {
            const QString c(glyph.c);
            laid.right = std::max(laid.right, glyph.at + measure.tabularWidth(c));
            laid.glyphs.append(glyph);
            laid.texts.append(c);
        }
        m_laid = std::move(laid);
    }
    const Laid& laid = *m_laid;
    m_slides = std::abs(laid.fromEnd - end) >= 0.01;
    const QRectF area = line(laid.left, laid.right);
    // The characters roll inside the figure's line only: they come in and go
    // out through its edges, never over what stands above or below it.
    painter.setClipRect(area, Qt::IntersectClip);
    for (qsizetype i = 0; i < laid.glyphs.size(); ++i) {
        const DigitRoll::Glyph& glyph = laid.glyphs[i];
        const DigitRoll::Place place = glyph.leaves ? DigitRoll::leaving(glyph.move, m_progress)
                                                    : DigitRoll::arriving(glyph.move, m_progress);
        if (place.opacity <= 0)
            continue;
        painter.setOpacity(place.opacity);
        measure.drawTabular(painter, QPointF(glyph.at, baseline + DigitRoll::shift(place, box)), laid.texts[i]);
    }
    painter.restore();
    m_area = toDevice.mapRect(area);
    // While the end moves, what follows the figure on its line moves with it,
    // from the old text's end to the new one's: that span too (or, when its
    // owner does not say how far it reaches, the rest of the line).
    m_dirty = m_area;
    if (m_slides) {
        const double reach = following ? std::max(end, laid.fromEnd) + *following : m_owner->width();
        m_dirty = m_dirty.united(toDevice.mapRect(line(std::min(end, laid.fromEnd), reach)));
    }
    return DigitRoll::end(laid.fromEnd, end, m_progress);
}

} // namespace veltrano
