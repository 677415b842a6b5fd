#pragma once

// One statistic of the detail pane: its caption above the value in 17-point
// semibold digits of equal width, the unit on the value's baseline. It keeps to
// one line: in a cell narrower than itself the whole statistic shrinks, down to
// 80 %, and only then is it cut short. One accessibility element.

#include "screens/TextFit.h"
#include "screens/WorkoutBrowserTexts.h"

#include <QWidget>

namespace veltrano {

class PickStat : public QWidget {
    Q_OBJECT
public:
    explicit PickStat(const WorkoutBrowserText::Stat& stat, QWidget* parent = nullptr);

    const WorkoutBrowserText::Stat& stat() const { return m_stat; }
    // Its width at full size, and how it meets its present width.
    double idealWidth() const;
    TextFit::Fit fit() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double height() const;

    WorkoutBrowserText::Stat m_stat;
};

} // namespace veltrano
