/*
 * Shows a ride on one line inside a centred capsule and leaves out content when room is short.
 * setFrame stores the frame and fills the number rolls, then calls measure, relayout and update in
 * that order. measure builds the items, computes the capsule width of each level and chooses one.
 * relayout places the child widgets and records each item's offset, which paintEvent uses to draw
 * the rest. Widths in measure and positions in paintEvent must use the same gaps, or text and
 * child widgets drift apart.
 */
#include "screens/strip/MiniStrip.h"

#include "base/Text.h"
#include "ride/RideText.h"
#include "screens/battery/StripBatteryMark.h"
#include "screens/strip/StripControlsRow.h"
#include "screens/strip/StripSource.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/NumberRoll.h"
#include "shell/Tag.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <tuple>

namespace veltrano {

using MiniItem = MiniLevels::Item;
using StripPaint::Piece;

namespace {

QColor color(Theme::Color name)
{
    return Look::color(name);
}

// A block a screen reader reads as one element; it paints nothing.
class SpokenBlock final : public QWidget {
public:
    explicit SpokenBlock(QWidget* parent)
        : QWidget(parent)
    {
        // Blocks lie over the painted figures; mouse events have to pass through them to the
        // strip.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
};

// The line all items stand on: the large figures' capitals centred in the capsule.
double baseline()
{
    // The baseline lies half a capital's height below the middle: capitals 14 high put it 7 lower.
    // The font is measured on the first call and the result kept.
    static const double offset = QFontMetricsF(Fonts::text(20, QFont::DemiBold)).capHeight() / 2;
    return MiniLevels::height / 2 + offset;
}

} // namespace

MiniStrip::MiniStrip(StripSource& source, Motion& motion, std::function<void(bool)> setConfirming, QWidget* parent)
    : QWidget(parent)
    , m_source(source)
{
    // Every figure gets its roll here, because later code fetches them with at(), which throws for
    // a missing key.
    for (Figure figure : {Figure::power, Figure::target, Figure::cadence, Figure::heartRate, Figure::timeLeft,
                          Figure::elapsed})
        m_rolls[figure] = new NumberRoll(this, motion, false);
    setFocusPolicy(Qt::NoFocus);
    m_controls = new StripControlsRow(source, std::move(setConfirming), this);
    m_controls->hide();
    m_erg = new Tag(QString(), color(Theme::Color::link), this);
    m_erg->hide();
    // The marks start with an empty display and stay hidden; measure gives them the real one
    // before relayout shows them.
    const BatteryDisplay none{};
    m_trainerMark = new StripBatteryMark(none, BatterySlot::trainer, false, this);
    m_trainerMark->hide();
    m_strapMark = new StripBatteryMark(none, BatterySlot::strap, false, this);
    m_strapMark->hide();
    for (MiniItem item : {MiniItem::power, MiniItem::cadence, MiniItem::heartRate, MiniItem::segment,
                          MiniItem::elapsed}) {
        auto* block = new SpokenBlock(this);
        block->hide();
        m_blocks[item] = block;
    }
}

// Returns null for the rule, the controls and the tag, which have no block. relayout uses this to
// tell the kinds of item apart.
QWidget* MiniStrip::block(MiniLevels::Item item) const
{
    const auto found = m_blocks.find(item);
    return found == m_blocks.end() ? nullptr : found->second;
}

void MiniStrip::setFrame(const StripFrame& frame, bool confirming, bool animate)
{
    // Figures roll from figure to figure, not from or to a dash or nothing.
    const QString dash = QStringLiteral("—");
    const auto figure = [](const std::optional<qint64>& value) {
        return value ? QString::number(*value) : QStringLiteral("—");
    };
    const auto set = [&](Figure which, const QString& text) {
        NumberRoll* roll = m_rolls.at(which);
        // Rolls only between two real figures: from "142" to "145" it may animate, from "—" to
        // "142" it does not. The old text is read before set replaces it.
        roll->set(text, animate && !roll->text().isEmpty() && roll->text() != dash && !text.isEmpty() && text != dash);
    };
    set(Figure::power, frame.powerFigure);
    set(Figure::target, frame.targetWatts ? text("/ %1 W", *frame.targetWatts) : QString());
    set(Figure::cadence, figure(frame.reading.cadence));
    set(Figure::heartRate, figure(frame.reading.heartRate));
    set(Figure::timeLeft, frame.state.timeLeft.value_or(QString()));
    set(Figure::elapsed, frame.state.elapsed);
    m_frame = frame;
    m_confirming = confirming;
    // measure needs the frame and the confirming flag stored above, and relayout needs the level
    // that measure chooses.
    measure();
    relayout();
    update();
}

// Builds the segment's parts in drawing order: title, time left, next target. Measuring and
// painting both call it, so they see the same groups for a level. Parts that the level or the
// frame lacks are left out, and the result can be empty. A frame must be set.
std::vector<std::vector<Piece>> MiniStrip::segmentGroups(const MiniLevels::Level& level) const
{
    const StripFrame& f = *m_frame;
    const bool paused = f.state.title.is<StripTitle::Paused>();
    const bool changing = f.state.title.is<StripTitle::Changing>();
    std::vector<std::vector<Piece>> groups;
    // Every text here with figures takes tabular widths (the title counts
    // down to a change), so the capsule's width changes only with a figure's
    // number of characters.
    if (level.segmentTitle)
        groups.push_back({{RideText::title(f.state.title), Fonts::text(13, QFont::DemiBold),
                           color(changing ? Theme::Color::cyan : Theme::Color::primaryText), true}});
    if (f.state.timeLeft)
        groups.push_back(StripPaint::numberPhrase(
            text("%1 left", *f.state.timeLeft), *f.state.timeLeft,
            color(paused ? Theme::Color::secondaryText : Theme::Color::primaryText), m_rolls.at(Figure::timeLeft)));
    if (level.nextTarget) {
        // Even where the level allows it, the next target appears only if there is a text for it.
        if (const auto target = RideText::nextTarget(f.state.next))
            groups.push_back({{*target, Fonts::text(12, QFont::Medium), color(Theme::Color::secondaryText), true, 4}});
    }
    return groups;
}

// Gives an item's width at a level. Everything but the segment, the rule, the controls and the tag
// comes from m_items, so measure must have filled that first; an item not found there counts as 0.
double MiniStrip::itemWidth(MiniItem item, const MiniLevels::Level& level) const
{
    if (item == MiniItem::segment) {
        double total = 0;
        const auto groups = segmentGroups(level);
        // Gaps of 10 go between groups, not before the first: widths of 60, 40 and 50 make 60 + 10
        // + 40 + 10 + 50 = 170.
        for (std::size_t i = 0; i < groups.size(); ++i)
            total += (i > 0 ? 10 : 0) + StripPaint::runWidth(groups[i], 0);
        return total;
    }
    if (item == MiniItem::rule)
        return 1;
    if (item == MiniItem::controls)
        return StripControlsRow::naturalWidth(m_frame->controls(true, level.rideButtons, m_confirming));
    if (item == MiniItem::ergTag)
        return m_erg->sizeHint().width();
    const auto found = m_items.find(item);
    return found == m_items.end() ? 0 : found->second.width;
}

// Rebuilds everything that depends on the frame or the available width. The order matters: items
// first, then their widths, then the widths of the levels, and last the choice of a level.
void MiniStrip::measure()
{
    const StripFrame& f = *m_frame;
    const QColor tertiary = color(Theme::Color::tertiaryText);
    const QColor c = color(RidePower::color(f.state.powerNote));
    const QFont value = Fonts::text(15, QFont::DemiBold);
    const QFont small = Fonts::text(11);

    m_items.clear();
    Item power;
    // The pieces with figures carry the roll that setFrame has given the same text, linking the
    // measured piece to its animation.
    power.pieces = {StripPaint::symbol(QStringLiteral("bolt.fill"), 12, c),
                    {f.powerFigure, Fonts::text(20, QFont::DemiBold), c, true, 0, m_rolls.at(Figure::power)}};
    if (f.targetWatts)
        power.pieces.push_back({text("/ %1 W", *f.targetWatts), Fonts::text(13, QFont::Medium),
                                color(Theme::Color::secondaryText), true, 0, m_rolls.at(Figure::target)});
    m_items[MiniItem::power] = power;

    // Cadence and heart rate share one form: symbol, figure or dash, and a small unit.
    const auto compact = [&](const QString& symbol, Theme::Color tint, std::optional<int> v, const QString& unit,
                             Figure figure) {
        Item item;
        item.pieces = {StripPaint::symbol(symbol, 11, color(tint)),
                       {v ? QString::number(*v) : QStringLiteral("—"), value, color(Theme::Color::primaryText), true,
                        0, m_rolls.at(figure)},
                       {unit, small, tertiary}};
        return item;
    };
    m_items[MiniItem::cadence] = compact(QStringLiteral("arrow.triangle.2.circlepath"), Theme::Color::cyan,
                                         f.reading.cadence, QStringLiteral("rpm"), Figure::cadence);
    m_items[MiniItem::heartRate] = compact(QStringLiteral("heart.fill"), Theme::Color::red, f.reading.heartRate,
                                           QStringLiteral("bpm"), Figure::heartRate);

    Item elapsed;
    // Holds the symbol alone. The phrase is measured further down and drawn as a run of its own,
    // because its inner spacing differs.
    elapsed.pieces = {StripPaint::symbol(QStringLiteral("clock"), 11, tertiary)};
    m_items[MiniItem::elapsed] = elapsed;
    // Assigns the widths, so it has to run before the additions for marks and phrase, which it
    // would overwrite.
    for (auto& [key, item] : m_items)
        item.width = StripPaint::runWidth(item.pieces, item.spacing);
    // The battery marks follow their figures.
    if (f.trainerBattery) {
        m_trainerMark->setDisplay(*f.trainerBattery, BatterySlot::trainer, f.ergUnavailable);
        // The item grows by the gap and the mark: a run of 90 and a mark of 20 give 114. relayout
        // puts the mark at the right end of that width, which leaves the gap of 4 after the
        // figures.
        m_items[MiniItem::power].width += 4 + m_trainerMark->sizeHint().width();
    }
    if (f.strapBattery) {
        m_strapMark->setDisplay(*f.strapBattery, BatterySlot::strap, false);
        m_items[MiniItem::heartRate].width += 5 + m_strapMark->sizeHint().width();
    }
    // The elapsed phrase follows its symbol with the run's spacing, itself without any.
    const auto phrase = StripPaint::numberPhrase(text("%1 elapsed", f.state.elapsed), f.state.elapsed,
                                                 color(Theme::Color::primaryText));
    // The 4 and the phrase repeat what paintEvent draws and must change together with it.
    m_items[MiniItem::elapsed].width += 4 + StripPaint::runWidth(phrase, 0);

    const ErgTag erg = f.ergTag();
    // The text is set only when it differs. This has to happen before the levels are measured,
    // since the tag's width is read from its size hint.
    if (m_erg->accessibleName() != erg.text)
        m_erg->setText(erg.text);
    m_erg->setColor(color(erg.color));

    // The six levels share their items: each item is measured once for every
    // variant the levels ask of it (the segment with or without its title and
    // next target, the controls with or without the ride buttons).
    const MiniLevels::Flags flags = f.miniFlags(m_confirming);
    // Parts of the key that don't matter to an item are forced to false. Power therefore has the
    // same key at each level and is measured once, while the segment can have up to four entries.
    std::map<std::tuple<MiniItem, bool, bool, bool>, double> measured;
    for (int drop = 0; drop < MiniLevels::levels; ++drop) {
        const auto level = MiniLevels::level(drop, flags);
        // Rounded up to whole pixels, so the capsule is not narrower than its content.
        m_widths[std::size_t(drop)] = std::ceil(MiniLevels::width(level, [&](MiniItem item) {
            const bool segment = item == MiniItem::segment;
            const auto key = std::tuple{item, segment && level.segmentTitle, segment && level.nextTarget,
                                        item == MiniItem::controls && level.rideButtons};
            const auto found = measured.find(key);
            return found != measured.end() ? found->second : measured.emplace(key, itemWidth(item, level)).first->second;
        }));
    }
    // The controller's limit; before it is known, the room this strip has.
    std::optional<double> offered = f.miniLimit;
    // A width of 0 says nothing about the room, so the offer then stays empty and choose has to
    // decide without it.
    if (!offered && width() > 0)
        offered = width();
    m_level = MiniLevels::choose(m_widths, offered);
    // Kept for relayout and paintEvent, so both work from the level just chosen.
    m_shown = MiniLevels::level(m_level, flags);

    // The source hears of level 0's width only when it changes, so measuring again after a resize
    // stays quiet. The value is stored before the call; a measure started from within it then
    // finds the same width and doesn't report again.
    if (m_reported != m_widths[0]) {
        m_reported = m_widths[0];
        m_source.setMiniWidth(m_widths[0]);
    }

    // What a screen reader says for each block.
    m_blocks[MiniItem::power]->setAccessibleName(
        MiniLevels::spokenPower(f.powerFigure, f.targetWatts, f.trainerBattery, f.ergUnavailable));
    m_blocks[MiniItem::cadence]->setAccessibleName(
        MiniLevels::spokenMetric(text("Cadence"), f.reading.cadence, QStringLiteral("rpm")));
    m_blocks[MiniItem::heartRate]->setAccessibleName(MiniLevels::spokenHeartRate(f.reading.heartRate, f.strapBattery));
    // Names are set for blocks the chosen level leaves out as well, so they are current when a
    // wider level shows them.
    m_blocks[MiniItem::segment]->setAccessibleName(MiniLevels::spokenSegment(f.state, f.secondsLeft));
    m_blocks[MiniItem::elapsed]->setAccessibleName(MiniLevels::spokenElapsed(f.elapsedSeconds));
}

// The chosen level's width, limited to the widget's own, and centred. The left edge is rounded to
// a whole pixel: a capsule of 301 in a strip of 400 starts at 50 instead of 49.5.
QRectF MiniStrip::capsule() const
{
    const double w = std::min<double>(m_widths[std::size_t(m_level)], width());
    return {std::round((width() - w) / 2), (height() - MiniLevels::height) / 2, w, MiniLevels::height};
}

QPainterPath MiniStrip::shape() const
{
    return Look::capsule(capsule());
}

void MiniStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Width decides both the level, when the frame brings no limit, and the capsule's place.
    // Before the first frame there is nothing to measure.
    if (m_frame) {
        measure();
        relayout();
    }
}

// Hides each child first and then shows those the level lists, so nothing from an earlier level
// stays visible. The position x runs from the leading padding through the items, adding the
// spacing before each one but the first.
void MiniStrip::relayout()
{
    const QRectF box = capsule();
    m_layout.clear();
    double x = box.left() + MiniLevels::leadingPadding;
    for (auto& [item, block] : m_blocks)
        block->hide();
    m_controls->hide();
    m_erg->hide();
    m_trainerMark->hide();
    m_strapMark->hide();
    // Takes the right edge, because a mark ends where its item ends.
    const auto placeMark = [&](StripBatteryMark* mark, double right) {
        const QSize size = mark->sizeHint();
        mark->setGeometry(int(std::lround(right - size.width())), int(std::lround(box.center().y() - size.height() / 2.0)),
                          size.width(), size.height());
        mark->show();
    };
    for (std::size_t i = 0; i < m_shown.items.size(); ++i) {
        const MiniItem item = m_shown.items[i];
        if (i > 0)
            x += MiniLevels::spacing;
        const double w = itemWidth(item, m_shown);
        // Stored relative to the capsule's left edge; paintEvent adds the edge back.
        m_layout.emplace_back(item, x - box.left());
        if (QWidget* block = this->block(item)) {
            // toAlignedRect grows to whole pixels, so a fractional width doesn't cut the block
            // short.
            block->setGeometry(QRectF(x, box.top(), w, box.height()).toAlignedRect());
            block->show();
            if (item == MiniItem::power && m_frame->trainerBattery)
                placeMark(m_trainerMark, x + w);
            if (item == MiniItem::heartRate && m_frame->strapBattery)
                placeMark(m_strapMark, x + w);
        } else if (item == MiniItem::controls) {
            // Input goes in before the row's height is read for centring.
            m_controls->setInput(m_frame->controls(true, m_shown.rideButtons, m_confirming));
            m_controls->move(int(std::lround(x)), int(std::lround(box.center().y() - m_controls->height() / 2.0)));
            m_controls->show();
        } else if (item == MiniItem::ergTag) {
            const QSize tag = m_erg->sizeHint();
            m_erg->setGeometry(int(std::lround(x)), int(std::lround(box.center().y() - tag.height() / 2.0)),
                               tag.width(), tag.height());
            m_erg->show();
        }
        x += w;
    }
}

void MiniStrip::paintEvent(QPaintEvent*)
{
    if (!m_frame)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = capsule();
    // When the strip is narrower than its content, the painted part ends at the capsule's edge
    // instead of running past it.
    painter.setClipPath(shape());
    const double line = box.top() + baseline();
    for (const auto& [item, offset] : m_layout) {
        const double x = box.left() + offset;
        switch (item) {
        case MiniItem::rule:
            // The line is 1 wide, the width itemWidth reports for it.
            painter.fillRect(QRectF(x, box.center().y() - 9, 1, 18), Look::white(0.1));
            break;
        case MiniItem::segment: {
            // The groups after a figure whose end moves move with it.
            const auto groups = segmentGroups(m_shown);
            // Each entry holds the room taken by the groups behind it. With widths of 60, 40 and
            // 50 the loop gives 0 for the last, 10 + 50 = 60 for the middle and 60 + 10 + 40 = 110
            // for the first. With no groups neither loop runs.
            std::vector<double> after(groups.size() + 1, 0);
            for (std::size_t i = groups.size(); i-- > 1;)
                after[i - 1] = after[i] + 10 + StripPaint::runWidth(groups[i], 0);
            double at = x;
            // drawRun returns where the run ended, and the next group starts 10 further on, the
            // same gap itemWidth counted.
            for (std::size_t i = 0; i < groups.size(); ++i)
                at = StripPaint::drawRun(painter, groups[i], 0, at, line, after[i]) + 10;
            break;
        }
        case MiniItem::elapsed: {
            const Item& elapsed = m_items.at(MiniItem::elapsed);
            // Symbol and phrase are two runs, 4 apart, matching the width added in measure. Here
            // the phrase also gets its roll, which measuring did without.
            const double at = StripPaint::drawRun(painter, elapsed.pieces, 4, x, line) + 4;
            StripPaint::drawRun(painter,
                                StripPaint::numberPhrase(text("%1 elapsed", m_frame->state.elapsed),
                                                         m_frame->state.elapsed, color(Theme::Color::primaryText),
                                                         m_rolls.at(Figure::elapsed)),
                                0, at, line);
            break;
        }
        // These are child widgets placed by relayout and paint themselves.
        case MiniItem::controls:
        case MiniItem::ergTag:
            break;
        default: {
            // Power, cadence and heart rate end up here. measure creates their entries on each
            // pass, so at() finds them.
            const Item& painted = m_items.at(item);
            StripPaint::drawRun(painter, painted.pieces, painted.spacing, x, line);
            break;
        }
        }
    }
}

} // namespace veltrano
