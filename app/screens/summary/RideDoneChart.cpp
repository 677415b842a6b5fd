/*
 * Builds the summary's interval panel from a ride outcome and its trace: a header, an optional
 * legend, a readout strip and the chart with its axis. Mouse moves, arrow keys and screen reader
 * actions all end in setScrub, which updates the readout, the canvas and the bubble, and then
 * tells assistive technology and listeners. The texts and positions come from the model, while the
 * widgets here measure and paint. Moving the pointer off the chart clears the scrub, including one
 * set from the keyboard.
 */
#include "screens/summary/RideDoneChart.h"

#include "base/Text.h"
#include "screens/Symbols.h"
#include "screens/summary/ScrubChartCanvas.h"
#include "screens/ride/TraceSwatch.h"
#include "screens/summary/TimeAxis.h"
#include "shell/Caption.h"
#include "shell/FocusRingView.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/TabularText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace veltrano {

namespace {

// The interval result of the header: the symbol (11 semibold) and the count
// (12 semibold), both in the result's colour.
class IntervalResult : public QWidget {
public:
    IntervalResult(RideSummary::IntervalsLabel label, QWidget* parent)
        : QWidget(parent)
        , m_label(std::move(label))
    {
        setAccessibleName(m_label.text);
    }
    QSize sizeHint() const override
    {
        // The 4 is the gap between symbol and count and has to match the one in paintEvent.
        // Rounding up and adding a pixel keeps the count from being clipped: 61.2 becomes 63.
        const double width = QFontMetricsF(Fonts::symbol(11)).horizontalAdvance(Symbols::glyph(m_label.icon.symbol)) +
                             4 + QFontMetricsF(textFont()).horizontalAdvance(m_label.text);
        return QSize(int(std::ceil(width)) + 1, 16);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Look::color(m_label.icon.color));
        const QString glyph = Symbols::glyph(m_label.icon.symbol);
        const QFont symbol = Fonts::symbol(11);
        // Measured with the same font as in sizeHint, so the count starts where the hint reserved
        // room for it.
        const double symbolWidth = QFontMetricsF(symbol).horizontalAdvance(glyph);
        painter.setFont(symbol);
        painter.drawText(QRectF(0, 0, symbolWidth, height()), Qt::AlignCenter, glyph);
        painter.setFont(textFont());
        painter.drawText(QRectF(symbolWidth + 4, 0, width() - symbolWidth - 4, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_label.text);
    }

private:
    static QFont textFont() { return Fonts::text(12, QFont::DemiBold); }
    RideSummary::IntervalsLabel m_label;
};

// One legend item on one line: the trace's swatch, its symbol, the title and
// the averages. One accessibility element of its texts.
class LegendItemView : public QWidget {
public:
    LegendItemView(RideDoneChartModel::LegendItem item, QWidget* parent)
        : QWidget(parent)
        , m_item(std::move(item))
    {
        setAccessibleName(m_item.title + QStringLiteral(", ") + m_item.detail);
        // Keeps the layout from stretching the item, so spare width goes to the stretch in the
        // legend.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // Adds up the same parts in the same order as paintEvent advances x: swatch, symbol, title
        // and averages with three gaps of 5 between them. A part added to one must be added to the
        // other, or the averages run out of the widget.
        const double width = swatchWidth + gap + symbolWidth() + gap +
                             QFontMetricsF(titleFont()).horizontalAdvance(m_item.title) + gap +
                             TabularText::width(detailFont(), m_item.detail);
        return QSize(int(std::ceil(width)) + 1, 15);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double h = height();
        TraceSwatch::paint(painter, QRectF(0, 0, swatchWidth, h), Look::color(m_item.swatch));
        double x = swatchWidth + gap;
        painter.setFont(Fonts::symbol(10));
        painter.setPen(Look::color(m_item.icon.color));
        painter.drawText(QRectF(x, 0, symbolWidth(), h), Qt::AlignCenter, Symbols::glyph(m_item.icon.symbol));
        x += symbolWidth() + gap;
        painter.setFont(titleFont());
        painter.setPen(Look::color(Theme::Color::secondaryText));
        const double titleWidth = QFontMetricsF(titleFont()).horizontalAdvance(m_item.title);
        // The extra unit gives the title's rectangle room for rounding; x moves on by the measured
        // width alone.
        painter.drawText(QRectF(x, 0, titleWidth + 1, h), Qt::AlignLeft | Qt::AlignVCenter, m_item.title);
        x += titleWidth + gap;
        painter.setPen(Look::color(Theme::Color::tertiaryText));
        const QFontMetricsF detail(detailFont());
        // The point is the baseline, chosen to centre the capitals: with h = 15 and a cap height
        // of 8 it lies at 11.5, leaving 3.5 above and below.
        TabularText::draw(painter, QPointF(x, (h + detail.capHeight()) / 2), detailFont(), m_item.detail);
    }

private:
    static constexpr double swatchWidth = TraceSwatch::width;
    static constexpr double gap = 5;
    static QFont titleFont() { return Fonts::text(11, QFont::DemiBold); }
    static QFont detailFont() { return Fonts::text(11, QFont::Medium); }
    double symbolWidth() const
    {
        return QFontMetricsF(Fonts::symbol(10)).horizontalAdvance(Symbols::glyph(m_item.icon.symbol));
    }
    RideDoneChartModel::LegendItem m_item;
};

// The strip above the chart that holds the readout bubble. Painted only: the
// chart's own accessibility value says the readout.
class ReadoutStrip : public QWidget {
public:
    ReadoutStrip(const RideDoneChartModel& model, QWidget* parent)
        : QWidget(parent)
        , m_model(model)
    {
        // The height is reserved even without a readout, so the chart doesn't jump when the bubble
        // appears.
        setFixedHeight(int(RideDoneChartModel::readoutHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Takes new content and repaints; it doesn't change visibility. The name hides QWidget::show
    // for calls through this type.
    void show(std::optional<double> scrub, std::optional<QString> readout)
    {
        m_scrub = scrub;
        m_readout = std::move(readout);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_scrub || !m_readout)
            return;
        QPainter painter(this);
        RideDoneChart::paintReadout(painter, m_model, QRectF(rect()), *m_scrub, *m_readout);
    }

private:
    // Refers to the chart's own model, which has to stay in place while the strip can paint.
    const RideDoneChartModel& m_model;
    std::optional<double> m_scrub;
    std::optional<QString> m_readout;
};

// The chart and its axis: focusable, stepping the scrub with Left and Right.
class ChartStack : public QWidget {
public:
    explicit ChartStack(RideDoneChart* owner)
        : QWidget(owner)
        , m_owner(owner)
    {
        // Takes focus by click as well as by Tab, so the arrow keys work right after a click on
        // the stack.
        setFocusPolicy(Qt::StrongFocus);
        // As a list's: a click that scrubs brings no ring, the keyboard does.
        FocusRingView::attach(this, FocusRingView::roundedRect(6, FocusRing::Placement::inside),
                              FocusRingView::Shows::fromKeyboard);
    }
    RideDoneChart* owner() const { return m_owner; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            m_owner->step(event->key() == Qt::Key_Left ? -RideDoneChartModel::keyStep : RideDoneChartModel::keyStep);
            event->accept();
            return;
        }
        // Other keys go to the base class, which lets them travel on to the parent.
        QWidget::keyPressEvent(event);
    }

private:
    RideDoneChart* m_owner;
};

// The chart stack for a screen reader: one element without children, named by
// the spoken summary, valued by the readout, with increase and decrease.
class ChartStackAccessible : public QAccessibleWidget {
public:
    explicit ChartStackAccessible(ChartStack* stack)
        : QAccessibleWidget(stack, QAccessible::Chart)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        // The cast holds because chartStackFactory creates this interface for a ChartStack and
        // nothing else.
        const RideDoneChart* chart = static_cast<ChartStack*>(widget())->owner();
        if (t == QAccessible::Name)
            return chart->summary();
        if (t == QAccessible::Value)
            return chart->readout().value_or(QString());
        return QAccessibleWidget::text(t);
    }
    // The canvas and the axis are child widgets, so the base class would list them. These four
    // overrides agree on there being none, which makes the stack a single element.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    // Uses the same step as the arrow keys, so both ways move the scrub equally far.
    void doAction(const QString& name) override
    {
        RideDoneChart* chart = static_cast<ChartStack*>(widget())->owner();
        if (name == increaseAction())
            chart->step(RideDoneChartModel::keyStep);
        else if (name == decreaseAction())
            chart->step(-RideDoneChartModel::keyStep);
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* chartStackFactory(const QString&, QObject* object)
{
    // Checked by type, not by class name: ChartStack has no meta-object of its own.
    if (auto* stack = dynamic_cast<ChartStack*>(object))
        return new ChartStackAccessible(stack);
    // Qt asks the factories about objects of many kinds; null leaves this one to the others.
    return nullptr;
}

void installAccessibility()
{
    // A local static is initialised on the first call only, so every later chart finds the factory
    // in place.
    static const bool installed = [] {
        QAccessible::installFactory(chartStackFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

void RideDoneChart::paintReadout(QPainter& painter, const RideDoneChartModel& model, const QRectF& strip,
                                 double scrub, const QString& readout)
{
    const QFont font = Fonts::text(11, QFont::DemiBold);
    // The 20 is 10 of padding on each side, so a readout 90 wide gets a bubble of 110. The text
    // below starts at the same 10.
    const double width = TabularText::width(font, readout) + 20;
    // The model answers relative to the strip, given the bubble's and the strip's widths, so the
    // strip's own left edge is added afterwards.
    const double left = model.bubbleLeft(scrub, width, strip.width());
    const QRectF bubble(strip.left() + left, strip.top(), width, RideDoneChartModel::readoutHeight);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillPath(Look::continuousRect(bubble, 6), Look::color(Theme::Color::primaryText));
    painter.setPen(Look::color(Theme::Color::background));
    const QFontMetricsF metrics(font);
    // Half the cap height below the centre puts the baseline where the capitals sit in the middle
    // of the bubble.
    TabularText::draw(painter, QPointF(bubble.left() + 10, bubble.center().y() + metrics.capHeight() / 2), font,
                      readout);
    painter.restore();
}

RideDoneChart::RideDoneChart(const RideOutcome& outcome, std::vector<TracePoint> points, bool wide,
                             std::optional<double> initialScrub, QWidget* parent)
    : DonePanel(QMargins(14, 14, 14, 14), 9, parent)
    , m_model(RideDoneChartModel::make(outcome, std::move(points)))
    , m_scrub(initialScrub)
    , m_wide(wide)
{
    // Comes before the stack is created, so the factory is there when its interface is first asked
    // for.
    installAccessibility();
    m_summary = m_model.summary();
    m_readout = m_model.readout(m_scrub);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new Caption(text("Intervals"), {}, Look::color(Theme::Color::tertiaryText), this));
    header->addStretch(1);
    if (const auto result = m_model.header())
        header->addWidget(new IntervalResult(*result, this));
    body()->addLayout(header);

    // Called before the strip and the stack are added, so the legend's fixed place at index 1
    // already follows the header.
    buildLegend();

    auto* strip = new ReadoutStrip(m_model, this);
    m_strip = strip;
    body()->addWidget(strip);

    m_stack = new ChartStack(this);
    auto* stackLayout = new QVBoxLayout(m_stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->setSpacing(9);
    // The canvas starts from a chart without a scrub and gets the scrub separately, so moving it
    // needs no new chart.
    m_chart = new ScrubChartCanvas(m_model.chart(std::nullopt), m_stack);
    m_chart->setFixedHeight(int(RideDoneChartModel::chartHeight));
    m_chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, Qt reports moves only while a button is held, and hovering wouldn't scrub.
    m_chart->setMouseTracking(true);
    m_chart->installEventFilter(this);
    stackLayout->addWidget(m_chart);
    m_axis = new TimeAxisView(m_model.total, m_stack);
    stackLayout->addWidget(m_axis);
    body()->addWidget(m_stack);

    // The initial scrub is pushed by hand: setScrub would find it equal to m_scrub and return. No
    // scrubChanged is emitted for it.
    m_chart->setScrub(m_scrub);
    strip->show(m_scrub, m_readout);
}

void RideDoneChart::buildLegend()
{
    // Deleting the widget also takes it out of the body layout. The pointer is cleared at once,
    // because an empty legend returns below without making a new one.
    delete m_legend;
    m_legend = nullptr;
    const auto items = m_model.legend();
    if (items.empty())
        return;
    m_legend = new QWidget(this);
    // Both branches are cast to the base class, since a conditional expression needs one common
    // type.
    QBoxLayout* layout = m_wide ? static_cast<QBoxLayout*>(new QHBoxLayout(m_legend))
                                : static_cast<QBoxLayout*>(new QVBoxLayout(m_legend));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m_wide ? 12 : 5);
    if (!m_wide)
        layout->setAlignment(Qt::AlignLeft);
    for (const auto& item : items) {
        // In the wide row the stretch pushes the cadence item, and whatever follows it, to the
        // trailing edge.
        if (m_wide && item.swatch == Theme::Color::cadenceLine)
            layout->addStretch(1);
        layout->addWidget(new LegendItemView(item, m_legend), 0, m_wide ? Qt::AlignVCenter : Qt::AlignLeft);
    }
    // After the header; shown with this change, not from the event loop (the
    // chart would be laid out without its legend for a pass).
    body()->insertWidget(1, m_legend);
    // A child added to a visible parent stays hidden until shown. In the constructor the chart
    // isn't visible yet, and the legend appears along with it.
    if (isVisible())
        m_legend->show();
}

void RideDoneChart::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    // Row and column are different layout classes, so the legend is rebuilt and not rearranged.
    buildLegend();
}

void RideDoneChart::step(double change)
{
    // The model works out the new position, also when there is no scrub to start from.
    setScrub(m_model.step(m_scrub, change));
}

void RideDoneChart::setScrub(std::optional<double> scrub)
{
    // Repeated moves that give the same position stop here, so they cause no repaint, no
    // announcement and no signal. Two empty values count as equal.
    if (scrub == m_scrub)
        return;
    m_scrub = scrub;
    m_readout = m_model.readout(m_scrub);
    m_chart->setScrub(m_scrub);
    // The constructor stores a ReadoutStrip in m_strip and nothing replaces it, so the cast holds.
    static_cast<ReadoutStrip*>(m_strip)->show(m_scrub, m_readout);
    // The event is built only while assistive technology is listening, and carries an empty value
    // once the scrub is cleared.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(m_stack, m_readout.value_or(QString()));
        QAccessible::updateAccessibility(&event);
    }
    // Emitted last, so listeners that read the chart find the scrub and the readout already in
    // step.
    emit scrubChanged();
}

bool RideDoneChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_chart) {
        switch (event->type()) {
        case QEvent::MouseMove:
            // The position is in the canvas's own coordinates, matching the width recorded on its
            // last resize.
            setScrub(m_model.hover(static_cast<QMouseEvent*>(event)->position().x(), m_width));
            break;
        case QEvent::Leave:
            setScrub(std::nullopt);
            break;
        case QEvent::Resize:
            // At least 1, so the model is never handed a zero width from a collapsed canvas.
            m_width = std::max(1, m_chart->width());
            break;
        default:
            break;
        }
    }
    // The scrub only observes these events; the base class decides whether they go on to the
    // canvas.
    return DonePanel::eventFilter(watched, event);
}

} // namespace veltrano
