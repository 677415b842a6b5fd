#include "shell/ProgressRing.h"

#include "base/Text.h"
#include "shell/Look.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace veltrano {

namespace {

// The ring's centre line and width in points, inside the 32-point square.
constexpr double centre = ProgressRing::side / 2.0;
constexpr double radius = centre - 3;
constexpr double ringWidth = 4;
constexpr double arcSpan = 100; // degrees, clockwise from the leading end

struct Premultiplied {
    double red = 0, green = 0, blue = 0, alpha = 0;

    explicit Premultiplied(const QColor& color)
    {
        float r = 0, g = 0, b = 0, a = 0;
        color.getRgbF(&r, &g, &b, &a);
        red = r * a;
        green = g * a;
        blue = b * a;
        alpha = a;
    }
};

// A pixel's coverage from its centre's signed distance to a shape's edge
// (negative inside): a ramp one pixel wide across the edge.
double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

int level(double value) { return std::clamp(int(std::lround(value * 255)), 0, 255); }

} // namespace

ProgressRing::ProgressRing(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setAccessibleName(text("Loading"));
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % steps;
        update();
    });
}

QImage ProgressRing::frame(int angle, double ratio)
{
    const int pixels = int(std::ceil(side * ratio - 1e-6));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);

    const double c = centre * ratio;
    const double r = radius * ratio;
    const double half = ringWidth / 2 * ratio;
    // Angles as on a clock face turned to the mathematical sense: counter-
    // clockwise from three o'clock with y upwards. The arc runs clockwise from
    // its leading end.
    const double lead = qDegreesToRadians(90.0 - angle);
    const double span = qDegreesToRadians(arcSpan);
    const double trail = lead - span;
    const double leadX = c + r * std::cos(lead), leadY = c - r * std::sin(lead);
    const double trailX = c + r * std::cos(trail), trailY = c - r * std::sin(trail);

    const Premultiplied ring(Look::white(0.15));
    const Premultiplied arc(Look::color(Theme::Color::secondaryText));

    for (int y = 0; y < pixels; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double py = y + 0.5;
        for (int x = 0; x < pixels; ++x) {
            const double px = x + 0.5;
            const double dx = px - c, dy = py - c;
            const double fromCentreLine = std::abs(std::hypot(dx, dy) - r);
            const double onRing = coverage(fromCentreLine - half);

            // Within the arc's sector the nearest point of the arc is on the
            // circle; outside it, one of the ends (the round caps).
            const double behindLead = std::remainder(lead - std::atan2(-dy, dx) - span / 2, 2 * M_PI) + span / 2;
            const double fromArc = behindLead >= 0 && behindLead <= span
                ? fromCentreLine
                : std::min(std::hypot(px - leadX, py - leadY), std::hypot(px - trailX, py - trailY));
            const double onArc = coverage(fromArc - half);

            const double under = 1 - arc.alpha * onArc;
            line[x] = qRgba(level(arc.red * onArc + ring.red * onRing * under),
                            level(arc.green * onArc + ring.green * onRing * under),
                            level(arc.blue * onArc + ring.blue * onRing * under),
                            level(arc.alpha * onArc + ring.alpha * onRing * under));
        }
    }
    return image;
}

const QImage& ProgressRing::frameAt(double ratio)
{
    auto frames = std::find_if(m_frames.begin(), m_frames.end(), [ratio](const Frames& f) { return f.ratio == ratio; });
    if (frames == m_frames.end()) {
        // Ratios come and go rarely; two sets cover a screen and a rendering.
        if (m_frames.size() >= 2)
            m_frames.erase(m_frames.begin());
        m_frames.push_back({ratio, {}});
        frames = m_frames.end() - 1;
    }
    QImage& image = frames->images[size_t(m_step)];
    if (image.isNull())
        image = frame(m_step * step, ratio);
    return image;
}

void ProgressRing::showEvent(QShowEvent*) { m_timer.start(); }

void ProgressRing::hideEvent(QHideEvent*) { m_timer.stop(); }

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double ratio = Look::paintRatio(painter);
    const QImage& image = frameAt(ratio);
    // Blit in device pixels: with the painter's scale undone the image goes
    // through the raster engine's plain copy, not its span filling.
    const QPointF topLeft = painter.deviceTransform().map(QPointF(0, 0));
    const QPointF device(std::round(topLeft.x()), std::round(topLeft.y()));
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.drawImage(painter.deviceTransform().inverted().map(device), image);
}

} // namespace veltrano
