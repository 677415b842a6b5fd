/*
 * Paints the power, cadence, heart rate and compact blocks of the ride strip. A model enters
 * through setModel, which returns at once if nothing changed. The three larger blocks then pass
 * new digits to their number rolls, and ask for new geometry and a full repaint only when more
 * than same-length digits changed. Their paintEvent reads the stored model and the rolls, skips
 * parts the paint event does not touch, and tells the pulse and battery mark where they belong.
 * Each sizeHint repeats fonts, gaps and row heights used in painting, so a change to one has to be
 * made in the other.
 */
#include "screens/ride/StripBlocks.h"

#include "base/Text.h"
#include "screens/ride/RideBlocks.h"
#include "screens/ride/RidePaint.h"
#include "screens/ride/TraceSwatch.h"
#include "shell/Look.h"
#include "shell/NumberRoll.h"
#include "shell/TextMeasure.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace veltrano {

namespace {

// The rows stack downwards from the top of a block. In the power block the figure starts at 14 and
// the first note line at 14 + 34 = 48; the cadence and heart blocks add a gap of 1 above and below
// the figure, so their foot row starts at 50.
constexpr double kFigure = 28;
constexpr double kHeadRow = 14;
constexpr double kFigureRow = 34;
constexpr double kNoteRow = 16;

QFont figureFont() { return RidePaint::font(kFigure, QFont::DemiBold); }
QFont smallFont() { return RidePaint::font(11, QFont::Medium); }
QFont noteFont() { return RidePaint::font(12, QFont::DemiBold); }

// Centres the capital height, not the full line height, in the figure row. With a capital height
// of 20 the baseline lies (34 + 20) / 2 = 27 below `top`, leaving 7 above the digits and 7 below.
double figureBaseline(double top)
{
    return top + (kFigureRow + QFontMetricsF(figureFont()).capHeight()) / 2;
}

// The figure rolling, or the bar that stands in a two-digit figure's room;
// `following` wide after it moves with its end.
double figureOrBar(QPainter& painter, double x, double baseline, const NumberRoll& figure, bool shown,
                   const QColor& color, const QColor& barColor, double following)
{
    if (shown)
        return figure.paint(painter, x, baseline, figureFont(), color, std::nullopt, following);
    // The bar is 28 wide, but the returned end is that of two digits, so the unit or target beside
    // it does not depend on the bar's own length. figureEnd has to give the same position when
    // painting is skipped.
    const double room = RidePaint::width(figureFont(), QStringLiteral("00"), true);
    const double centre = baseline - QFontMetricsF(figureFont()).capHeight() / 2;
    RidePaint::bar(painter, QRectF(x, centre - 2, 28, 4), barColor);
    return x + room;
}

// Where the figure ends, or the bar's room, without painting it.
double figureEnd(double x, const NumberRoll& figure, bool shown)
{
    return x + RidePaint::width(figureFont(), shown ? figure.text() : QStringLiteral("00"), true);
}

// Whether a paint event asks for any of `rect`: a beat of the heart or a
// frame of a roll repaints a small part of a block, and the rest of it,
// clipped away, would still be laid out and shaped for nothing.
bool asked(const QPaintEvent* event, const QRectF& rect)
{
    // The rectangle is rounded outwards to whole pixels and widened by one more on each side, so
    // antialiased edges just outside it still count. Testing the region rather than its bounding
    // box keeps two small distant updates from pulling in what lies between them.
    return event->region().intersects(rect.toAlignedRect().adjusted(-1, -1, 1, 1));
}

// The figure's row, and wherever its roll may draw.
QRectF figureRoom(const QWidget* owner, const NumberRoll& figure, double top)
{
    return QRectF(0, top, owner->width(), kFigureRow).united(figure.area());
}

// A metric's figure (or its bar) on the row below the head, and its unit after
// it, each painted only where the event asks.
void figureWithUnit(QPainter& painter, const QPaintEvent* event, const QWidget* owner, const NumberRoll& figure,
                    bool shown, const QString& unit)
{
    const double baseline = figureBaseline(kHeadRow + 1);
    // The figure's end is needed even when the figure itself is not repainted, because the unit is
    // placed from it. Both branches therefore have to agree on x, or the unit would jump between a
    // partial and a full repaint.
    const double x = asked(event, figureRoom(owner, figure, kHeadRow + 1))
                         ? figureOrBar(painter, 0, baseline, figure, shown,
                                       RidePaint::color(Theme::Color::primaryText),
                                       RidePaint::color(Theme::Color::tertiaryText),
                                       4 + RidePaint::width(smallFont(), unit))
                         : figureEnd(0, figure, shown);
    // The unit's test area runs from its own left edge to the right edge of the widget, so an
    // update confined to the figure's left part leaves the unit alone.
    if (asked(event, QRectF(x + 4, kHeadRow + 1, owner->width() - x - 4, kFigureRow)))
        RidePaint::text(painter, x + 4, baseline, smallFont(), unit, RidePaint::color(Theme::Color::tertiaryText));
}

// `text` in at most `most` lines of `width`, broken between words where it
// can; what still does not fit ends the last line with an ellipsis.
QStringList wrapped(const QString& text, const QFont& font, double width, int most)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // With `most` at 2, the first pass stores one wrapped line and the second takes all the
    // remaining text as the last line. With 1 the whole text goes straight to elision, and with 0
    // the list stays empty.
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < most; line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == most - 1) {
            // Takes everything from this line's start, not just what the layout put on it;
            // otherwise the text would be cut at a word break with no ellipsis to show that more
            // follows.
            lines << TextMeasure::of(font).elided(text.mid(line.textStart()).trimmed(), width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Whether a figure's new text takes the room of the old one, so that only the
// figure itself needs painting anew.
bool sameRoom(const QString& before, const QString& after)
{
    // Compares character counts instead of measuring. "198" to "203" keeps its room, "99" to "100"
    // does not. An empty old text never qualifies, so a figure or target that first appears gets
    // the full repaint.
    return before.size() == after.size() && !before.isEmpty();
}

// Leaves an unchanged name alone, so a screen reader is not notified of a change that did not
// happen.
void setSpoken(QWidget* widget, const QString& spoken)
{
    if (widget->accessibleName() != spoken)
        widget->setAccessibleName(spoken);
}

} // namespace

StripPowerBlockView::StripPowerBlockView(Motion& motion, QWidget* parent)
    : QWidget(parent)
    , m_pulse(new SymbolPulse(this, motion))
    , m_figure(new NumberRoll(this, motion, false))
    , m_target(new NumberRoll(this, motion, false))
{
}

void StripPowerBlockView::setModel(const StripPowerModel& model, bool animate)
{
    if (model == m_model)
        return;
    // The figure rolls from figure to figure, not from or to the bar.
    // A new figure or target of the same length repaints only itself, as it
    // rolls or at once; anything else repaints the block.
    StripPowerModel rest = model;
    // Putting the old figure, target and sentence into a copy of the new model makes the
    // comparison below answer whether anything else differs. A field added to the model then
    // counts as a full change by default, provided its equality operator covers it.
    rest.figure = m_model.figure;
    rest.target = m_model.target;
    rest.spoken = m_model.spoken;
    const bool figuresOnly = rest == m_model && model.figure && m_model.figure
                             && sameRoom(*m_model.figure, *model.figure) && sameRoom(m_model.target, model.target);
    // This has to run before m_model is replaced, since the test for rolling needs to know whether
    // the old model had a figure. A figure that replaces the bar, or gives way to it, is set
    // without animation.
    m_figure->set(model.figure.value_or(QString()), animate && model.figure && m_model.figure);
    m_target->set(model.target, animate);
    m_model = model;
    setSpoken(this, m_model.spoken);
    // Leaving here is sound because figuresOnly has established that the note and the checkpoint
    // error are the same as before, and that the texts kept their length, so tooltip, pulse and
    // size hint need no update.
    if (figuresOnly)
        return;
    setToolTip(m_model.checkpointError ? m_model.checkpointError->toHtmlEscaped() : QString());
    m_pulse->setActive(m_model.note && m_model.note->pulsing);
    updateGeometry();
    update();
}

// Two note lines and a checkpoint error give 14 + 34 + 2 × 16 + 16 = 96 in height. The error adds
// a row but no width, as it is elided when painted.
QSize StripPowerBlockView::sizeHint() const
{
    double w = (m_model.figure ? RidePaint::width(figureFont(), *m_model.figure, true)
                               : RidePaint::width(figureFont(), QStringLiteral("00"), true))
               + 4 + RidePaint::width(smallFont(), m_model.target, true);
    double h = kHeadRow + kFigureRow;
    if (m_model.note) {
        // The note grows downwards, never wider than the block.
        w = std::max(w, RidePaint::symbolWidth(m_model.note->symbol, 12) + 4
                            + RidePaint::width(noteFont(), m_model.note->text));
        // Lines are counted at the widget's present width, not at the width hinted here. A note
        // reserves at least one row even if the wrapped list comes back empty.
        h += kNoteRow * std::max<qsizetype>(1, noteLines().size());
    }
    if (m_model.checkpointError)
        h += kNoteRow;
    // The cap makes a long note wrap into further rows instead of stretching the strip.
    return QSize(int(std::ceil(std::min(w, 260.0))), int(std::ceil(h)));
}

void StripPowerBlockView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString caption = text("Power");
    const QString bolt = QStringLiteral("bolt.fill");
    // Measured even when the caption is not repainted, because the battery mark is placed 8 beyond
    // its end.
    const double cw = RidePaint::captionWidth(caption, bolt);
    if (asked(event, QRectF(0, 0, cw, kHeadRow)))
        RidePaint::caption(painter, 0, 0, kHeadRow, caption, bolt, RidePaint::color(Theme::Color::tertiaryText));
    RidePaint::placeBattery(this, m_mark, m_model.battery, cw + 8, kHeadRow / 2);
    const QColor color = RidePaint::color(m_model.color);
    const double baseline = figureBaseline(kHeadRow);
    const bool shown = m_model.figure.has_value();
    const double x = asked(event, figureRoom(this, *m_figure, kHeadRow))
                         ? figureOrBar(painter, 0, baseline, *m_figure, shown, color, RidePaint::color(Theme::Color::red),
                                       4 + RidePaint::width(smallFont(), m_target->text(), true))
                         : figureEnd(0, *m_figure, shown);
    // The target is tested against the whole figure row plus its own roll area, so any repaint
    // that touches the row draws it again after the figure, at the x found above.
    if (asked(event, figureRoom(this, *m_target, kHeadRow)))
        m_target->paint(painter, x + 4, baseline, smallFont(), RidePaint::color(Theme::Color::tertiaryText));
    double top = kHeadRow + kFigureRow;
    if (m_model.note) {
        const double sw = RidePaint::symbolWidth(m_model.note->symbol, 12);
        QColor symbolColor = color;
        // The pulse scales the alpha the colour already has, and only for the symbol: the note's
        // lines below use the unscaled colour and stay steady.
        symbolColor.setAlphaF(float(symbolColor.alphaF() * m_pulse->opacity()));
        m_pulse->setArea(QRectF(0, top, sw, kNoteRow));
        RidePaint::symbol(painter, m_pulse->area(), m_model.note->symbol, 12, symbolColor);
        for (const QString& line : noteLines()) {
            const QRectF row(sw + 4, top, width() - sw - 4, kNoteRow);
            if (asked(event, row))
                RidePaint::elided(painter, row, noteFont(), line, color);
            // Advances for skipped lines too, since later rows are placed from it. With two note
            // lines these start at 48 and 64, and the checkpoint error lands at 80 whichever of
            // them were repainted.
            top += kNoteRow;
        }
    }
    if (m_model.checkpointError) {
        const QString symbol = QStringLiteral("exclamationmark.triangle.fill");
        const QColor red = RidePaint::color(Theme::Color::red);
        const double sw = RidePaint::symbolWidth(symbol, 12);
        RidePaint::symbol(painter, QRectF(0, top, sw, kNoteRow), symbol, 12, red);
        RidePaint::elided(painter, QRectF(sw + 4, top, width() - sw - 4, kNoteRow), noteFont(),
                          *m_model.checkpointError, red);
    }
}

