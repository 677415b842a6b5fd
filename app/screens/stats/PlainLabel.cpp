/*
 * Provides two kinds of label: a QLabel set to plain text, and a widget that measures and draws
 * its text through TabularText. The first gets its colour through its palette, the second looks it
 * up while painting. Both take a theme colour name and a font from the same source.
 */
#include "screens/stats/PlainLabel.h"

#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/TabularText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veltrano {

void setLabelColor(QLabel* label, Theme::Color color)
{
    // Works on a copy of the label's own palette, so its other colour roles stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Look::color(color));
    label->setPalette(palette);
}

QLabel* plainLabel(const QString& text, double points, QFont::Weight weight, Theme::Color color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // A QLabel guesses the format by default and would render text that looks like HTML.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(Fonts::text(points, weight));
    setLabelColor(label, color);
    return label;
}

TabularLabel::TabularLabel(const QString& text, double points, QFont::Weight weight, Theme::Color color,
                           QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(Fonts::text(points, weight))
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void TabularLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

// Rounded up to whole pixels, while paintEvent uses the exact ascent; the two differ by less than
// one pixel.
int TabularLabel::baseline() const { return int(std::ceil(QFontMetricsF(m_font).ascent())); }

QSize TabularLabel::sizeHint() const
{
    return QSize(int(std::ceil(TabularText::width(m_font, m_text))), int(std::ceil(QFontMetricsF(m_font).height())));
}

void TabularLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Look::color(m_color));
    TabularText::draw(painter, QPointF(0, QFontMetricsF(m_font).ascent()), m_font, m_text);
}

} // namespace veltrano
