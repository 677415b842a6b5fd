/*
 * Paints the ride's power, place, readout and chart blocks from models and repaints as little as
 * it can. A setter compares the new model with the one shown: if only rolling figures changed and
 * each keeps its width, just their areas are updated, otherwise the whole block. The paint events
 * of the three blocks with rolls fill the dirty rectangle first and then skip the parts it does
 * not reach. Their idealWidth() repeats the gaps and fonts of the painting, so the two have to
 * change together. SymbolPulse runs separate beats with a timer between them.
 */
#include "screens/ride/RideBlocks.h"

#include "base/Text.h"
#include "platform/Motion.h"
#include "screens/charts/RideChartView.h"
#include "screens/ride/RidePaint.h"
#include "screens/ride/TraceSwatch.h"
#include "screens/ride/ZoneChip.h"
#include "shell/Look.h"
#include "shell/NumberRoll.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace veltrano {

namespace {

// The power and place blocks stack these rows from the top: the caption takes 0 to 12, the
// figure's row starts at 12 + 4 = 16, and the next row starts 4 below the figure's.
constexpr double kCaptionRow = 12;
constexpr double kRowSpacing = 4;
constexpr double kNoteRow = 14;
constexpr double kErrorRow = 15;
constexpr double kNextRow = 13;

// The baseline that centres a font's capitals in a row.
double baselineIn(double top, double height, const QFont& font)
{
    // For a row from 16 that is 29 high and capitals 21 high, the baseline is 16 + (29 + 21) / 2 =
    // 41, with 4 left above the capitals and 4 below.
    const QFontMetricsF metrics(font);
    return top + (height + metrics.capHeight()) / 2;
}

// A figure's share of its stack: its row and half the spacing on either
// side. The figure's line box reaches further, over the caption above and the
// line below; its roll stays in this share.
DigitRoll::LineBox figureShare(double rowTop, double rowHeight)
{
    // A row from 16 that is 29 high gets 14 to 47: halfway into the gap above, which starts at 12,
    // and halfway into the one below, which ends at 49.
    return {rowTop - kRowSpacing / 2, rowTop + rowHeight + kRowSpacing / 2};
}

void setSpoken(QWidget* widget, const QString& spoken)
{
    // Setting a name notifies assistive tools even when it is the same, so an unchanged one is not
    // set again.
    if (widget->accessibleName() != spoken)
        widget->setAccessibleName(spoken);
}

// Whether a figure's new text takes the room of the one shown, so that its
// roll repaints it in place and nothing after it moves.
bool samePlace(const QFont& font, const std::optional<QString>& from, const std::optional<QString>& to)
{
    // Equal lengths are not enough, the measured widths have to match. If either text is absent,
    // or both are, the answer is false and the caller repaints the whole block.
    return from && to && RidePaint::width(font, *from, true) == RidePaint::width(font, *to, true);
}

// A roll that starts in the room of the text shown repaints that room from
// its first frame on; the block paints it once now, as the roll begins.
void showRoll(QWidget* owner, const NumberRoll* roll)
{
    if (!roll->rolling() || roll->area().isEmpty())
        return;
    // The area is rounded outwards to whole pixels, and one more on each side takes in edges
    // softened by antialiasing.
    owner->update(roll->area().toAlignedRect().adjusted(-1, -1, 1, 1));
}

// A block on the window's opaque background paints that background itself,
// so that a roll's repaint does not paint the window beneath it first.
void standOnBackground(QWidget* block)
{
    // With this attribute Qt no longer clears the block before painting. Each paintEvent() of such
    // a block therefore has to call fillBackground() before it draws, or old pixels would stay.
    block->setAttribute(Qt::WA_OpaquePaintEvent);
}

void fillBackground(QPainter& painter, const QPaintEvent* event)
{
    painter.fillRect(event->rect(), Look::color(Theme::Color::background));
}

// Whether a paint event's dirty rectangle reaches the rows from `top` to
// `bottom`, with room for glyphs that stand out of their row.
bool reaches(const QPaintEvent* event, double top, double bottom)
{
    constexpr double slack = 4;
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get its edge. For
    // rows from 49 on, a dirty rectangle whose edge is at 46 reaches them, since 46 > 49 - 4, and
    // one with its edge at 45 does not.
    return event->rect().bottom() + 1 > top - slack && event->rect().top() < bottom + slack;
}

} // namespace

