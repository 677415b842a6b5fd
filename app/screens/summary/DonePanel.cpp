/*
 * Lays out content in a padded column and paints a translucent rounded background behind it; the
 * painting is static, so other widgets can draw the same look with their own painter.
 */
#include "screens/summary/DonePanel.h"

#include "shell/Look.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace veltrano {

DonePanel::DonePanel(const QMargins& padding, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_body(new QVBoxLayout(this))
{
    m_body->setContentsMargins(padding);
    m_body->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void DonePanel::paintPanel(QPainter& painter, const QRectF& rect)
{
    // The painter may belong to a caller, so its render hints are restored.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::continuousRect(rect, 12), Look::white(0.06));
    painter.restore();
}

void DonePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPanel(painter, QRectF(rect()));
}

} // namespace veltrano
