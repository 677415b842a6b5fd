/*
 * Keeps one memo per font and resolution on each thread, so repeated paints look their widths and
 * elisions up instead of shaping the text again. Callers enter through the lookup by font; each
 * query then goes through one shared helper that computes a missing value and stores it. Tabular
 * drawing takes its run widths from the same advance memo.
 */
#include "shell/TextMeasure.h"

#include "shell/TabularText.h"

#include <QPainter>

#include <memory>
#include <vector>

namespace veltrano {

namespace {

template <typename Map, typename Key, typename Make>
auto remembered(Map& map, const Key& key, qsizetype bound, Make make)
{
    if (const auto it = map.constFind(key); it != map.constEnd())
        return *it;
    // A full map is emptied whole, with no tracking of age: with a bound of 1024, the 1025th
    // distinct key leaves a map of one entry.
    if (map.size() >= bound)
        map.clear();
    const auto value = make();
    map.insert(key, value);
    return value;
}

} // namespace

TextMeasure& TextMeasure::of(const QFont& font)
{
    // A handful of fonts; a font of another resolution (another screen) is
    // another entry. Past the bound the memos start afresh.
    static constexpr size_t kMaxFonts = 32;
    // Per thread, so no lock is needed. The pointers keep each memo in place when the vector
    // grows, so references already handed out survive an added font.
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
    return remembered(m_elided, std::pair(text, width), kMaxTexts,
                      [&] { return m_metrics.elidedText(text, Qt::ElideRight, width); });
}

void TextMeasure::drawTabular(QPainter& painter, const QPointF& origin, const QString& text)
{
    // Worked out at the first tabular draw, so fonts used only for plain text never pay for it.
    if (!m_digitWidth)
        m_digitWidth = TabularText::digitWidth(m_font);
    TabularText::draw(painter, origin, m_font, text, *m_digitWidth, [this](const QString& run) { return advance(run); });
}

} // namespace veltrano