SymbolPulse::SymbolPulse(QWidget* owner, Motion& motion)
    : QObject(owner)
    , m_owner(owner)
    , m_motion(motion)
{
}

void SymbolPulse::setActive(bool active, double perSecond)
{
    if (!active) {
        // The members are null before the objects are deleted, and the callbacks check against
        // m_run, so nothing from the stopped beat can change the opacity after this. Deleting the
        // timer also cancels a beat that was waiting to start.
        delete std::exchange(m_run, nullptr);
        delete std::exchange(m_rest, nullptr);
        m_next.reset();
        show(1);
        return;
    }
    const Pulse::Beat beat = Pulse::beat(perSecond);
    // Already pulsing: a beat under way is not cut short. A different rate waits in m_next for the
    // next beat, and asking for the present rate again drops a waiting one. Repeated calls with
    // one rate therefore never restart the pulse.
    if (m_rest) {
        m_next = beat == m_beat ? std::nullopt : std::optional(beat);
        return;
    }
    m_beat = beat;
    // Between beats nothing runs, so nothing wakes the frame clock; the next
    // beat starts with the rate of that moment.
    m_rest = new QTimer(this);
    m_rest->setSingleShot(true);
    m_rest->setTimerType(Qt::PreciseTimer);
    connect(m_rest, &QTimer::timeout, this, [this] {
        // Takes over the waiting rate, if there is one, and empties m_next so that it is applied
        // once.
        if (m_next)
            m_beat = *std::exchange(m_next, std::nullopt);
        startBeat();
    });
    startBeat();
}

void SymbolPulse::startBeat()
{
    // Each beat has its own run object. Callbacks left over from an earlier beat hold a pointer
    // that is null or differs from m_run, and so do nothing.
    delete m_run;
    m_run = new QObject(this);
    // Guarded: a Motion may end a run after its owner went.
    const QPointer<QObject> live(m_run);
    m_motion.runFrames(
        m_run, m_beat.length, Pulse::framesPerSecond, QEasingCurve(QEasingCurve::Linear),
        [this, live](double progress) {
            // Progress goes linearly from 0 to 1, so multiplying by the length gives the time
            // within the beat: for a beat of 0.4 s, progress 0.5 is 0.2 s.
            if (live && live == m_run)
                show(Pulse::opacity(m_beat, Pulse::frameAt(m_beat, progress * m_beat.length)));
        },
        [this, live] {
            // The timer covers only what is left of the period: with a period of 1 s and a beat of
            // 0.4 s it waits 600 ms. A beat as long as its period or longer gives 0, and the next
            // one follows at once.
            if (live && live == m_run && m_rest)
                m_rest->start(std::max(0, int(std::lround(1000 * (m_beat.period - m_beat.length)))));
        });
}