// Called from sizeHint and from each paint with a note, so the wrapped result is kept in a mutable
// member and reused while the text and the available width stay the same.
QStringList StripPowerBlockView::noteLines() const
{
    if (!m_model.note)
        return {};
    const double room = width() - RidePaint::symbolWidth(m_model.note->symbol, 12) - 4;
    auto& [text, at, lines] = m_noteLines;
    // A cache that has never been filled holds an empty text and width 0, which could match by
    // chance; the empty list check forces the layout in that case.
    if (text != m_model.note->text || at != room || lines.isEmpty()) {
        text = m_model.note->text;
        at = room;
        lines = wrapped(text, noteFont(), room, m_model.note->lines);
    }
    return lines;
}

// --- cadence ---

MetricBlockView::MetricBlockView(Motion& motion, QWidget* parent)
    : QWidget(parent)
    , m_value(new NumberRoll(this, motion, false))
{
}

void MetricBlockView::setModel(const MetricBlockModel& model, bool animate)
{
    if (model == m_model)
        return;
    // Same method as in the power block: the copy differs from the stored model only if something
    // besides the value and the sentence changed. Going from 89 to 90 then repaints the digits
    // alone, while 99 to 100 also renews geometry and the whole block.
    MetricBlockModel rest = model;
    rest.value = m_model.value;
    rest.spoken = m_model.spoken;
    const bool valueOnly = rest == m_model && model.value && m_model.value
                           && sameRoom(QString::number(*m_model.value), QString::number(*model.value));
    m_value->set(model.value ? QString::number(*model.value) : QString(), animate && model.value && m_model.value);
    m_model = model;
    setSpoken(this, m_model.spoken);
    if (valueOnly)
        return;
    updateGeometry();
    update();
}

