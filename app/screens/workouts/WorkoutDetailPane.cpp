/*
 * Builds and shows the full description of one picked workout, with the device lines and the Start
 * ride button under it. setPick() stores the pick and rebuild() has makePickDetail() make a whole
 * new body, which replaces the old one in the scroll area. The device lines and buttons sit
 * outside that area, so they outlive each body, and the device lines refresh on Bluetooth signals
 * alone. The statistics and structure rows place their children by hand, and their height depends
 * on the width given to them.
 */
#include "screens/workouts/WorkoutDetailPane.h"

#include "base/Text.h"
#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "platform/Clock.h"
#include "screens/PickLayout.h"
#include "screens/RideChart.h"
#include "screens/Symbols.h"
#include "screens/WorkoutBrowserTexts.h"
#include "screens/charts/ChartPainter.h"
#include "screens/charts/RideChartView.h"
#include "screens/workouts/BrowserLook.h"
#include "screens/workouts/PickStat.h"
#include "screens/workouts/StartRideButton.h"
#include "screens/stats/PlainLabel.h"
#include "shell/Caption.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/TabularText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace veltrano {

using BrowserLook::label;
namespace Text = WorkoutBrowserText;

namespace detail {

// The minute labels spread from the left edge, the total at the right.
class MinuteAxis : public QWidget {
public:
    MinuteAxis(qint64 minutes, QWidget* parent)
        : QWidget(parent)
        , m_minutes(minutes)
        , m_ticks(WorkoutText::ticks(minutes))
    {
        // Nothing but this widget knows the height of the text it paints, so the layout is given
        // one line, rounded up so a fractional font height is not cut off.
        setFixedHeight(int(std::ceil(QFontMetricsF(font()).height())));
    }

protected:
    // Hides QWidget::font(), so that the height set in the constructor and the widths used while
    // painting come from one font.
    QFont font() const { return Fonts::text(10, QFont::Medium); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Look::color(Theme::Color::tertiaryText));
        const QFont f = font();
        const double baseline = QFontMetricsF(f).ascent();
        const QString total = text("%1 min", m_minutes);
        const double totalWidth = TabularText::width(f, total);
        // Each label takes an equal share of the room left of the total.
        const double share = m_ticks.isEmpty() ? 0 : (width() - totalWidth) / m_ticks.size();
        // With a width of 300, a total 50 wide and five ticks, a share is 50: the labels start at
        // 0, 50, 100, 150 and 200, and the total starts at 250.
        for (qsizetype i = 0; i < m_ticks.size(); ++i)
            TabularText::draw(painter, QPointF(i * share, baseline), f, m_ticks.at(i));
        TabularText::draw(painter, QPointF(width() - totalWidth, baseline), f, total);
    }

private:
    qint64 m_minutes;
    QStringList m_ticks;
};

// The fixed size matters to StructureRow, which reads the bar's height to centre it and to set the
// least height of a row.
class ColorBar : public QWidget {
public:
    ColorBar(QColor color, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(4, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(Look::continuousRect(QRectF(rect()), 2), m_color);
    }

private:
    QColor m_color;
};

// One rounded strip that says whether the pick belongs to a day of the plan. The presence of `day`
// chooses the symbol and its colour, while the tag and the sentence are worked out from the pick.
class PlanNote : public QWidget {
public:
    PlanNote(const std::optional<WorkoutPick::Day>& day, const PickTag& tag, QWidget* parent)
        : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 9, 12, 9);
        row->setSpacing(9);
        auto* symbol = new QLabel(Symbols::glyph(day ? u"calendar.badge.checkmark" : u"plus.circle.fill"));
        symbol->setFont(Fonts::symbol(14));
        symbol->setFixedWidth(16);
        BrowserLook::setColor(symbol, Look::color(day ? Theme::Color::green : Theme::Color::secondaryText));
        // The symbol, tag and note are made without a parent; adding them to a layout installed on
        // this widget makes them its children, which also settles who deletes them.
        row->addWidget(symbol);
        auto* tagView = new BrowserLook::TagView;
        tagView->setTag(tag);
        row->addWidget(tagView);
        const QString sentence = Text::planNote(day);
        auto* note = label(sentence, 12, Theme::Color::secondaryText);
        note->setWordWrap(true);
        // The stretch gives the note the width left by the symbol and the tag, and inside that
        // width it wraps.
        row->addWidget(note, 1);
        // The tag and the sentence are joined into one name, so the strip can be read out as a
        // whole.
        setAccessibleName(tag.text + QLatin1Char(' ') + sentence);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(Look::continuousRect(QRectF(rect()), 10), Look::white(0.06));
    }
};

