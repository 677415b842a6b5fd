/*
 * Builds the cards of the Today screen as plain widget trees. Each constructor does all the work
 * in one pass: it takes its values, formats them through the shared helpers, stacks titles, charts
 * and text lines in layouts, and keeps pointers to the parts its getters hand out. No card has a
 * way to update itself, so new values need a new card. Parts belong to the card through Qt's
 * parent ownership, and the getters' pointers are good only as long as the card lives.
 */
#include "screens/today/TodayCards.h"

#include "base/Text.h"
#include "screens/Formats.h"
#include "screens/RideCards.h"
#include "screens/RideChart.h"
#include "screens/account/Hero.h"
#include "screens/charts/ProfileChartView.h"
#include "screens/charts/RideChartView.h"
#include "screens/stats/Glyph.h"
#include "screens/stats/IntervalsSummary.h"
#include "screens/stats/PlainLabel.h"
#include "screens/stats/StatsGrid.h"
#include "shell/CapsuleButton.h"
#include "shell/Look.h"
#include "shell/Tag.h"
#include "workout/ProfileBar.h"
#include "workout/Timeline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veltrano {

namespace {

QLabel* cardTitle(const QString& text, QWidget* parent)
{
    return plainLabel(text, 30, QFont::Bold, Theme::Color::primaryText, parent);
}

QLabel* secondaryLine(const QString& text, QWidget* parent)
{
    return plainLabel(text, 13, QFont::Normal, Theme::Color::secondaryText, parent);
}

// The layout comes without a parent; the caller must install it with setLayout or addLayout, which
// takes ownership. Margins are zeroed because a top-level layout would otherwise get the style's
// default ones.
QVBoxLayout* column(int spacing)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A chart with 8 points above and below.
QWidget* padded(QWidget* chart, QWidget* parent)
{
    auto* frame = new QWidget(parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(chart);
    return frame;
}

} // namespace

// Works from top to bottom, and the order of the calls is the order on screen. The tag and the
// description are made only when the workout has them, and their getters return null otherwise.
WorkoutCardView::WorkoutCardView(const LoadedWorkout& workout, const PlannedSession& session, std::optional<qint64> ftp,
                         QWidget* parent)
    : QWidget(parent)
{
    auto* stack = column(16);
    setLayout(stack);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    const CardIcon icon = WorkoutCard::icon(session);
    m_icon = new Glyph(icon.symbol, 26, Look::color(icon.color), 0, this);
    header->addWidget(m_icon, 0, Qt::AlignTop);
    auto* titles = column(4);
    m_title = cardTitle(workout.detail.name, this);
    m_title->setWordWrap(true);
    m_subtitle = secondaryLine(WorkoutCard::subtitle(workout.detail, session), this);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    // The titles take all the spare width, which lets a long name wrap and pushes the tag to the
    // right edge.
    header->addLayout(titles, 1);
    if (workout.adapted) {
        m_adjusted = new Tag(text("Adjusted for today"), Look::color(Theme::Color::cyan), this);
        header->addWidget(m_adjusted, 0, Qt::AlignTop);
    }
    stack->addLayout(header);

    m_profile = new ProfileChartView(120, this);
    // The bars are derived from the workout's steps by way of a timeline, which takes the FTP as
    // it is, present or not.
    m_profile->setChart(
        ProfileChart{ProfileBar::planned(Timeline::fromWorkout(workout.detail, ftp).segments), ftp, std::nullopt, 2, 4});
    stack->addWidget(padded(m_profile, this));

    auto* lines = column(6);
    // The texts are kept in the same order as the labels, repeats included: a repeat line followed
    // by two steps gives three entries, the first shown bold and the others regular.
    for (const StepLine& line : Formats::stepLines(workout.detail, ftp)) {
        m_lines << line.text;
        lines->addWidget(line.isRepeat ? new TabularLabel(line.text, 13, QFont::DemiBold, Theme::Color::primaryText, this)
                                       : new TabularLabel(line.text, 13, QFont::Normal, Theme::Color::secondaryText, this));
    }
    stack->addLayout(lines);

    // A missing description and an empty one are treated alike: no quote glyph, no row and a null
    // label.
    if (workout.detail.description && !workout.detail.description->isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new Glyph(QStringLiteral("quote.bubble.fill"), 13, Look::color(Theme::Color::accent), 0, this), 0,
                       Qt::AlignTop);
        m_description = secondaryLine(*workout.detail.description, this);
        m_description->setWordWrap(true);
        row->addWidget(m_description, 1);
        stack->addLayout(row);
    }
}

