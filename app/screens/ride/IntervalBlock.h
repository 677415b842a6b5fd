#pragma once

// The strip's middle block: where the rider is (title and time left), the
// workout profile with the position and live traces, and a footer with the
// elapsed time, the intensity tag and the hint line. And the control notice
// that takes its place (and the ride window chart's place) while another
// program holds the trainer and ERG is wanted. Painted from the frame's models.

#include "ride/IntervalFooter.h"
#include "ride/RideFrame.h"

#include <QWidget>

class QAbstractButton;

namespace veltrano {

class IntervalBlockView : public QWidget {
    Q_OBJECT
public:
    explicit IntervalBlockView(QWidget* parent = nullptr);
    void setModel(const IntervalBlockModel& model);
    const IntervalBlockModel& model() const { return m_model; }

    // Header 20, gap 3, chart 30, gap 3, footer 14.
    static constexpr double idealHeight = 70;
    QSize sizeHint() const override;

    // Where the footer's items lie at the present width, measured in their fonts.
    IntervalFooter::Layout footer() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QFont footFont();
    static QFont tagFont();
    QFont hintFont() const;

    IntervalBlockModel m_model;
};

class ControlNoticeView : public QWidget {
    Q_OBJECT
public:
    explicit ControlNoticeView(QWidget* parent = nullptr);
    void setModel(const ControlNoticeModel& model);
    const ControlNoticeModel& model() const { return m_model; }

    QAbstractButton* retryButton() const { return m_retry; }
    QAbstractButton* rideWithoutErgButton() const { return m_withoutErg; }

signals:
    void retry();
    void rideWithoutErg();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF messageRect() const;
    void place();

    ControlNoticeModel m_model;
    QAbstractButton* m_retry;
    QAbstractButton* m_withoutErg;
};

} // namespace veltrano