// The trainer and strap lines.
class PickerDevices : public QWidget {
public:
    // Keeps references to the Bluetooth object and the clock, so both must outlive this widget.
    PickerDevices(Bluetooth& bluetooth, const Clock& clock, QWidget* parent)
        : QWidget(parent)
        , m_bluetooth(bluetooth)
        , m_clock(clock)
    {
        // The braced list deduces a single type, so a signal added here must have the same
        // signature as the others. Whichever one fires, both lines are read again.
        for (auto signal : {&Bluetooth::trainerNameChanged, &Bluetooth::trainerLinkChanged,
                            &Bluetooth::ergUnavailableChanged, &Bluetooth::strapNameChanged,
                            &Bluetooth::strapLinkChanged, &Bluetooth::batteryChanged})
            connect(&bluetooth, signal, this, &PickerDevices::refresh);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        refresh();
    }

    // The 14 added to the wider line is the left offset at which paintEvent() starts the text, and
    // the 3 is the gap between the lines. A line height of 14 gives 2 * 14 + 3 = 31. Changing
    // either number here means changing it in paintEvent() too.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        const double w = std::max(TabularText::width(font(), m_trainer), TabularText::width(font(), m_strap)) + 14;
        return QSize(int(std::ceil(w)), int(std::ceil(2 * metrics.height() + 3)));
    }
    // The width may shrink far below the text because painting elides both lines; the height may
    // not shrink at all.
    QSize minimumSizeHint() const override { return QSize(40, sizeHint().height()); }

protected:
    QFont font() const { return Fonts::text(11, QFont::Medium); }
    // Maps the Bluetooth link state to the one the text functions take. The connected case leaves
    // the switch, so the function ends in a return and needs no default that would hide a newly
    // added state.
    static Text::Link link(LinkState state)
    {
        switch (state) {
        case LinkState::none:
            return Text::Link::none;
        case LinkState::connecting:
            return Text::Link::connecting;
        case LinkState::connected:
            break;
        }
        return Text::Link::connected;
    }
    QString trainer() const
    {
        return Text::trainerLine(m_bluetooth.trainerName(), link(m_bluetooth.trainerLink()),
                                 m_bluetooth.ergUnavailable());
    }
    QString strap() const
    {
        // Stays empty when the strap's battery has nothing to display at the clock's present time,
        // and the line is then made without a percentage.
        std::optional<int> percent;
        if (const auto display = m_bluetooth.batteryDisplay(BatterySlot::strap, m_clock.now()))
            percent = int(display->percent);
        return Text::strapLine(m_bluetooth.strapName(), link(m_bluetooth.strapLink()), percent);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont f = font();
        const QFontMetricsF metrics(f);
        const double line = metrics.height();
        const QColor secondary = Look::color(Theme::Color::secondaryText);
        const QColor quiet = Look::color(Theme::Color::tertiaryText);
        // Only a finished connection colours the dot; connecting looks the same as no link here,
        // and the words of the line tell them apart.
        const bool trainerOn = m_bluetooth.trainerLink() == LinkState::connected;
        painter.setPen(Qt::NoPen);
        painter.setBrush(trainerOn ? Look::color(Theme::Color::green) : quiet);
        // Centres the dot on the first line: with a line height of 13 its top is at 3, leaving 3
        // above and 3 below.
        painter.drawEllipse(QRectF(1, (line - 7) / 2, 7, 7));
        painter.setPen(secondary);
        // The room for the text is the width less the 14 where it starts, the same offset that
        // sizeHint() adds.
        const QString t = metrics.elidedText(m_trainer, Qt::ElideRight, width() - 14);
        TabularText::draw(painter, QPointF(14, metrics.ascent()), f, t);

        const bool strapOn = m_bluetooth.strapLink() == LinkState::connected;
        painter.setFont(Fonts::symbol(9));
        painter.setPen(strapOn ? Look::color(Theme::Color::red) : quiet);
        // The second line begins at the height of the first plus the gap of 3, and the strap's
        // text below uses that same top.
        painter.drawText(QRectF(0, line + 3, 9, line), Qt::AlignCenter, Symbols::glyph(u"heart.fill"));
        painter.setPen(secondary);
        const QString s = metrics.elidedText(m_strap, Qt::ElideRight, width() - 14);
        TabularText::draw(painter, QPointF(14, line + 3 + metrics.ascent()), f, s);
    }