CatalogCardView::CatalogCardView(const CatalogWorkout& workout, std::optional<qint64> ftp, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = column(16);
    setLayout(stack);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* titles = column(4);
    // The name goes through a lookup first, whereas the planned card shows its workout's name as
    // it comes.
    m_title = cardTitle(Formats::lookedUp(workout.name), this);
    m_title->setWordWrap(true);
    m_subtitle = secondaryLine(CatalogCard::subtitle(workout), this);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    header->addWidget(new Tag(text("Extra ride"), Look::color(Theme::Color::secondaryText), this), 0, Qt::AlignTop);
    stack->addLayout(header);

    // The FTP is still handed to the chart although its FTP line is switched off.
    RideChart chart;
    chart.segments = workout.timeline(ftp).segments;
    chart.ftp = ftp;
    chart.showHeartRate = true;
    chart.ftpLine = false;
    chart.endDot = true;
    m_chart = new RideChartView(this);
    m_chart->setFixedHeight(120);
    // The chart is moved into the view, so it must be complete by this point and not be read
    // afterwards.
    m_chart->setChart(std::move(chart));
    stack->addWidget(padded(m_chart, this));

    auto* rows = column(6);
    // Kept as a member so that the getter returns the very strings shown.
    m_rows = CatalogCard::rows(workout, ftp);
    for (const QString& row : m_rows)
        rows->addWidget(new TabularLabel(row, 13, QFont::Normal, Theme::Color::secondaryText, this));
    stack->addLayout(rows);
}

FreeRideCardView::FreeRideCardView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(180);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_icon = new Glyph(QStringLiteral("moon.fill"), 34, Look::color(Theme::Color::cyan), 0, this);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* titles = column(4);
    m_title = cardTitle(text("Free ride"), this);
    m_line = secondaryLine(text("No targets · resistance by gear"), this);
    titles->addWidget(m_title);
    titles->addWidget(m_line);
    // The two texts stay one stack, centred like the moon; the labels would
    // otherwise share the frame's whole height between them.
    titles->setAlignment(Qt::AlignVCenter);
    row->addLayout(titles);
    // The stretch takes the leftover width, keeping the moon and the texts together at the left.
    row->addStretch();
}

FinishedRideCardView::FinishedRideCardView(const FinishedRide& ride, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = column(24);
    setLayout(stack);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new Glyph(QStringLiteral("checkmark.circle.fill"), 26, Look::color(Theme::Color::green), 0, this),
                      0, Qt::AlignVCenter);
    auto* titles = column(4);
    m_title = cardTitle(ride.title, this);
    m_title->setWordWrap(true);
    titles->addWidget(m_title);
    titles->addWidget(secondaryLine(text("Ride saved"), this));
    header->addLayout(titles, 1);
    stack->addLayout(header);

    stack->addWidget(new StatsGrid(ride.stats, true, this));

    // The choice depends on the number of intervals and on whether there are bars at all. When it
    // comes out as nothing, the detail stays null and is not added, so the card ends at the
    // statistics.
    switch (FinishedRideCard::detail(ride.stats.intervalsTotal, !ride.bars.empty())) {
    case FinishedRideCard::Detail::intervals:
        m_detail = new IntervalsSummary(ride.stats, ride.bars, ride.ftp, this);
        break;
    case FinishedRideCard::Detail::profile: {
        auto* profile = new ProfileChartView(64, this);
        // A finished ride brings its own bars, so no timeline is built here as for a planned
        // workout.
        profile->setChart(ProfileChart{ride.bars, ride.ftp, std::nullopt, 2, 4});
        m_detail = profile;
        break;
    }
    case FinishedRideCard::Detail::nothing:
        break;
    }
    if (m_detail)
        stack->addWidget(m_detail);
}

// The callback must hold a function, since it is called on a click without a test for empty. It is
// moved into the connection, which ends with the card.
EmptyRideCardView::EmptyRideCardView(std::function<void()> chooseFreeRide, QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(240);
    auto* stack = column(16);
    setLayout(stack);
    // This stretch and the one at the end share the spare height, centring the content within the
    // minimum of 240.
    stack->addStretch();
    stack->addWidget(new Hero(QStringLiteral("calendar.badge.checkmark"), Look::color(Theme::Color::secondaryText),
                              text("No ride in your plan today"),
                              text("Pick another day's ride, or ride free with no targets."), this));
    // Made without a parent; adding it to the installed layout makes the card its owner.
    m_freeRide = new CapsuleButton(text("Free ride"), CapsuleButton::Kind::secondary);
    stack->addWidget(m_freeRide, 0, Qt::AlignHCenter);
    stack->addStretch();
    connect(m_freeRide, &CapsuleButton::clicked, this, [chooseFreeRide = std::move(chooseFreeRide)] { chooseFreeRide(); });
}

} // namespace veltrano
