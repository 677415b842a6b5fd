#pragma once

// The intervals line of a ride: a caption, how many targeted intervals were on
// target, and the ride's profile below, 64 points high.

#include "ride/Stats.h"
#include "workout/ProfileBar.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace veltrano {

class Glyph;
class ProfileChartView;

class IntervalsSummary : public QWidget {
    Q_OBJECT
public:
    IntervalsSummary(const RideStats& stats, const std::vector<ProfileBar>& bars, std::optional<qint64> ftp,
                     QWidget* parent = nullptr);

    QString countText() const;
    Glyph* symbol() const { return m_symbol; }
    ProfileChartView* chart() const { return m_chart; }

private:
    Glyph* m_symbol;
    QLabel* m_count;
    ProfileChartView* m_chart;
};

} // namespace veltrano