private:
    // The lines, and the name a screen reader says, follow the devices.
    void refresh()
    {
        // The strings are kept rather than made while painting, so sizeHint(), paintEvent() and
        // the accessible name agree. New text can change the wanted width, hence updateGeometry()
        // as well as update().
        m_trainer = trainer();
        m_strap = strap();
        setAccessibleName(m_trainer + QLatin1Char('\n') + m_strap);
        updateGeometry();
        update();
    }

    QString m_trainer;
    QString m_strap;
    Bluetooth& m_bluetooth;
    const Clock& m_clock;
};

// As high as its width needs.
QSizePolicy followsWidth()
{
    // Marks the height as a function of the width. PickStats and StructureRow both use this policy
    // and answer heightForWidth() themselves.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    return policy;
}

// The statistics: in one row spread over the pane while they fit in it, else
// in rows of two, else one under the other.
class PickStats : public QWidget {
public:
    // The statistics become direct children without a layout, so nothing but resizeEvent() gives
    // them a place.
    PickStats(const std::vector<Text::Stat>& stats, QWidget* parent)
        : QWidget(parent)
    {
        for (const Text::Stat& stat : stats)
            m_stats.append(new PickStat(stat, this));
        setSizePolicy(followsWidth());
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The `this->` is needed because the local variable hides the method of the same name,
        // even in its own initializer.
        const QList<PickLayout::StatPlace> places = this->places(width);
        if (places.isEmpty())
            return 0;
        // The last place must lie in the lowest row for this count to hold. If it is in row 2
        // there are three rows, and the height is three statistics and two gaps.
        const int rows = places.back().row + 1;
        return rows * statHeight() + (rows - 1) * int(PickLayout::statRowGap);
    }
    QSize sizeHint() const override
    {
        double w = 0;
        // One gap is added for each statistic, one more than lies between them, so the hint is a
        // gap wider than the bare row.
        for (const PickStat* stat : m_stats)
            w += stat->idealWidth() + PickLayout::statGap;
        return QSize(int(std::ceil(w)), heightForWidth(int(std::ceil(w))));
    }
    QSize minimumSizeHint() const override
    {
        double w = 0;
        // The narrowest form is one statistic under the other, so the widest single one sets the
        // minimum width.
        for (const PickStat* stat : m_stats)
            w = std::max(w, stat->idealWidth());
        // Its height follows its width: a minimum of its own would hold the
        // pane's body at its narrowest form's height.
        return QSize(int(std::ceil(w)), statHeight());
    }

protected:
    // Asks places() again with the real width, the same calculation heightForWidth() used, so the
    // rows fit the height that was promised. Rounding the left edge and the width down keeps a
    // statistic from reaching past the right edge of its place.
    void resizeEvent(QResizeEvent*) override
    {
        const QList<PickLayout::StatPlace> places = this->places(width());
        for (qsizetype i = 0; i < places.size(); ++i) {
            const PickLayout::StatPlace& place = places[i];
            m_stats[i]->setGeometry(int(std::floor(place.x)), place.row * (statHeight() + int(PickLayout::statRowGap)),
                                    int(std::floor(place.width)), statHeight());
        }
    }

private:
    // The first statistic stands for all of them: the rows are evenly high only as long as every
    // PickStat has the same height hint.
    int statHeight() const { return m_stats.isEmpty() ? 0 : m_stats.front()->sizeHint().height(); }
    QList<PickLayout::StatPlace> places(int width) const
    {
        // The ideal widths are rounded up to whole pixels before the arrangement is chosen, so a
        // fraction of a pixel is not counted as room that the text lacks.
        QList<double> ideals;
        for (const PickStat* stat : m_stats)
            ideals.append(std::ceil(stat->idealWidth()));
        return PickLayout::stats(ideals, width, PickLayout::statGap, WorkoutBrowserText::statMinimumScale);
    }

