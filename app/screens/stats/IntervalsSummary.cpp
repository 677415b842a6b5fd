/*
 * Builds the interval summary of a ride once, in its constructor, from the stats, the profile bars
 * and an optional ftp. The stats are turned into one line whose symbol, text and colour feed the
 * glyph and the count label, so the two match. There is no setter: new stats need a new widget.
 */
#include "screens/stats/IntervalsSummary.h"

#include "base/Text.h"
#include "screens/StatTexts.h"
#include "screens/charts/ProfileChartView.h"
#include "screens/stats/Glyph.h"
#include "screens/stats/PlainLabel.h"
#include "shell/Caption.h"
#include "shell/Look.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace veltrano {

IntervalsSummary::IntervalsSummary(const RideStats& stats, const std::vector<ProfileBar>& bars,
                                   std::optional<qint64> ftp, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const StatTexts::IntervalsLine line = StatTexts::intervals(stats);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new Caption(text("Intervals"), QString(), Look::color(Theme::Color::tertiaryText), this), 0,
                      Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the caption at the left and pushes symbol and
    // count to the right.
    header->addStretch();
    m_symbol = new Glyph(line.symbol, 13, Look::color(line.color), 0, this);
    m_count = plainLabel(line.text, 13, QFont::DemiBold, line.color, this);
    header->addWidget(m_symbol, 0, Qt::AlignVCenter);
    header->addWidget(m_count, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_chart = new ProfileChartView(64, this);
    m_chart->setChart(ProfileChart{bars, ftp, std::nullopt, 2, 4});
    column->addWidget(m_chart);
}

// Reads the text back from the label, so it returns what is on screen.
QString IntervalsSummary::countText() const { return m_count->text(); }

} // namespace veltrano
