/*
 * Paints its whole rectangle in one translucent fill, so the height fixed in the constructor is
 * the line's thickness.
 */
#include "shell/SettingsHairline.h"

#include "shell/Look.h"

#include <QPainter>

namespace veltrano {

SettingsHairline::SettingsHairline(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsHairline::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Look::white(0.08));
}

} // namespace veltrano