void SymbolPulse::show(double opacity)
{
    // Frames that leave the opacity as it was cost no repaint.
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    // Before the owner has painted the symbol, its place is unknown: the whole owner.
    if (m_area.isEmpty())
        m_owner->update();
    else
        m_owner->update(m_area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

bool SymbolPulse::active() const
{
    // The timer object exists from activation to deactivation, so this is true during a beat and
    // in the rest between two beats.
    return m_rest != nullptr;
}

// --- power ---

PowerBlockView::PowerBlockView(Motion& motion, QWidget* parent)
    : QWidget(parent)
    , m_pulse(new SymbolPulse(this, motion))
    , m_figure(new NumberRoll(this, motion, false))
    , m_target(new NumberRoll(this, motion, false))
{
    setAccessibleName(QString());
    standOnBackground(this);
}

void PowerBlockView::setModel(const PowerBlockModel& model, bool animate)
{
    if (model == m_model)
        return;
    // When only the figures changed, each in its own room, their rolls
    // repaint them and the rest of the block stays as it is.
    PowerBlockModel rest = model;
    // Puts the shown figures and spoken text into a copy of the new model; if the copy then equals
    // the old model, nothing else has changed. A power going from 250 to 251 at the same target
    // passes this test.
    rest.figure = m_model.figure;
    rest.target = m_model.target;
    rest.spoken = m_model.spoken;
    // The order matters: once the rest is known to be equal, so are the font sizes, and the new
    // model's size is right for measuring the old text too.
    const bool figuresOnly =
        rest == m_model && samePlace(RidePaint::font(model.figureSize, QFont::DemiBold), m_model.figure, model.figure)
        && samePlace(RidePaint::font(model.targetSize, QFont::Medium), m_model.target, model.target);
    // The figure rolls from figure to figure, not from or to the bar.
    m_figure->set(model.figure.value_or(QString()), animate && model.figure && m_model.figure);
    m_target->set(model.target, animate);
    // The old model is replaced only now, because the comparisons, the width checks and the
    // condition for rolling the figure all read it.
    m_model = model;
    setSpoken(this, m_model.spoken);
    // The tooltip and the pulse can be left alone on this path: the error and the note they depend
    // on were just found unchanged.
    if (figuresOnly) {
        showRoll(this, m_figure);
        showRoll(this, m_target);
        return;
    }
    setToolTip(m_model.checkpointError ? m_model.checkpointError->toHtmlEscaped() : QString());
    // A note that has gone, or one that does not pulse, stops the pulse and brings the symbol back
    // to full opacity.
    m_pulse->setActive(m_model.note && m_model.note->pulsing);
    update();
}

double PowerBlockView::idealWidth() const
{
    const QFont figure = RidePaint::font(m_model.figureSize, QFont::DemiBold);
    // Without a figure the bar's width counts instead, 0.8 of the font size: 24 at size 30. This
    // and the gaps of 6 and 4 below have to match paintEvent().
    double w = m_model.figure ? RidePaint::width(figure, *m_model.figure, true) : 0.8 * m_model.figureSize;
    w += 6 + RidePaint::width(RidePaint::font(m_model.targetSize, QFont::Medium), m_model.target, true);
    if (m_model.battery)
        w += 6 + RidePaint::batterySize(*m_model.battery, 11).width();
    double note = 0;
    if (m_model.note)
        note = RidePaint::symbolWidth(m_model.note->symbol, 12) + 4
               + RidePaint::width(RidePaint::font(12, QFont::DemiBold), m_model.note->text);
    // Rounded up, since a widget's width is whole pixels and a lost fraction could cut a text. The
    // checkpoint error is left out on purpose of width: it is elided to the block and does not
    // widen it.
    return std::ceil(std::max({w, note, RidePaint::captionWidth(text("Power"), QStringLiteral("bolt.fill"))}));
}

void PowerBlockView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    fillBackground(painter, event);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor noteColor = RidePaint::color(m_model.color);
    if (reaches(event, 0, kCaptionRow))
        RidePaint::caption(painter, 0, 0, kCaptionRow, text("Power"), QStringLiteral("bolt.fill"),
                           RidePaint::color(Theme::Color::tertiaryText));

    const double rowTop = kCaptionRow + kRowSpacing;
    const double rowHeight = m_model.figureSize - 1;
    const QFont figure = RidePaint::font(m_model.figureSize, QFont::DemiBold);
    const double baseline = baselineIn(rowTop, rowHeight, figure);
    // A figure's line box reaches past its row: the rolls' own areas count too.
    const QRectF rolls = m_figure->area() | m_target->area();
    if (reaches(event, rowTop, rowTop + rowHeight) || event->rect().intersects(rolls.toAlignedRect())) {
        double x = 0;
        if (m_model.figure) {
            // The roll returns where the figure ends, and the target follows 6 further on, so
            // target and battery move with the figure's width.
            x = m_figure->paint(painter, 0, baseline, figure, noteColor, figureShare(rowTop, rowHeight));
        } else {
            const double w = 0.8 * m_model.figureSize;
            // At size 30 the bar is max(3, 4) = 4 high; with the baseline at 41 it lies from 41 -
            // 9 - 4 = 28 to 32, at about the middle of the missing digits.
            const double h = std::max(m_model.figureSize / 10, 4.0);
            RidePaint::bar(painter, QRectF(0, baseline - 0.3 * m_model.figureSize - h, w, h),
                           RidePaint::color(Theme::Color::red));
            x = w;
        }
        x = m_target->paint(painter, x + 6, baseline, RidePaint::font(m_model.targetSize, QFont::Medium),
                            RidePaint::color(Theme::Color::secondaryText), figureShare(rowTop, rowHeight));
        // Centred on the target's digits.
        const QFontMetricsF target(RidePaint::font(m_model.targetSize, QFont::Medium));
        RidePaint::placeBattery(this, m_mark, m_model.battery, x + 6, baseline - target.capHeight() / 2);
    }

    const double noteTop = rowTop + rowHeight + kRowSpacing;
    if (!reaches(event, noteTop, height()))
        return;
    if (m_model.note) {
        const double w = RidePaint::symbolWidth(m_model.note->symbol, 12);
        QColor symbolColor = noteColor;
        // Only the symbol pulses, the note's text keeps its colour. The pulse multiplies the
        // colour's own alpha, so a colour at 0.8 with a pulse of 0.5 is drawn at 0.4.
        symbolColor.setAlphaF(float(symbolColor.alphaF() * m_pulse->opacity()));
        // Tells the pulse where the symbol is, so that its next frames repaint this area alone. It
        // is set again at each paint of the row because the place depends on the figure size and
        // the symbol.
        m_pulse->setArea(QRectF(0, noteTop, w, kNoteRow));
        RidePaint::symbol(painter, m_pulse->area(), m_model.note->symbol, 12, symbolColor);
        RidePaint::elided(painter, QRectF(w + 4, noteTop, width() - w - 4, kNoteRow), RidePaint::font(12, QFont::DemiBold),
                          m_model.note->text, noteColor);
    }
    if (m_model.checkpointError) {
        // The error's row lies below the note's row even when there is no note, so it does not
        // jump when a note comes or goes.
        const double top = noteTop + kNoteRow + kRowSpacing;
        const QColor red = RidePaint::color(Theme::Color::red);
        const QString symbol = QStringLiteral("exclamationmark.triangle.fill");
        const double w = RidePaint::symbolWidth(symbol, 12);
        RidePaint::symbol(painter, QRectF(0, top, w, kErrorRow), symbol, 12, red);
        RidePaint::elided(painter, QRectF(w + 4, top, width() - w - 4, kErrorRow), RidePaint::font(12, QFont::DemiBold),
                          *m_model.checkpointError, red);
    }
}

// --- place ---

PlaceBlockView::PlaceBlockView(Motion& motion, QWidget* parent)
    : QWidget(parent)
    , m_motion(motion)
    , m_time(new NumberRoll(this, motion, true))
{
    standOnBackground(this);
    connect(m_time, &NumberRoll::rested, this, [this] {
        // The flag is cleared before the signal goes out, so a room that was kept is reported
        // once, and a roll that kept none reports nothing.
        if (std::exchange(m_keepsRoom, false))
            emit idealWidthChanged();
    });
}

// Call this while m_model is still the old model: a leaving chip takes its text from there. The
// caller has to end an earlier run first, since m_chipRun is overwritten.
void PlaceBlockView::moveChip(bool appears)
{
    // The chip grows from nothing about its centre while it fades in, and
    // shrinks and fades away when it goes.
    m_leavingChip = appears ? QString() : m_model.intensityChip.value_or(QString());
    m_chipScale = appears ? 0 : 1;
    m_chipRun = new QObject(this);
    QPointer<QObject> live(m_chipRun);
    // Deleting the run object makes `live` null, so callbacks of a run that was cut short leave
    // the scale and the text of its successor alone.
    m_motion.run(
        m_chipRun, Look::springDurationMs() / 1000.0, Look::springCurve(),
        [this, live, appears](double progress) {
            if (!live)
                return;
            m_chipScale = appears ? progress : 1 - progress;
            update();
        },
        [this, live] {
            if (!live)
                return;
            m_chipScale = 1;
            m_leavingChip.clear();
            update();
        });
}

void PlaceBlockView::setModel(const PlaceBlockModel& model, bool animate)
{
    if (model == m_model)
        return;
    // Only the time left changed, in its own room: its roll repaints it.
    PlaceBlockModel rest = model;
    // The same test as in the power block: with the time and the spoken text made equal, any
    // remaining difference means more than the time has changed.
    rest.timeLeft = m_model.timeLeft;
    rest.spoken = m_model.spoken;
    const bool timeOnly =
        rest == m_model && samePlace(RidePaint::font(model.timeSize, QFont::DemiBold), m_model.timeLeft, model.timeLeft);
    m_time->set(model.timeLeft.value_or(QString()), animate && model.timeLeft && m_model.timeLeft);
    // A time left that gets narrower rolls in the room of the old one, where
    // the rider saw it; the block gives that room back when the roll rests.
    const QFont timeFont = RidePaint::font(model.timeSize, QFont::DemiBold);
    // Going from "10:00" to "9:59" the text loses a digit, so the wider room is kept until the
    // roll rests. Without a roll, or towards a text as wide or wider, there is nothing to give
    // back.
    m_keepsRoom = m_time->rolling()
                  && RidePaint::width(timeFont, m_time->leaving(), true)
                         > RidePaint::width(timeFont, m_time->text(), true);
    if (timeOnly) {
        m_model = model;
        setSpoken(this, m_model.spoken);
        showRoll(this, m_time);
        return;
    }
    // Only a chip that comes or goes counts as a change here. One that stays with a new text is
    // simply drawn with that text, without growing or shrinking.
    const bool chipChanges = model.intensityChip.has_value() != m_model.intensityChip.has_value();
    if (chipChanges) {
        // Ends a chip animation under way and returns to the resting state, so that without a new
        // animation the chip stands at full size, or is gone, at once.
        delete std::exchange(m_chipRun, nullptr);
        m_chipScale = 1;
        m_leavingChip.clear();
    }
    // A hidden block or Reduce Motion takes the resting state just set; otherwise moveChip()
    // starts from it, before the model is replaced below.
    if (chipChanges && animate && !m_motion.reduceMotion() && isVisible())
        moveChip(model.intensityChip.has_value());
    m_model = model;
    setSpoken(this, m_model.spoken);
    update();
}

namespace {
QFont chipFont() { return RidePaint::font(10, QFont::Bold); }
QFont leftFont() { return RidePaint::font(12, QFont::Medium); }
QFont nextFont() { return RidePaint::font(11, QFont::Medium); }
} // namespace

double PlaceBlockView::idealWidth() const
{
    double caption = RidePaint::captionWidth(m_model.caption, m_model.captionSymbol.value_or(QString()));
    // A gap of 6 before the caption, then the chip's text with 6 on either side; paintCaption()
    // uses the same numbers.
    if (m_model.intensityChip)
        caption += 6 + RidePaint::width(chipFont(), *m_model.intensityChip) + 12;
    double time = 0;
    if (m_model.timeLeft) {
        const QFont font = RidePaint::font(m_model.timeSize, QFont::DemiBold);
        double figure = RidePaint::width(font, *m_model.timeLeft, true);
        // While the time rolls, the wider of the leaving and the new text counts, so the old
        // digits are not cut at the block's edge.
        if (m_time->rolling())
            figure = std::max(figure, RidePaint::width(font, m_time->leaving(), true));
        time = figure + 5 + RidePaint::width(leftFont(), text("left"));
    }
    const double next = RidePaint::width(nextFont(), m_model.nextLine);
    return std::ceil(std::max({caption, time, next}));
}

void PlaceBlockView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    fillBackground(painter, event);
    painter.setRenderHint(QPainter::Antialiasing);
    const double right = width();
    const double rowTop = kCaptionRow + kRowSpacing;
    const double rowHeight = m_model.timeSize - 1;
    const double nextTop = rowTop + rowHeight + kRowSpacing;
    // The time's line box reaches past its row, into the rows beside it.
    const bool rolling = event->rect().intersects(m_time->area().toAlignedRect());

    // Caption row, right-aligned: the intensity chip, then the caption.
    if (reaches(event, 0, kCaptionRow))
        paintCaption(painter);

    // Time left with "left", right-aligned on one baseline.
    if (m_model.timeLeft && (rolling || reaches(event, rowTop, rowTop + rowHeight))) {
        const QFont time = RidePaint::font(m_model.timeSize, QFont::DemiBold);
        const QString left = text("left");
        const double leftWidth = RidePaint::width(leftFont(), left);
        const double timeWidth = RidePaint::width(time, *m_model.timeLeft, true);
        const double baseline = baselineIn(rowTop, rowHeight, time);
        // Laid out from the right edge with the width of the new text: in a block 200 wide, with
        // "left" 20 wide and a time of 60, the time starts at 200 - 20 - 5 - 60 = 115. The word
        // "left" stays put whatever the time's width.
        m_time->paint(painter, right - leftWidth - 5 - timeWidth, baseline, time, RidePaint::color(m_model.timeColor),
                      figureShare(rowTop, rowHeight));
        RidePaint::text(painter, right - leftWidth, baseline, leftFont(), left,
                        RidePaint::color(Theme::Color::tertiaryText));
    }

    // The next line, shrinking to 0.8 of its size before it is cut.
    if (!reaches(event, nextTop, nextTop + kNextRow))
        return;
    QFont next = nextFont();
    const double full = RidePaint::width(next, m_model.nextLine);
    // In a width of 90 a line of 100 is drawn at 0.9 of its size. A line of 200 would need 0.45,
    // so it stops at 0.8 and elided() cuts the rest.
    if (full > right && full > 0)
        next.setPointSizeF(next.pointSizeF() * std::max(0.8, right / full));
    RidePaint::elided(painter, QRectF(0, nextTop, right, kNextRow), next, m_model.nextLine,
                      RidePaint::color(Theme::Color::secondaryText), Qt::AlignRight);
}