QSize MetricBlockView::sizeHint() const
{
    // Room is reserved for three digits whatever the value, so the hinted width does not move when
    // cadence passes from 99 to 100. The 14 is a fixed allowance for the symbol, whose real width
    // is measured when painting.
    const double w = std::max(RidePaint::width(figureFont(), QStringLiteral("000"), true) + 4
                                  + RidePaint::width(smallFont(), m_model.unit),
                              TraceSwatch::width + 4 + 14 + 4 + RidePaint::captionWidth(m_model.caption, {}));
    // Always 14 + 1 + 34 + 1 + 16 = 66: the foot row is counted with or without a note, so a note
    // coming or going does not change the block's height.
    return QSize(int(std::ceil(w)), int(kHeadRow + 1 + kFigureRow + 1 + kNoteRow));
}

void MetricBlockView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (asked(event, QRectF(0, 0, width(), kHeadRow))) {
        TraceSwatch::paint(painter, QRectF(0, 0, TraceSwatch::width, kHeadRow),
                           RidePaint::color(Theme::Color::cadenceLine));
        const double x = TraceSwatch::width + 4;
        const double sw = RidePaint::symbolWidth(m_model.symbol, 10.5);
        RidePaint::symbol(painter, QRectF(x, 0, sw, kHeadRow), m_model.symbol, 10.5,
                          RidePaint::color(Theme::Color::cyan));
        // The head row has already been asked for at this point; this narrower test spares the
        // caption when only the swatch or the symbol needs painting.
        if (asked(event, QRectF(x + sw + 4, 0, width() - x - sw - 4, kHeadRow)))
            RidePaint::caption(painter, x + sw + 4, 0, kHeadRow, m_model.caption, {},
                               RidePaint::color(Theme::Color::tertiaryText));
    }
    figureWithUnit(painter, event, this, *m_value, m_model.value.has_value(), m_model.unit);
    const QRectF foot(0, kHeadRow + 2 + kFigureRow, width(), kNoteRow);
    if (m_model.note && asked(event, foot))
        RidePaint::elided(painter, foot, noteFont(), *m_model.note, RidePaint::color(m_model.noteColor));
}

