#include "screens/account/SettingsCard.h"

#include "shell/Look.h"

#include <QPainter>

namespace veltrano {

SettingsCard::SettingsCard(QWidget* parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout(this))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SettingsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::continuousRect(rect(), 14), Look::white(0.055));
}

} // namespace veltrano