void PlaceBlockView::paintCaption(QPainter& painter)
{
    const double right = width();
    const QString symbol = m_model.captionSymbol.value_or(QString());
    const double captionWidth = RidePaint::captionWidth(m_model.caption, symbol);
    RidePaint::caption(painter, right - captionWidth, 0, kCaptionRow, m_model.caption, symbol,
                       RidePaint::color(m_model.captionColor));
    // A leaving chip is no longer in the model, so its text comes from m_leavingChip until its run
    // has finished. At scale 0 there is nothing to draw.
    const QString chipText = m_model.intensityChip.value_or(m_leavingChip);
    if (!chipText.isEmpty() && m_chipScale > 0) {
        const QFont f = chipFont();
        const double w = RidePaint::width(f, chipText) + 12;
        // Placed from the right: with a width of 200, a caption of 60 and a chip of 40, the chip
        // starts at 200 - 60 - 6 - 40 = 94 and ends 6 before the caption.
        const QRectF chip(right - captionWidth - 6 - w, -1, w, kCaptionRow + 2);
        painter.save();
        // Moves the origin to the chip's centre, scales and moves it back. Scaled about the
        // block's corner instead, the chip would slide as it grows.
        painter.translate(chip.center());
        painter.scale(m_chipScale, m_chipScale);
        painter.translate(-chip.center());
        // A spring can overshoot: the scale may pass 1 for a moment, but the opacity has to stay
        // between 0 and 1.
        painter.setOpacity(std::clamp(m_chipScale, 0.0, 1.0));
        painter.fillPath(Look::capsule(chip), Look::faded(RidePaint::color(Theme::Color::cyan), 0.18));
        RidePaint::elided(painter, chip, f, chipText, RidePaint::color(Theme::Color::cyan), Qt::AlignHCenter);
        painter.restore();
    }
}