// --- heart rate ---

HeartBlockView::HeartBlockView(Motion& motion, QWidget* parent)
    : QWidget(parent)
    , m_pulse(new SymbolPulse(this, motion))
    , m_value(new NumberRoll(this, motion, false))
{
}

void HeartBlockView::setModel(const HeartBlockModel& model, bool animate)
{
    if (model == m_model)
        return;
    // The rate only paces the pulse, which repaints the heart itself.
    HeartBlockModel rest = model;
    // The rate is masked out along with the value, so 1.2 to 1.3 pulses per second does not force
    // a full repaint. Its appearing or disappearing does, through the has_value comparison below.
    rest.value = m_model.value;
    rest.pulsesPerSecond = m_model.pulsesPerSecond;
    rest.spoken = m_model.spoken;
    const bool valueOnly = rest == m_model && model.value && m_model.value
                           && sameRoom(QString::number(*m_model.value), QString::number(*model.value))
                           && model.pulsesPerSecond.has_value() == m_model.pulsesPerSecond.has_value();
    m_value->set(model.value ? QString::number(*model.value) : QString(), animate && model.value && m_model.value);
    m_model = model;
    setSpoken(this, m_model.spoken);
    // Has to come before the early return, or a new rate arriving with a same-length value would
    // never reach the pulse. The fallback of 1 applies only when the pulse is being switched off.
    m_pulse->setActive(m_model.pulsesPerSecond.has_value(), m_model.pulsesPerSecond.value_or(1));
    if (valueOnly)
        return;
    updateGeometry();
    update();
}