    QList<PickStat*> m_stats;
};

// One row of a built-in workout's structure: its colour bar, duration, label
// and target; the duration column narrows and the target goes under the
// label where the pane is narrow.
class StructureRow : public QWidget {
public:
    // The four parts are children of the row without a layout; place() alone measures and
    // positions them. The row is not ready for its final width until setStructure() has told it
    // about its neighbours.
    StructureRow(const CatalogRow& row, std::optional<qint64> ftp, QWidget* parent)
        : QWidget(parent)
        , m_bar(new ColorBar(ChartPainter::color(RideChart::color(row.intensity)), this))
        , m_duration(label(Formats::lookedUp(row.duration), 12, Theme::Color::primaryText, QFont::DemiBold, this))
        , m_label(label(Formats::lookedUp(row.label), 12, Theme::Color::secondaryText, QFont::Normal, this))
        , m_target(label(WorkoutText::target(row, ftp), 12, Theme::Color::secondaryText, QFont::Medium, this))
    {
        m_label->setWordWrap(true);
        setSizePolicy(followsWidth());
    }

    double durationWidth() const { return m_duration->sizeHint().width(); }
    // The label on one line and its target after it.
    double restWidth() const { return labelWhole() + PickLayout::trailing(targetWidth()); }
    // The widest duration and rest among the structure's rows, which share
    // their duration column.
    void setStructure(double durations, double rest)
    {
        // Call this once all rows exist. The minimum width and the height both depend on these two
        // values, so the layout is told to ask again.
        m_durations = durations;
        m_rest = rest;
        updateGeometry();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override
    {
        // Asks for the full duration column and the label and target side by side, which is the
        // form without any narrowing.
        const int w = int(std::ceil(PickLayout::barWidth + 2 * PickLayout::rowSpacing + PickLayout::durationColumn
                                    + restWidth()));
        return QSize(w, heightForWidth(w));
    }
    QSize minimumSizeHint() const override
    {
        // In the narrowest form the target goes under the label, so the larger of the two widths
        // counts and not their sum. The duration column counts with the widest duration or the
        // full column, whichever is less.
        const int w = int(std::ceil(PickLayout::barWidth + 2 * PickLayout::rowSpacing
                                    + std::min(m_durations, PickLayout::durationColumn)
                                    + std::max(labelWord(), targetWidth())));
        // One line is only a floor. The real height comes from heightForWidth(), and a taller
        // minimum would stay in force after the row became wider.
        return QSize(w, m_duration->sizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    double targetWidth() const { return m_target->sizeHint().width(); }
    // The label on one line.
    double labelWhole() const
    {
        // Rounded up with one pixel to spare, so a label given this width does not wrap over a
        // rounding difference: 68.2 becomes 70.
        return std::ceil(QFontMetricsF(m_label->font()).horizontalAdvance(m_label->text())) + 1;
    }
    // The label's longest word, which it cannot wrap.
    double labelWord() const
    {
        const QFontMetricsF metrics(m_label->font());
        double widest = 0;
        // Splits at spaces only, so a hyphenated word counts as one. An empty label leaves
        // `widest` at 0 and the result is 1.
        for (const QString& word : m_label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        return std::ceil(widest) + 1;
    }

    // The row's height at `width`; with `apply`, its parts placed there.
    int place(int width, bool apply) const
    {
        // Uses the widths of the whole structure, not this row's own. Rows of the same width
        // therefore get the same duration column, and their labels line up.
        const double duration = std::ceil(PickLayout::durationWidth(width, m_durations, m_rest));
        const PickLayout::RowColumns columns = PickLayout::structureRow(width, duration, labelWord(), targetWidth());
        const int labelWidth = int(std::floor(columns.label));
        const int labelHeight = m_label->heightForWidth(labelWidth);
        const int line = m_duration->sizeHint().height();
        const int targetHeight = m_target->sizeHint().height();
        // With a label 30 high and a target 15 high, the text takes 45 when the target is below
        // and 30 when it is beside.
        const int textHeight = columns.targetBelow ? labelHeight + targetHeight : std::max(labelHeight, targetHeight);
        const int height = std::max({m_bar->height(), line, textHeight});
        // heightForWidth() passes false, so asking for a height moves nothing. Both uses share one
        // calculation, which keeps the height reported and the places given in step.
        if (apply) {
            const int durationLeft = int(PickLayout::barWidth + PickLayout::rowSpacing);
            const int labelLeft = durationLeft + int(duration) + int(PickLayout::rowSpacing);
            m_bar->move(0, (height - m_bar->height()) / 2);
            m_duration->setGeometry(durationLeft, (height - line) / 2, int(duration), line);
            // The label and a target below it are centred as one block, so the label's top comes
            // from textHeight and not from its own height.
            m_label->setGeometry(labelLeft, (height - textHeight) / 2, labelWidth, labelHeight);
            const int tw = int(std::ceil(targetWidth()));
            // Below, the target starts at the label's left and bottom edges. Beside, it ends at
            // the row's right edge: in a row 300 wide, a target 60 wide starts at 240.
            if (columns.targetBelow)
                m_target->setGeometry(labelLeft, (height - textHeight) / 2 + labelHeight, tw, targetHeight);
            else
                m_target->setGeometry(width - tw, (height - targetHeight) / 2, tw, targetHeight);
        }
        return height;
    }

    ColorBar* m_bar;
    QLabel* m_duration;
    QLabel* m_label;
    QLabel* m_target;
    double m_durations = PickLayout::durationColumn;
    double m_rest = 0;
};

} // namespace detail

// Returns a widget without a parent, so the caller has to put it in a layout or delete it. Parts
// with nothing to show, such as the FTP, the blurb, the chart or the statistics, are left out
// rather than added empty, so they leave no double spacing.
QWidget* makePickDetail(const WorkoutPick& pick, std::optional<qint64> ftp)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(13);

    // Header.
    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    auto* tagRow = new QHBoxLayout;
    tagRow->setSpacing(8);
    auto* tag = new BrowserLook::TagView;
    tag->setTag(PickTag{pick.type, pick.typeColor});
    tagRow->addWidget(tag);
    if (ftp) {
        auto* ftpLine = new TabularLabel(Text::ftp(*ftp), 11, QFont::Medium, Theme::Color::tertiaryText);
        ftpLine->setObjectName(QStringLiteral("pickFtp"));
        tagRow->addWidget(ftpLine);
    }
    // The stretch takes the spare width, which keeps the tag and the FTP together at the left.
    tagRow->addStretch();
    header->addLayout(tagRow);
    auto* name = BrowserLook::heading(pick.name, 22, Theme::Color::primaryText, QFont::Bold);
    name->setWordWrap(true);
    name->setObjectName(QStringLiteral("pickName"));
    header->addWidget(name);
    if (pick.blurb && !pick.blurb->isEmpty()) {
        auto* blurb = label(*pick.blurb, 13, Theme::Color::secondaryText);
        blurb->setWordWrap(true);
        header->addWidget(blurb);
    }
    column->addLayout(header);

    column->addWidget(new detail::PlanNote(pick.day, pick.planTag(), body));

    const qint64 seconds = Text::seconds(pick);
    if (!pick.segments.empty()) {
        auto* chartBlock = new QVBoxLayout;
        chartBlock->setSpacing(4);
        auto* chart = new RideChartView;
        RideChart c;
        c.segments = pick.segments;
        // Passed on as an optional, so the chart is also built when no FTP is known.
        c.ftp = ftp;
        c.showHeartRate = true;
        c.ftpLine = true;
        c.endDot = true;
        c.gap = 2;
        c.radius = 3;
        c.pad = 3;
        chart->setChart(std::move(c));
        chart->setFixedHeight(90);
        chart->setObjectName(QStringLiteral("pickChart"));
        chartBlock->addWidget(chart);
        // Whole minutes by integer division: 3659 seconds are shown as 60 min.
        auto* axis = new detail::MinuteAxis(seconds / 60, body);
        axis->setObjectName(QStringLiteral("pickAxis"));
        chartBlock->addWidget(axis);
        column->addLayout(chartBlock);
    }

    // The statistics spread over the full width, at least 4 points apart.
    if (const auto stats = Text::stats(pick); !stats.empty())
        column->addWidget(new detail::PickStats(stats, body));

    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    // A plain QWidget paints no background unless it is told to fill itself, and it then takes the
    // palette's Window colour, which is set just below.
    divider->setAutoFillBackground(true);
    QPalette p = divider->palette();
    p.setColor(QPalette::Window, Look::white(0.1));
    divider->setPalette(p);
    column->addWidget(divider);

    auto* structure = new QVBoxLayout;
    structure->setSpacing(7);
    structure->addWidget(new Caption(text("Structure"), {}, Look::color(Theme::Color::tertiaryText)));
    // The rows are kept for a second pass, because the widest duration and rest are known only
    // after the last row has been measured.
    QList<detail::StructureRow*> rows;
    double durations = 0;
    double rest = 0;
    for (const CatalogRow& row : pick.rows) {
        rows.append(new detail::StructureRow(row, ftp, body));
        durations = std::max(durations, rows.back()->durationWidth());
        rest = std::max(rest, rows.back()->restWidth());
        structure->addWidget(rows.back());
    }
    // If the durations measure 32, 41 and 38, all three rows are told 41.
    for (detail::StructureRow* row : rows)
        row->setStructure(durations, rest);
    // Follows the catalog rows in the same column; a pick that fills only one of the two lists
    // shows just that one. Lines that mark a repeat stand out by weight and colour.
    for (const StepLine& stepLine : pick.lines) {
        auto* l = stepLine.isRepeat ? label(stepLine.text, 12, Theme::Color::primaryText, QFont::DemiBold)
                                    : label(stepLine.text, 12, Theme::Color::secondaryText);
        l->setWordWrap(true);
        structure->addWidget(l);
    }
    column->addLayout(structure);
    // Takes the height left over in a tall pane, so the parts stay at the top instead of spreading
    // out.
    column->addStretch();
    return body;
}

WorkoutDetailPane::WorkoutDetailPane(AppModel& model, const Clock& clock, bool closable, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 6, 24, 18);
    column->setSpacing(13);
    m_scroll = Look::verticalScrollArea();
    // Keeps the scroll area out of the Tab order, so Tab passes from one real control to the next.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    column->addWidget(m_scroll, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    // Outside the scroll area, so a new pick neither rebuilds the device lines nor scrolls them
    // away.
    m_devices = new detail::PickerDevices(model.bluetooth(), clock, this);
    bottom->addWidget(m_devices, 1);
    // In a pane that cannot be closed m_done stays null, so callers of doneButton() must allow for
    // that.
    if (closable) {
        m_done = new CapsuleButton(text("Done"), CapsuleButton::Kind::secondary, CapsuleButton::Size::large);
        connect(m_done, &QAbstractButton::clicked, this, &WorkoutDetailPane::closeRequested);
        bottom->addWidget(m_done);
    }
    m_start = new StartRideButton(model);
    if (closable)
        m_start->setBefore([this] { emit closeRequested(); });
    bottom->addWidget(m_start);
    column->addLayout(bottom);
    // Comes last because it uses m_scroll and m_start. With no pick yet it gives an empty body and
    // a Start ride button that is not enabled for a pick.
    rebuild();
}

QWidget* WorkoutDetailPane::deviceLines() const { return m_devices; }

void WorkoutDetailPane::setPick(const std::optional<WorkoutPick>& pick)
{
    // The browser hands over the pick at each of its renders. Stopping at an equal one keeps the
    // body, and with it the rider's scroll position.
    if (m_built && pick == m_pick)
        return;
    m_pick = pick;
    rebuild();
}

void WorkoutDetailPane::rebuild()
{
    m_built = true;
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_pick)
        layout->addWidget(makePickDetail(*m_pick, m_model.ftp()));
    else
        layout->addStretch();
    // The scroll area takes ownership of the holder and deletes the one before it, so no pointer
    // into a body may be kept across a rebuild. The layout is filled first because QScrollArea
    // expects it to be there when the widget is set.
    m_scroll->setWidget(holder); // the previous body goes
    m_start->setPickEnabled(m_pick.has_value());
}

} // namespace veltrano