// --- readouts ---

ReadoutView::ReadoutView(Motion& motion, QWidget* parent)
    : QWidget(parent)
    , m_value(new NumberRoll(this, motion, false))
{
    standOnBackground(this);
}

void ReadoutView::setModel(const ReadoutModel& model, bool animate)
{
    if (model == m_model)
        return;
    // Gives the value as the text that is painted. A missing value has no text, so a change from
    // or to the bar repaints the whole block and does not roll.
    const auto shown = [](const ReadoutModel& m) {
        return m.value ? std::optional(QString::number(*m.value)) : std::nullopt;
    };
    // Only the value changed, in its own room: its roll repaints it.
    ReadoutModel rest = model;
    rest.value = m_model.value;
    rest.spoken = m_model.spoken;
    const bool valueOnly =
        rest == m_model && samePlace(RidePaint::font(model.size, QFont::DemiBold), shown(m_model), shown(model));
    // The old model is still needed here to tell whether a number was showing, so it is replaced
    // only afterwards.
    m_value->set(shown(model).value_or(QString()), animate && model.value && m_model.value);
    m_model = model;
    setSpoken(this, m_model.spoken);
    if (valueOnly)
        showRoll(this, m_value);
    else
        update();
}

namespace {
QFont unitFont() { return RidePaint::font(11, QFont::Medium); }
} // namespace

