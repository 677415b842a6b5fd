#pragma once

// The full-width strip's metric blocks: power (figure, target, trainer
// battery, note, checkpoint error), cadence, heart rate, and the mini strip's
// compact figure. Each is one painted widget, read by a screen reader as one
// element named by its model's sentence.

#include "ride/RideFrame.h"

#include <QWidget>

namespace veltrano {

class SymbolPulse;
class StripBatteryMark;

class StripPowerBlockView : public QWidget {
    Q_OBJECT
public:
    explicit StripPowerBlockView(QWidget* parent = nullptr);
    void setModel(const StripPowerModel& model);
    const StripPowerModel& model() const { return m_model; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StripPowerModel m_model;
    SymbolPulse* m_pulse;
    StripBatteryMark* m_mark = nullptr;
};

class MetricBlockView : public QWidget {
    Q_OBJECT
public:
    explicit MetricBlockView(QWidget* parent = nullptr);
    void setModel(const MetricBlockModel& model);
    const MetricBlockModel& model() const { return m_model; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MetricBlockModel m_model;
};

class HeartBlockView : public QWidget {
    Q_OBJECT
public:
    explicit HeartBlockView(QWidget* parent = nullptr);
    void setModel(const HeartBlockModel& model);
    const HeartBlockModel& model() const { return m_model; }
    QSize sizeHint() const override;
    bool pulsing() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HeartBlockModel m_model;
    SymbolPulse* m_pulse;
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
