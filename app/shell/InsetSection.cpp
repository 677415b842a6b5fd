/*
 * Draws a translucent card behind a padded column, which the constructor installs and callers
 * fill.
 */
#include "shell/InsetSection.h"

#include "shell/Look.h"

#include <QPainter>

namespace veltrano {

InsetSection::InsetSection(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void InsetSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A side shorter than about 42.8 points (2 * 14 * 1.5287) makes continuousRect shrink the
    // radius.
    painter.fillPath(Look::continuousRect(rect(), 14), Look::white(0.055));
}

} // namespace veltrano
