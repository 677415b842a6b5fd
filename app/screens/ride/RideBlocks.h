#pragma once

// The ride window's content blocks: power, place, the two readout tiles and the
// workout chart with its clock row. Each is one painted widget showing its
// model from the ride frame; a screen reader reads it as one element named by
// the model's sentence. No rules here: the frame decides what each shows.
// A model set with `animate` rolls the changed digits of the power, target,
// time left and readout figures over the shared spring (the model itself, and
// so the spoken names, change at once).

#include "ride/RideFrame.h"
#include "screens/Pulse.h"

#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;
class QTimer;

namespace veltrano {

class Motion;
class NumberRoll;
class StripBatteryMark;

// A symbol that pulses: once a period it dims and comes back, in a few frames
// on the shared frame clock that repaint only the symbol's own rectangle, and
// rests unchanged between beats (never with reduced motion). A change of rate takes effect at the next
// beat, so that the rhythm runs on.
class SymbolPulse : public QObject {
    Q_OBJECT
public:
    SymbolPulse(QWidget* owner, Motion& motion);
    void setActive(bool active, double perSecond = 1);
    double opacity() const { return m_opacity; }
    bool active() const;
    // Where the owner paints the symbol, in its own coordinates.
    void setArea(const QRectF& area) { m_area = area; }
    QRectF area() const { return m_area; }

private:
    void startBeat();
    void show(double opacity);

    QWidget* m_owner;
    Motion& m_motion;
    QObject* m_run = nullptr; // owns the running beat
    QTimer* m_rest = nullptr; // the still time until the next beat; there while active
    Pulse::Beat m_beat;
    std::optional<Pulse::Beat> m_next; // the rate's beat from the next period on
    double m_opacity = 1;
    QRectF m_area;
};

class PowerBlockView : public QWidget {
    Q_OBJECT
public:
    explicit PowerBlockView(Motion& motion, QWidget* parent = nullptr);
    void setModel(const PowerBlockModel& model, bool animate = false);
    NumberRoll* figureRoll() const { return m_figure; }
    NumberRoll* targetRoll() const { return m_target; }
    const PowerBlockModel& model() const { return m_model; }
    // The width its contents ask for.
    double idealWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PowerBlockModel m_model;
    SymbolPulse* m_pulse;
    NumberRoll* m_figure;
    NumberRoll* m_target;
    StripBatteryMark* m_mark = nullptr;
};

class PlaceBlockView : public QWidget {
    Q_OBJECT
public:
    explicit PlaceBlockView(Motion& motion, QWidget* parent = nullptr);
    void setModel(const PlaceBlockModel& model, bool animate = false);
    NumberRoll* timeRoll() const { return m_time; }
    // How far the intensity chip has grown in (1 at rest, shown or gone), and
    // whether a chip that went is still shrinking away.
    double chipScale() const { return m_chipScale; }
    bool chipLeaving() const { return !m_leavingChip.isEmpty(); }
    const PlaceBlockModel& model() const { return m_model; }
    // The width its contents ask for; while the time left rolls, also the
    // room of the text it leaves.
    double idealWidth() const;

signals:
    // A roll that kept the room of a wider time left rested: the block asks
    // for less.
    void idealWidthChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void moveChip(bool appears);
    void paintCaption(QPainter& painter);

    PlaceBlockModel m_model;
    Motion& m_motion;
    NumberRoll* m_time;
    bool m_keepsRoom = false; // the time left rolls from a wider text
    double m_chipScale = 1;
    QString m_leavingChip;     // the chip's text while it shrinks away
    QObject* m_chipRun = nullptr; // owns the chip's running spring
};

class ReadoutView : public QWidget {
    Q_OBJECT
public:
    explicit ReadoutView(Motion& motion, QWidget* parent = nullptr);
    void setModel(const ReadoutModel& model, bool animate = false);
    NumberRoll* valueRoll() const { return m_value; }
    const ReadoutModel& model() const { return m_model; }
    double idealWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReadoutModel m_model;
    NumberRoll* m_value;
    StripBatteryMark* m_mark = nullptr;
};

class ChartBlockView : public QWidget {
    Q_OBJECT
public:
    explicit ChartBlockView(QWidget* parent = nullptr);
    void setModel(const ChartBlockModel& model);
    const ChartBlockModel& model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartBlockModel m_model;
};

} // namespace veltrano
