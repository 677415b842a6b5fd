/*
 * Remembers text measurements per font, so that repeated paints need not measure the same strings
 * again. of finds or makes the memo for a font on the calling thread, and its methods look a text
 * up before measuring it. Each map is emptied whole once it reaches its bound, which limits memory
 * without tracking use.
 */
#include "screens/workouts/TextMeasure.h"

#include "shell/TabularText.h"

#include <QPainter>

#include <memory>
#include <vector>

namespace veltrano {

namespace {

// Returns a copy, since a reference into the map would not outlast a later insert or clear.
template <typename Map, typename Key, typename Make>
auto remembered(Map& map, const Key& key, qsizetype bound, Make make)
{
    if (const auto it = map.constFind(key); it != map.constEnd())
        return *it;
    if (map.size() >= bound)
        map.clear();
    const auto value = make();
    map.insert(key, value);
    return value;
}

} // namespace

// Use the reference at once and do not store it: a later call that passes the bound destroys all
// the memos. Merely adding a font moves none of them, as each is held by its own pointer.
TextMeasure& TextMeasure::of(const QFont& font)
{
    // A handful of fonts; a font of another resolution (another screen) is
    // another entry. Past the bound the memos start afresh.
    static constexpr size_t kMaxFonts = 32;
    thread_local std::vector<std::unique_ptr<TextMeasure>> memos;
    const qreal dpi = QFontMetricsF(font).fontDpi();
    for (const std::unique_ptr<TextMeasure>& memo : memos) {
        if (memo->m_metrics.fontDpi() == dpi && memo->m_font == font)
            return *memo;
    }
    if (memos.size() >= kMaxFonts)
        memos.clear();
    memos.push_back(std::make_unique<TextMeasure>(font));
    return *memos.back();
}

TextMeasure::TextMeasure(const QFont& font)
    : m_font(font)
    , m_metrics(font)
    , m_height(m_metrics.height())
    , m_ascent(m_metrics.ascent())
{
}

double TextMeasure::advance(const QString& text)
{
    return remembered(m_advances, text, kMaxTexts, [&] { return m_metrics.horizontalAdvance(text); });
}

double TextMeasure::tabularWidth(const QString& text)
{
    return remembered(m_tabularWidths, text, kMaxTexts, [&] { return TabularText::width(m_font, text); });
}

QString TextMeasure::elided(const QString& text, double width)
{
    // The width is part of the key, so the same text at another width is another entry.
    return remembered(m_elided, std::pair(text, width), kMaxTexts,
                      [&] { return m_metrics.elidedText(text, Qt::ElideRight, width); });
}

// `origin` lies on the baseline. With digit cells of 8 and a colon 4 wide, "1:05" puts its cells
// at 0, 12 and 20 and the colon at 8, for 28 in all.
void TextMeasure::drawTabular(QPainter& painter, const QPointF& origin, const QString& text)
{
    // TabularText::draw's runs: each digit alone, centred in the widest
    // digit's cell; each stretch of other characters whole.
    if (!m_digitWidth)
        m_digitWidth = TabularText::digitWidth(m_font);
    const double cell = *m_digitWidth;
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    painter.save();
    painter.setFont(m_font);
    double x = origin.x();
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start + 1;
        const bool digit = isDigit(text[start]);
        if (!digit) {
            while (end < text.size() && !isDigit(text[end]))
                ++end;
        }
        const QString part = text.mid(start, end - start);
        const double width = advance(part);
        if (digit) {
            // A digit 6 wide in a cell of 8 starts 1 in, but x still moves on by the whole cell,
            // so changing digits do not shift what follows.
            painter.drawText(QPointF(x + (cell - width) / 2, origin.y()), part);
            x += cell;
        } else {
            painter.drawText(QPointF(x, origin.y()), part);
            x += width;
        }
        start = end;
    }
    painter.restore();
}

} // namespace veltrano
