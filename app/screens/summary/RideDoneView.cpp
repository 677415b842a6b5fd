/*
 * Builds the end-of-ride screen from one ride's outcome and keeps it in step with the upload queue
 * and the width it is given. The constructor creates just the rows that RideSummary asks for, in
 * the wide form; showing the screen then finds the enclosing scroll area and settles the form that
 * fits. Later resizes of the screen or of that area lead to setWide, which rebuilds the statistics
 * but switches the chart and card in place. Queue changes reach the tag through refreshTag.
 */
#include "screens/summary/RideDoneView.h"

#include "base/Text.h"
#include "model/AppModel.h"
#include "screens/RideSummary.h"
#include "screens/stats/Glyph.h"
#include "screens/stats/PlainLabel.h"
#include "screens/stats/StatsGrid.h"
#include "screens/summary/RideDoneChart.h"
#include "screens/summary/UploadStatusCard.h"
#include "service/UploadService.h"
#include "shell/CapsuleButton.h"
#include "shell/Look.h"
#include "shell/Tag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veltrano {

// The parameter is moved into m_outcome, so the body must read the member. The points are taken
// from that member too, which works because m_outcome is declared before m_points.
RideDoneView::RideDoneView(AppModel& model, RideOutcome outcome, const RideStore& store, FileReveal& reveal,
                           QWidget* parent, std::optional<double> initialScrub, Motion* motion)
    : QWidget(parent)
    , m_model(model)
    , m_outcome(std::move(outcome))
    , m_points(RideTrace::points(m_outcome.recorder))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 18);
    layout->setSpacing(16);

    // Headline.
    const RideDoneHeadline headline = RideSummary::headline(m_outcome);
    const CardIcon icon = RideSummary::headlineIcon(headline);
    auto* headlineRow = new QHBoxLayout;
    headlineRow->setSpacing(10);
    m_icon = new Glyph(icon.symbol, 30, Look::color(icon.color), 32, this);
    m_icon->setFixedSize(32, 32);
    headlineRow->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_headline = plainLabel(RideSummary::headlineText(headline), 22, QFont::Bold, Theme::Color::primaryText, this);
    texts->addWidget(m_headline);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    QLabel* subtitle = plainLabel(RideSummary::subtitle(m_outcome), 12, QFont::Normal, Theme::Color::secondaryText, this);
    subtitle->setMinimumHeight(22);
    line->addWidget(subtitle, 0, Qt::AlignVCenter);
    m_tag = new Tag(text("Extra ride"), Look::color(Theme::Color::secondaryText), this);
    line->addWidget(m_tag, 0, Qt::AlignVCenter);
    line->addStretch(1);
    texts->addLayout(line);
    headlineRow->addLayout(texts, 1);
    layout->addLayout(headlineRow);

    // Content.
    m_content = new QVBoxLayout;
    m_content->setSpacing(16);
    // A row left out keeps its member null, which is why later code tests m_stats, m_chart and
    // m_card before use.
    const RideSummary::Rows rows = RideSummary::rows(m_outcome, m_points);
    if (rows.sentence) {
        m_sentence = plainLabel(RideSummary::discardedSentence(), 14, QFont::Normal, Theme::Color::secondaryText, this);
        m_sentence->setWordWrap(true);
        m_content->addWidget(m_sentence);
    }
    if (rows.tiles) {
        m_stats = new StatsGrid(m_outcome.stats, m_wide, this);
        m_content->addWidget(m_stats);
    }
    if (rows.chart) {
        m_chart = new RideDoneChart(m_outcome, m_points, m_wide, initialScrub, this);
        m_content->addWidget(m_chart);
    }
    if (rows.uploadCard) {
        m_card = new UploadStatusCard(model, m_outcome, store, reveal, !m_wide, this, motion);
        m_content->addWidget(m_card);
    }
    layout->addLayout(m_content);

    // Done.
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    m_done = new CapsuleButton(text("Done"), CapsuleButton::Kind::primary, CapsuleButton::Size::large, this);
    m_done->makeDefault(this);
    connect(m_done, &CapsuleButton::clicked, &m_model, &AppModel::doneDismissed);
    actions->addWidget(m_done);
    layout->addLayout(actions);
    layout->addStretch(1);
    // Needs the rows above to exist already. The card's rebuilt buttons join the focus chain
    // behind Done, so the order is restored after each rebuild.
    orderDoneLast();
    if (m_card)
        connect(m_card, &UploadStatusCard::rowsRebuilt, this, &RideDoneView::orderDoneLast);

    connect(&model.uploads(), &UploadService::queueChanged, this, &RideDoneView::refreshTag);
    refreshTag();
}

void RideDoneView::refreshTag()
{
    // Stays empty when the queue holds no job for this ride; showsExtraTag is asked in that case
    // as well.
    std::optional<UploadJobState> job;
    if (auto found = m_model.uploads().queue().job(m_outcome.rideID))
        job = found->state;
    m_tag->setVisible(RideSummary::showsExtraTag(m_outcome, job));
}

void RideDoneView::orderDoneLast()
{
    // The focus chain is a ring through the whole window, so the walk ends back at this widget and
    // isAncestorOf drops widgets outside the summary. With the ring this, chart, Done, card
    // button, the last stop found is the card button and Done moves behind it. With no other stop
    // the order is left alone.
    QWidget* last = nullptr;
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain())
        if (w != m_done && isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            last = w;
    if (last)
        setTabOrder(last, m_done);
}

// m_area clears itself when the area is destroyed, and the summary's own width then counts.
int RideDoneView::givenWidth() const { return m_area ? m_area->width() : width(); }

void RideDoneView::followArea()
{
    // Takes the nearest scroll area above, looked up again at each show since the parents may have
    // changed.
    QAbstractScrollArea* area = nullptr;
    for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(w);
    if (area != m_area) {
        if (m_area)
            m_area->removeEventFilter(this);
        m_area = area;
        if (m_area)
            m_area->installEventFilter(this);
    }
    setWide(RideSummary::wide(givenWidth()));
}

bool RideDoneView::eventFilter(QObject* watched, QEvent* event)
{
    // The area's width changes without the summary's when its scroll bar
    // comes or goes at the same time.
    if (watched == m_area && event->type() == QEvent::Resize)
        setWide(RideSummary::wide(givenWidth()));
    return QWidget::eventFilter(watched, event);
}

void RideDoneView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setWide(RideSummary::wide(givenWidth()));
}

void RideDoneView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followArea();
    // A show event comes each time the widget reappears, so the flag limits the bounce to the
    // first.
    if (!m_appeared) {
        m_appeared = true;
        m_icon->bounce();
    }
}

void RideDoneView::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    if (m_stats) {
        auto* grid = new StatsGrid(m_outcome.stats, m_wide, this);
        // The layout hands back the old item, which is ours to delete.
        delete m_content->replaceWidget(m_stats, grid);
        // replaceWidget leaves the old grid alive as a child, so it is hidden at once and deleted
        // when control returns to the event loop.
        m_stats->deleteLater();
        m_stats->hide();
        m_stats = grid;
        // Shown with this change, not from the event loop (where the layout
        // would show itself without its tiles for a pass, and tell the window
        // a height without them).
        if (isVisible())
            grid->show();
    }
    if (m_chart)
        m_chart->setWide(m_wide);
    if (m_card)
        m_card->setCompact(!m_wide);
    orderDoneLast();
}

} // namespace veltrano
