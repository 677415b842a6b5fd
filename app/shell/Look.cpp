#include "shell/Look.h"

#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <array>

namespace veltrano::Look {

QColor color(Theme::Color name)
{
    const Theme::Rgb8 c = Theme::rgb(name);
    return QColor(c.red, c.green, c.blue);
}

QColor faded(const QColor& color, double opacity)
{
    QColor c = color;
    c.setAlphaF(float(color.alphaF() * opacity));
    return c;
}

QColor white(double opacity) { return faded(Qt::white, opacity); }

QEasingCurve easing(const Theme::CubicBezier& curve)
{
    QEasingCurve result(QEasingCurve::BezierSpline);
    result.addCubicBezierSegment(QPointF(curve.x1, curve.y1), QPointF(curve.x2, curve.y2), QPointF(1, 1));
    return result;
}

namespace {

const double kSpringSeconds = Theme::spring.settlingTime();

qreal springProgress(qreal progress) { return Theme::spring.position(progress * kSpringSeconds); }

} // namespace

QEasingCurve springCurve()
{
    QEasingCurve curve;
    curve.setCustomType(springProgress);
    return curve;
}

int springDurationMs() { return int(kSpringSeconds * 1000 + 0.5); }

QPainterPath continuousRect(const QRectF& rect, double radius)
{
    // One corner as offsets from the corner point: `back` along the edge that
    // arrives at the corner, `out` along the edge that leaves it, in radii.
    struct Point {
        double back;
        double out;
    };
    static constexpr double reach = 1.52866471;
    static constexpr std::array<Point, 9> curve{{
        {1.08849323, 0}, {0.86840689, 0}, {0.63149399, 0.07491100},
        {0.37282392, 0.16905899}, {0.16905899, 0.37282392}, {0.07491100, 0.63149399},
        {0, 0.86840689}, {0, 1.08849323}, {0, reach},
    }};
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2 / reach);
    QPainterPath path;
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // Clockwise (y down): top-right, bottom-right, bottom-left, top-left, each
    // with the direction it is reached from and the direction it leaves along.
    const struct {
        QPointF corner;
        QPointF in;
        QPointF out;
    } corners[] = {
        {rect.topRight(), {1, 0}, {0, 1}},
        {rect.bottomRight(), {0, 1}, {-1, 0}},
        {rect.bottomLeft(), {-1, 0}, {0, -1}},
        {rect.topLeft(), {0, -1}, {1, 0}},
    };
    const auto at = [r](const auto& c, Point p) { return c.corner - c.in * (p.back * r) + c.out * (p.out * r); };
    path.moveTo(at(corners[3], {0, reach}));
    for (const auto& c : corners) {
        path.lineTo(at(c, {reach, 0}));
        for (std::size_t i = 0; i < curve.size(); i += 3)
            path.cubicTo(at(c, curve[i]), at(c, curve[i + 1]), at(c, curve[i + 2]));
    }
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF& rect)
{
    const double r = std::min(rect.width(), rect.height()) / 2;
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

QColor glassFill()
{
    QColor grey = QColor::fromRgbF(0.13f, 0.13f, 0.13f);
    grey.setAlphaF(0.94f);
    return grey;
}

void paintGlass(QPainter& painter, const QPainterPath& shape)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, glassFill());
    painter.restore();
}

double paintRatio(const QPainter& painter)
{
    const QTransform device = painter.deviceTransform();
    if (device.type() <= QTransform::TxScale && device.m11() > 0 && device.m11() == device.m22())
        return device.m11();
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

QScrollArea* verticalScrollArea()
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // No stop of its own for the keyboard, which it could show no ring for:
    // Tab goes through the controls inside, and the area scrolls to each.
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

} // namespace veltrano::Look
