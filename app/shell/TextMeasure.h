#pragma once

// Measurements of texts in a font, kept between paints. The browser's list rows
// are painted again on every hover, selection and scroll, and shaping the same
// names and fact lines again for their widths and elisions was most of that
// work. The figures are those of QFontMetricsF and TabularText for the font
// (its description and its resolution): a font that differs in either has a
// memo of its own. For the thread that paints.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <optional>

class QPainter;
class QPointF;

namespace veltrano {

class TextMeasure {
public:
    // The memo of `font`. The reference holds until `of` is next asked for a
    // font it has no memo of: past a bound of fonts the memos start afresh.
    static TextMeasure& of(const QFont& font);

    const QFont& font() const { return m_font; }
    double height() const { return m_height; }
    double ascent() const { return m_ascent; }
    // QFontMetricsF::horizontalAdvance.
    double advance(const QString& text);
    // TabularText::width.
    double tabularWidth(const QString& text);
    // QFontMetricsF::elidedText, elided at the right.
    QString elided(const QString& text, double width);
    // Draws as TabularText::draw does, with the runs' advances from the memo.
    void drawTabular(QPainter& painter, const QPointF& origin, const QString& text);

    explicit TextMeasure(const QFont& font);

private:
    // Texts a memo keeps at most before it starts afresh; a list shows a few
    // dozen names and fact lines, at a few widths.
    static constexpr qsizetype kMaxTexts = 1024;

    QFont m_font;
    QFontMetricsF m_metrics;
    double m_height = 0;
    double m_ascent = 0;
    std::optional<double> m_digitWidth;
    QHash<QString, double> m_advances;
    QHash<QString, double> m_tabularWidths;
    QHash<std::pair<QString, double>, QString> m_elided;
};

} // namespace veltrano
