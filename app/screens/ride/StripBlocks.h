#pragma once

// The full-width strip's metric blocks: power (figure, target, trainer
// battery, note, checkpoint error), cadence, heart rate, and the mini strip's
// compact figure. Each is one painted widget, read by a screen reader as one
// element named by its model's sentence. A model set with `animate` rolls the
// changed digits of the figures and the power target over the shared spring
// (the model itself, and so the spoken name, changes at once).

#include "ride/RideFrame.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <tuple>

namespace veltrano {

class Motion;
class NumberRoll;
class SymbolPulse;
class StripBatteryMark;

class StripPowerBlockView : public QWidget {
    Q_OBJECT
public:
    explicit StripPowerBlockView(Motion& motion, QWidget* parent = nullptr);
    void setModel(const StripPowerModel& model, bool animate = false);
    const StripPowerModel& model() const { return m_model; }
    NumberRoll* figureRoll() const { return m_figure; }
    NumberRoll* targetRoll() const { return m_target; }
    SymbolPulse* pulse() const { return m_pulse; }
    QSize sizeHint() const override;
    // The note's lines as laid out at the block's width.
    QStringList noteLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StripPowerModel m_model;
    SymbolPulse* m_pulse;
    NumberRoll* m_figure;
    NumberRoll* m_target;
    StripBatteryMark* m_mark = nullptr;
    // The note's lines for its text and width, laid out once.
    mutable std::tuple<QString, double, QStringList> m_noteLines;
};

class MetricBlockView : public QWidget {
    Q_OBJECT
public:
    explicit MetricBlockView(Motion& motion, QWidget* parent = nullptr);
    void setModel(const MetricBlockModel& model, bool animate = false);
    const MetricBlockModel& model() const { return m_model; }
    NumberRoll* valueRoll() const { return m_value; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MetricBlockModel m_model;
    NumberRoll* m_value;
};

class HeartBlockView : public QWidget {
    Q_OBJECT
public:
    explicit HeartBlockView(Motion& motion, QWidget* parent = nullptr);
    void setModel(const HeartBlockModel& model, bool animate = false);
    const HeartBlockModel& model() const { return m_model; }
    QSize sizeHint() const override;
    bool pulsing() const;
    SymbolPulse* pulse() const { return m_pulse; }
    NumberRoll* valueRoll() const { return m_value; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HeartBlockModel m_model;
    SymbolPulse* m_pulse;
    // The heart at full strength, drawn once per place and ratio; each frame
    // of a beat blends it at the pulse's opacity.
    QImage m_heartImage;
    QRectF m_heartArea;
    NumberRoll* m_value;
    StripBatteryMark* m_mark = nullptr;
};

class CompactMetricView : public QWidget {
    Q_OBJECT
public:
    explicit CompactMetricView(QWidget* parent = nullptr);
    void setModel(const CompactMetricModel& model);
    const CompactMetricModel& model() const { return m_model; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CompactMetricModel m_model;
};

} // namespace veltrano
