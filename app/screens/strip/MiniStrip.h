#pragma once

// The compact ride display: one capsule 44 high and only as wide as its
// content, centred on the screen edge. It measures its six drop levels (each
// leaves out one more part), shows the first that fits the width it is offered
// (the strip controller's limit, not the panel's width, which follows this
// strip's own report) and reports the natural width of level 0 to the source.
// A frame set with `animate` rolls the changed digits of its figures (power,
// target, cadence, heart rate, time left, elapsed) over the shared spring.

#include "ride/MiniLevels.h"
#include "ride/StripFrame.h"
#include "screens/strip/StripPaint.h"

#include <QPainterPath>
#include <QWidget>

#include <array>
#include <functional>
#include <map>

namespace veltrano {

class Motion;
class NumberRoll;
class StripBatteryMark;
class StripControlsRow;
class StripSource;
class Tag;

class MiniStrip final : public QWidget {
    Q_OBJECT
public:
    MiniStrip(StripSource& source, Motion& motion, std::function<void(bool)> setConfirming,
              QWidget* parent = nullptr);

    void setFrame(const StripFrame& frame, bool confirming, bool animate = false);
    // The rolling figures, by what they show.
    enum class Figure { power, target, cadence, heartRate, timeLeft, elapsed };
    NumberRoll* roll(Figure figure) const { return m_rolls.at(figure); }

    // The drop level shown and the natural widths of all six.
    int level() const { return m_level; }
    const std::array<double, MiniLevels::levels>& widths() const { return m_widths; }
    // The capsule, in this widget's coordinates.
    QRectF capsule() const;
    QPainterPath shape() const;
    StripControlsRow* controls() const { return m_controls; }
    // The blocks a screen reader finds, by item; absent items are hidden.
    QWidget* block(MiniLevels::Item item) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Item {
        std::vector<StripPaint::Piece> pieces;
        double spacing = 4;
        double width = 0;
    };
    void measure();
    void relayout();
    double itemWidth(MiniLevels::Item item, const MiniLevels::Level& level) const;
    std::vector<std::vector<StripPaint::Piece>> segmentGroups(const MiniLevels::Level& level) const;

    StripSource& m_source;
    std::optional<StripFrame> m_frame;
    bool m_confirming = false;
    std::map<MiniLevels::Item, Item> m_items;
    std::array<double, MiniLevels::levels> m_widths{};
    int m_level = 0;
    MiniLevels::Level m_shown;
    std::optional<double> m_reported;
    StripControlsRow* m_controls = nullptr;
    Tag* m_erg = nullptr;
    // Critically low batteries: the trainer's after the power, the strap's after the heart rate.
    StripBatteryMark* m_trainerMark = nullptr;
    StripBatteryMark* m_strapMark = nullptr;
    std::map<MiniLevels::Item, QWidget*> m_blocks;
    std::map<Figure, NumberRoll*> m_rolls;
    // Where each painted item sits, from the capsule's left.
    std::vector<std::pair<MiniLevels::Item, double>> m_layout;
};

} // namespace veltrano
