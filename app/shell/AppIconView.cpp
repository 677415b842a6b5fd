/*
 * Paints the application icon over a drop shadow that is rendered once and kept as an image. Each
 * paint compares that image with the pixel size and ratio now needed, rebuilds it only when they
 * differ, then draws the shadow first so the icon covers it.
 */
#include "shell/AppIconView.h"

#include "screens/strip/StripPaint.h"
#include "shell/Look.h"

#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace veltrano {

AppIconView::AppIconView(QWidget* parent)
    : QWidget(parent)
    , m_icon(QGuiApplication::windowIcon())
{
    setFixedSize(kSide + 2 * kShadowRoom, kSide + 2 * kShadowRoom);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AppIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double ratio = Look::paintRatio(painter);
    // Rounded up so a fractional ratio still covers the whole box: 112 points at 1.1 give 123.2,
    // so 124 pixels.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (m_shadow.size() != pixels || m_shadow.devicePixelRatio() != ratio) {
        // The shadow takes the icon's own outline.
        QImage mask(pixels, QImage::Format_Alpha8);
        mask.fill(0);
        mask.setDevicePixelRatio(ratio);
        {
            QPainter maskPainter(&mask);
            m_icon.paint(&maskPainter, iconRect().translated(0, 8));
        }
        m_shadow = StripPaint::shadow(mask, ratio, 16, 0.45);
    }
    painter.drawImage(QPointF(0, 0), m_shadow);
    m_icon.paint(&painter, iconRect());
}

} // namespace veltrano
