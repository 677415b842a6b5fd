/*
 * Measures and paints a battery reading as a row of glyph, level and optional word. Both setters
 * end in refresh(), which renews the accessible name and tooltip, asks for a new layout and
 * repaints. sizeHint() and paintEvent() walk through the same pieces with the same fonts and gaps,
 * so a change to one must be made in the other, or the text will be cut off or leave a gap.
 */
#include "screens/battery/BatteryMark.h"

#include "base/Text.h"
#include "screens/BatteryText.h"
#include "screens/Symbols.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/TabularText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veltrano {

namespace {
// The gap between glyph and level, and again between level and word.
constexpr double kSpacing = 4;
} // namespace

BatteryMark::BatteryMark(const BatteryDisplay& display, bool word, double size, std::optional<QString> spoken,
                         QWidget* parent)
    : QWidget(parent)
    , m_display(display)
    , m_word(word)
    , m_size(size)
    , m_spoken(std::move(spoken))
{
    // The layout gives the mark exactly its size hint, which is why refresh() must call
    // updateGeometry() when the content changes.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

void BatteryMark::setDisplay(const BatteryDisplay& display)
{
    // An equal reading costs neither a layout pass nor a repaint.
    if (display == m_display)
        return;
    m_display = display;
    refresh();
}

void BatteryMark::setSpoken(std::optional<QString> spoken)
{
    // Passing no value returns the mark to the display's own sentence.
    m_spoken = std::move(spoken);
    refresh();
}

bool BatteryMark::showsWord() const { return m_word && m_display.showsLowWord(); }

QString BatteryMark::spokenText() const
{
    return m_spoken ? *m_spoken : BatteryText::spoken(m_display.spoken());
}

void BatteryMark::refresh()
{
    setAccessibleName(spokenText());
    // Qt tooltips detect markup by themselves, so the sentence is escaped here; the accessible
    // name is plain text and is not.
    setToolTip(spokenText().toHtmlEscaped());
    updateGeometry();
    update();
}

QSize BatteryMark::sizeHint() const
{
    const QFont glyphFont = Fonts::symbol(m_size + 1);
    const QFont textFont = Fonts::text(m_size, QFont::Medium);
    double width = QFontMetricsF(glyphFont).horizontalAdvance(Symbols::glyph(m_display.glyph()));
    width += kSpacing + TabularText::width(textFont, m_display.text());
    if (showsWord())
        width += kSpacing + QFontMetricsF(textFont).horizontalAdvance(veltrano::text("Low"));
    const double height = std::max(QFontMetricsF(glyphFont).height(), QFontMetricsF(textFont).height());
    // Rounded up, since a fraction cut off would clip the last character: 41.2 becomes 42.
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void BatteryMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const BatteryLook::ToneColors colors = BatteryLook::colors(m_display.tone());
    const QFont glyphFont = Fonts::symbol(m_size + 1);
    const QFont textFont = Fonts::text(m_size, QFont::Medium);
    const QString glyph = Symbols::glyph(m_display.glyph());
    const double glyphWidth = QFontMetricsF(glyphFont).horizontalAdvance(glyph);

    painter.setFont(glyphFont);
    painter.setPen(Look::color(colors.glyph));
    painter.drawText(QRectF(0, 0, glyphWidth, height()), Qt::AlignCenter, glyph);

    const QFontMetricsF metrics(textFont);
    // Centres the text vertically by its baseline. With height 20, ascent 12 and descent 4 the
    // baseline is 14, so the text spans 2 to 18.
    const double baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    double x = glyphWidth + kSpacing;
    painter.setPen(Look::color(colors.level));
    TabularText::draw(painter, QPointF(x, baseline), textFont, m_display.text());
    x += TabularText::width(textFont, m_display.text());
    // A tone may have no colour for the word, so that is checked before it is dereferenced.
    if (showsWord() && colors.lowWord) {
        painter.setPen(Look::color(*colors.lowWord));
        painter.setFont(textFont);
        painter.drawText(QPointF(x + kSpacing, baseline), veltrano::text("Low"));
    }
}

} // namespace veltrano