bool HeartBlockView::pulsing() const
{
    return m_pulse->active();
}

QSize HeartBlockView::sizeHint() const
{
    const double w = std::max(RidePaint::width(figureFont(), QStringLiteral("000"), true) + 4
                                  + RidePaint::width(smallFont(), QStringLiteral("bpm")),
                              TraceSwatch::width + 4 + 14 + 4 + RidePaint::captionWidth(text("Heart rate"), {}));
    // The same 66 as the cadence block, so the two line up side by side.
    return QSize(int(std::ceil(w)), int(kHeadRow + 1 + kFigureRow + 1 + kNoteRow));
}

void HeartBlockView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF swatch(0, 0, TraceSwatch::width, kHeadRow);
    if (asked(event, swatch))
        TraceSwatch::paint(painter, swatch,
                           Look::faded(RidePaint::color(Theme::Color::heartLine), m_model.swatchOpacity));
    const double left = TraceSwatch::width + 4;
    const QString heart = QStringLiteral("heart.fill");
    const double sw = RidePaint::symbolWidth(heart, 10.5);
    // The area is renewed at each paint, before it is read back for the test and the drawing
    // below.
    m_pulse->setArea(QRectF(left, 0, sw, kHeadRow));
    if (asked(event, m_pulse->area())) {
        const QRectF area = m_pulse->area();
        const QRect box = area.toAlignedRect();
        const double ratio = Look::paintRatio(painter);
        // Beats change only the opacity, so the glyph is drawn again only when its place or the
        // pixel ratio changes, for example when the window moves to a screen with another scale.
        if (m_heartImage.isNull() || m_heartArea != area || m_heartImage.devicePixelRatio() != ratio) {
            // The image is sized in device pixels and rounded up so no edge is cut: a box of 13 by
            // 14 at ratio 1.5 gives 20 by 21. Its memory starts uninitialised, hence the
            // transparent fill, and the ratio is set before the painter opens so that drawing uses
            // logical coordinates.
            m_heartImage = QImage(int(std::ceil(box.width() * ratio)), int(std::ceil(box.height() * ratio)),
                                  QImage::Format_ARGB32_Premultiplied);
            m_heartImage.setDevicePixelRatio(ratio);
            m_heartImage.fill(Qt::transparent);
            QPainter glyph(&m_heartImage);
            glyph.setRenderHint(QPainter::Antialiasing);
            // Shifting by the box's whole-number corner keeps the fraction of the position: an
            // area starting at 18.4 has its box at 18 and is drawn at 0.4 in the image, so it
            // lands in the right place when the image is drawn at the box's corner.
            RidePaint::symbol(glyph, area.translated(-box.topLeft()), heart, 10.5,
                              RidePaint::color(Theme::Color::red));
            m_heartArea = area;
        }
        // The opacity is confined to the heart; without the restore, the caption and figure
        // painted afterwards would fade with each beat.
        painter.save();
        painter.setOpacity(m_pulse->opacity());
        painter.drawImage(box.topLeft(), m_heartImage);
        painter.restore();
    }
    if (asked(event, QRectF(left + sw + 4, 0, width() - left - sw - 4, kHeadRow)))
        RidePaint::caption(painter, left + sw + 4, 0, kHeadRow, text("Heart rate"), {},
                           RidePaint::color(Theme::Color::tertiaryText));
    figureWithUnit(painter, event, this, *m_value, m_model.value.has_value(), QStringLiteral("bpm"));
    const QRectF foot(0, kHeadRow + 2 + kFigureRow, width(), kNoteRow);
    if (m_model.noStrap && asked(event, foot)) {
        RidePaint::elided(painter, foot, noteFont(), *m_model.noStrap, RidePaint::color(Theme::Color::tertiaryText));
    }
    // The battery mark and the missing-strap text share the foot row, so the mark is given no
    // battery while that text is present. This call is outside the paint tests and runs at every
    // paint.
    RidePaint::placeBattery(this, m_mark, m_model.noStrap ? std::nullopt : m_model.battery, 0, foot.center().y());
}

