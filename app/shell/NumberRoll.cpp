#include "shell/NumberRoll.h"

#include "platform/Motion.h"
#include "shell/Look.h"
#include "shell/TabularText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QWidget>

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
    m_run = new QObject(this);
    // Guarded: a Motion may end a run after its owner went.
    QPointer<QObject> live(m_run);
    m_motion.run(
        m_run, Look::springDurationMs() / 1000.0, Look::springCurve(),
        [this, live](double progress) {
            if (!live)
                return;
            m_progress = progress;
            m_owner->update();
        },
        [this, live] {
            if (live)
                settle();
        });
}

void NumberRoll::settle()
{
    m_cells.clear();
    m_progress = 1;
    m_owner->update();
}

double NumberRoll::paint(QPainter& painter, double x, double baseline, const QFont& font, const QColor& color) const
{
    const double end = x + TabularText::width(font, m_text);
    painter.save();
    painter.setPen(color);
    if (m_cells.isEmpty()) {
        TabularText::draw(painter, QPointF(x, baseline), font, m_text);
        painter.restore();
        return end;
    }

    // Each place where the new text lays it out; a character that only
    // leaves sits just before the place that follows it.
    const double rise = QFontMetricsF(font).capHeight();
    const auto draw = [&](QChar c, double left, DigitRoll::Place place) {
        if (place.opacity <= 0)
            return;
        painter.setOpacity(place.opacity);
        TabularText::draw(painter, QPointF(left, baseline + place.offset * rise), font, QString(c));
    };
    qsizetype index = 0; // into the new text
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const DigitRoll::Cell& cell = m_cells[i];
        const double left = x + TabularText::width(font, m_text.left(index));
        if (cell.move == DigitRoll::Move::stays) {
            draw(*cell.to, left, {});
            ++index;
            continue;
        }
        if (cell.from) {
            const double from = cell.to ? left : left - TabularText::width(font, QString(*cell.from));
            draw(*cell.from, from, DigitRoll::leaving(cell.move, m_progress));
        }
        if (cell.to) {
            draw(*cell.to, left, DigitRoll::arriving(cell.move, m_progress));
            ++index;
        }
    }
    painter.restore();
    return end;
}

} // namespace veltrano