double ReadoutView::idealWidth() const
{
    // The columns before the value: 14 for the line sample or dots, 13 for the symbol and a gap of
    // 6 after each, 39 in all. paintEvent() advances by the same steps.
    double w = 14 + 6 + 13 + 6;
    const QFont figure = RidePaint::font(m_model.size, QFont::DemiBold);
    // A missing value is drawn as a bar 18 wide.
    w += m_model.value ? RidePaint::width(figure, QString::number(*m_model.value), true) : 18;
    w += 3 + RidePaint::width(unitFont(), m_model.unit);
    if (m_model.chip)
        w += 6 + ZoneChip::size(*m_model.chip).width();
    if (m_model.hint)
        w += 6 + RidePaint::width(unitFont(), *m_model.hint, true);
    if (m_model.battery)
        w += 6 + RidePaint::batterySize(*m_model.battery, 11).width();
    return std::ceil(w);
}

void ReadoutView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    fillBackground(painter, event);
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = height();
    const QColor tertiary = RidePaint::color(Theme::Color::tertiaryText);
    // The parts sit side by side: those a roll's repaint does not reach are
    // only measured, for where the next one goes.
    const QRect dirty = event->rect();
    // The horizontal counterpart of reaches(), with 2 pixels of slack. A dirty rectangle from 45
    // to 80 skips the sample at 0 to 14 and the symbol at 20 to 33.
    const auto reached = [&](double from, double to) { return dirty.right() + 1 > from - 2 && dirty.left() < to + 2; };
    double x = 0;
    if (reached(0, 14)) {
        if (m_model.missing) {
            for (int i = 0; i < 3; ++i) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(tertiary);
                // The dots start at 0, 5.5 and 11 and are 3 wide, so they fill the sample's 14
                // exactly and nothing after them moves when the data goes missing.
                painter.drawEllipse(QRectF(x + i * 5.5, h / 2 - 1.5, 3, 3));
            }
        } else {
            TraceSwatch::paint(painter, QRectF(0, 0, TraceSwatch::width, h), RidePaint::color(m_model.line));
        }
    }
    x += 14 + 6;
    if (reached(x, x + 13))
        RidePaint::symbol(painter, QRectF(x, 0, 13, h), m_model.symbol, 10.5,
                          m_model.missing ? tertiary : RidePaint::color(m_model.tint));
    x += 13 + 6;
    const QFont figure = RidePaint::font(m_model.size, QFont::DemiBold);
    const double baseline = baselineIn(0, h, figure);
    if (m_model.value) {
        // A rolling value draws a little past its text: its roll knows where.
        const QRectF rolls = m_value->area();
        // The end is measured with the font and text that the roll paints, so the unit stays in
        // place whether the value is painted in this event or skipped.
        const double end = x + RidePaint::width(figure, QString::number(*m_model.value), true);
        if (reached(x, end) || (!rolls.isEmpty() && reached(rolls.left(), rolls.right())))
            x = m_value->paint(painter, x, baseline, figure, RidePaint::color(Theme::Color::primaryText));
        else
            x = end;
    } else {
        RidePaint::bar(painter, QRectF(x, baseline - 0.15 * m_model.size - 3, 18, 3), tertiary);
        x += 18;
    }
    const QFont unit = unitFont();
    const double unitEnd = x + 3 + RidePaint::width(unit, m_model.unit);
    if (reached(x + 3, unitEnd))
        RidePaint::text(painter, x + 3, baseline, unit, m_model.unit, tertiary);
    // x advances past the unit, chip and hint even when they are not painted; otherwise a small
    // repaint would put the later parts in the wrong place.
    x = unitEnd;
    if (m_model.chip) {
        const double w = ZoneChip::size(*m_model.chip).width();
        if (reached(x + 6, x + 6 + w))
            ZoneChip::paint(painter, QRectF(x + 6, 0, 40, h), *m_model.chip);
        x += 6 + w;
    }
    if (m_model.hint) {
        const double end = x + 6 + RidePaint::width(unit, *m_model.hint, true);
        if (reached(x + 6, end))
            RidePaint::text(painter, x + 6, baseline, unit, *m_model.hint, RidePaint::color(m_model.hintColor), true);
        x = end;
    }
    // Done in each paint, whatever the dirty rectangle: x has passed every part by now, so the
    // position is right even after a partial repaint.
    RidePaint::placeBattery(this, m_mark, m_model.battery, x + 6, h / 2);
}

