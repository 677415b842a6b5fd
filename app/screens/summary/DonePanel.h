#pragma once

// The look of the summary's panels: the full width offered, the content at the
// leading edge, on white at 6 % in a rounded rectangle of radius 12 with
// continuous corners. The wearer gives its inner padding.

#include <QMargins>
#include <QWidget>

class QVBoxLayout;

namespace veltrano {

class DonePanel : public QWidget {
    Q_OBJECT
public:
    DonePanel(const QMargins& padding, int spacing, QWidget* parent = nullptr);

    QVBoxLayout* body() const { return m_body; }

    static void paintPanel(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_body;
};

} // namespace veltrano
