#pragma once

// The ride summary, shown when a ride ends: whether the ride was kept, its
// title and day (with the "Extra ride" tag while no upload answer has matched
// it to the plan), its statistics, its chart and the state of its file and
// upload, and "Done", the screen's default action. A discarded ride shows its
// one sentence instead. The layout turns wide at 600 points of the width the
// window gives it: in a scroll area, the area's width, whether its scroll bar
// shows or not. The bar comes and goes with the height, which follows the
// layout; a layout that followed the bar would follow itself.

#include "ride/RideOutcome.h"
#include "ride/RideTrace.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace veltrano {

class AppModel;
class CapsuleButton;
class FileReveal;
class Glyph;
class Motion;
class RideDoneChart;
class RideStore;
class StatsGrid;
class Tag;
class UploadStatusCard;

class RideDoneView : public QWidget {
    Q_OBJECT
public:
    RideDoneView(AppModel& model, RideOutcome outcome, const RideStore& store, FileReveal& reveal,
                 QWidget* parent = nullptr, std::optional<double> initialScrub = std::nullopt,
                 Motion* motion = nullptr); // `motion` plays the upload card's spring; none: Qt's own

    const RideOutcome& outcome() const { return m_outcome; }
    bool wide() const { return m_wide; }

    QLabel* headline() const { return m_headline; }
    Glyph* headlineIcon() const { return m_icon; }
    Tag* extraTag() const { return m_tag; }
    QLabel* sentence() const { return m_sentence; }
    StatsGrid* stats() const { return m_stats; }
    RideDoneChart* chart() const { return m_chart; }
    UploadStatusCard* card() const { return m_card; }
    CapsuleButton* doneButton() const { return m_done; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshTag();
    // The width the summary is laid out by (see above).
    int givenWidth() const;
    void followArea();
    void setWide(bool wide);
    // Done is the last Tab stop, after the card's buttons above it however
    // often those are made anew.
    void orderDoneLast();

    AppModel& m_model;
    RideOutcome m_outcome;
    std::vector<TracePoint> m_points;
    bool m_wide = true;
    bool m_appeared = false;
    // The scroll area the summary shows in, when it does.
    QPointer<QAbstractScrollArea> m_area;
    QVBoxLayout* m_content = nullptr;
    Glyph* m_icon = nullptr;
    QLabel* m_headline = nullptr;
    Tag* m_tag = nullptr;
    QLabel* m_sentence = nullptr;
    StatsGrid* m_stats = nullptr;
    RideDoneChart* m_chart = nullptr;
    UploadStatusCard* m_card = nullptr;
    CapsuleButton* m_done = nullptr;
};

} // namespace veltrano
