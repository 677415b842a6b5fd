#pragma once

// The times under the summary chart: clock labels every TimeAxis::step seconds
// from 0 to the total, each centred on its second and kept inside, 10-point
// medium in the tertiary colour, 12 high. Painted only.

#include <QWidget>

namespace veltrano {

class TimeAxisView : public QWidget {
    Q_OBJECT
public:
    explicit TimeAxisView(qint64 total, QWidget* parent = nullptr);

    qint64 total() const { return m_total; }
    QSize sizeHint() const override;

    static void paint(QPainter& painter, const QRectF& area, qint64 total);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_total;
};

} // namespace veltrano