// --- chart ---

ChartBlockView::ChartBlockView(QWidget* parent)
    : QWidget(parent)
{
}

void ChartBlockView::setModel(const ChartBlockModel& model)
{
    if (model == m_model)
        return;
    m_model = model;
    setSpoken(this, m_model.spoken);
    // Only a yellow end text gets a tooltip, which gives it in full where the row may cut it. It
    // is escaped because a tooltip could otherwise read it as markup.
    setToolTip(m_model.end && m_model.end->color == Theme::Color::yellow ? m_model.end->text.toHtmlEscaped()
                                                                        : QString());
    update();
}

void ChartBlockView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // This block does not fill a background or skip parts: each paint draws the chart and the row
    // under it anew.
    paintRideChart(painter, QRectF(0, 0, width(), m_model.chartHeight), m_model.chart);

    const double top = m_model.chartHeight + 3;
    const double rowHeight = 13;
    const QFont f = RidePaint::font(m_model.foot, QFont::Medium);
    const double clockWidth = RidePaint::symbolWidth(QStringLiteral("clock"), m_model.foot);
    RidePaint::symbol(painter, QRectF(0, top, clockWidth, rowHeight), QStringLiteral("clock"), m_model.foot,
                      RidePaint::color(Theme::Color::tertiaryText));
    const double baseline = baselineIn(top, rowHeight, f);
    // The elapsed time is never cut. Where it ends decides the room for the end text, which starts
    // 8 further on, is aligned to the right edge and is elided if it does not fit.
    const double elapsedEnd = RidePaint::text(painter, clockWidth + 4, baseline, f, m_model.elapsed,
                                              RidePaint::color(Theme::Color::secondaryText), true);
    if (m_model.end) {
        const double left = elapsedEnd + 8;
        RidePaint::elided(painter, QRectF(left, top, width() - left, rowHeight), f, m_model.end->text,
                          RidePaint::color(m_model.end->color), Qt::AlignRight, true);
    }
}

} // namespace veltrano