// --- compact ---

CompactMetricView::CompactMetricView(QWidget* parent)
    : QWidget(parent)
{
}

void CompactMetricView::setModel(const CompactMetricModel& model)
{
    if (model == m_model)
        return;
    m_model = model;
    // This model carries no ready sentence, so one is put together here: label "Cadence", value
    // "90" and unit "rpm" read as "Cadence, 90 rpm".
    setSpoken(this, m_model.label + QStringLiteral(", ") + m_model.value + QStringLiteral(" ") + m_model.unit);
    updateGeometry();
    update();
}

// Adds up symbol, value and unit with the two gaps of 4 that paintEvent leaves between them. The
// value is measured as it is, with no digits reserved, so each model change also renews the
// geometry.
QSize CompactMetricView::sizeHint() const
{
    const double w = RidePaint::symbolWidth(m_model.symbol, 11) + 4
                     + RidePaint::width(RidePaint::font(15, QFont::DemiBold), m_model.value, true) + 4
                     + RidePaint::width(RidePaint::font(11), m_model.unit);
    return QSize(int(std::ceil(w)), 20);
}

void CompactMetricView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont figure = RidePaint::font(15, QFont::DemiBold);
    // Centres on the widget's actual height rather than the hinted 20, so the line stays in the
    // middle if the layout gives it more. At height 20 and capital height 11 the baseline is at
    // 15.5.
    const double baseline = (height() + QFontMetricsF(figure).capHeight()) / 2;
    const double sw = RidePaint::symbolWidth(m_model.symbol, 11);
    RidePaint::symbol(painter, QRectF(0, 0, sw, height()), m_model.symbol, 11, RidePaint::color(m_model.tint));
    double x = RidePaint::text(painter, sw + 4, baseline, figure, m_model.value,
                               RidePaint::color(Theme::Color::primaryText), true);
    RidePaint::text(painter, x + 4, baseline, RidePaint::font(11), m_model.unit,
                    RidePaint::color(Theme::Color::tertiaryText));
}

} // namespace veltrano
