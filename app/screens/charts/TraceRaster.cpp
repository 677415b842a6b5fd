#include "screens/charts/TraceRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace veltrano::TraceRaster {

namespace {

// Samples across a point's width: the coverage is exact down a pixel column
// and taken at a few places across it.
constexpr int kSamplesPerPoint = 8;

// A straight edge of a segment's band, from x `left` to x `right`.
struct Edge {
    double left = 0;
    double right = 0;
    double y0 = 0;    // y at `left`
    double slope = 0;
};

// A line in pixels, cut into what a vertical line can meet: the discs at its
// points and the two long edges of the band around each segment (the band's
// short edges lie inside the discs). Both in order of their left ends.
struct Shape {
    std::vector<QPointF> points;
    std::vector<Edge> edges;
    double r = 0;
    size_t firstPoint = 0; // the first whose disc may reach the columns still to come
    size_t firstEdge = 0;
};

Shape shapeOf(const std::vector<QPointF>& line, double ratio, QPointF offset, double r)
{
    Shape shape;
    shape.r = r;
    shape.points.reserve(line.size());
    for (const QPointF& p : line)
        shape.points.push_back(p * ratio + offset);
    shape.edges.reserve(2 * line.size());
    for (size_t i = 1; i < shape.points.size(); ++i) {
        const QPointF a = shape.points[i - 1];
        const QPointF b = shape.points[i];
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        if (!(d.x() > 0) || !(length > 0))
            continue; // a vertical segment's band lies between its discs
        const QPointF n(-d.y() / length * r, d.x() / length * r);
        for (const QPointF& side : {n, -n}) {
            const QPointF p = a + side;
            shape.edges.push_back(Edge{p.x(), b.x() + side.x(), p.y(), d.y() / d.x()});
        }
    }
    // Edges in order of their left ends; those of one segment start within r
    // of one another, so the order is nearly kept already.
    std::stable_sort(shape.edges.begin(), shape.edges.end(),
                     [](const Edge& a, const Edge& b) { return a.left < b.left; });
    return shape;
}

// Where the vertical line at `x` enters and leaves the shape: [top, bottom],
// empty when it misses. The pieces that end left of `x` are passed for good.
void cut(Shape& shape, double x, double& top, double& bottom)
{
    const double r = shape.r;
    const std::vector<QPointF>& points = shape.points;
    while (shape.firstPoint < points.size() && points[shape.firstPoint].x() + r < x)
        ++shape.firstPoint;
    for (size_t i = shape.firstPoint; i < points.size() && points[i].x() - r <= x; ++i) {
        const double dx = x - points[i].x();
        const double h = std::sqrt(std::max(0.0, r * r - dx * dx));
        top = std::min(top, points[i].y() - h);
        bottom = std::max(bottom, points[i].y() + h);
    }
    const std::vector<Edge>& edges = shape.edges;
    // Edges left behind are passed for good once they come first; others are
    // skipped one by one.
    while (shape.firstEdge < edges.size() && edges[shape.firstEdge].right < x)
        ++shape.firstEdge;
    for (size_t i = shape.firstEdge; i < edges.size() && edges[i].left <= x; ++i) {
        const Edge& edge = edges[i];
        if (x > edge.right)
            continue;
        const double y = edge.y0 + (x - edge.left) * edge.slope;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
}

// Each byte of the premultiplied pixel `x` times `a` / 256.
inline QRgb times(QRgb x, uint a)
{
    const QRgb redBlue = (((x & 0xff00ff) * a) >> 8) & 0xff00ff;
    const QRgb alphaGreen = (((x >> 8) & 0xff00ff) * a) & 0xff00ff00;
    return alphaGreen | redBlue;
}

} // namespace

bool drawable(const std::vector<QPointF>& line)
{
    for (size_t i = 1; i < line.size(); ++i) {
        if (!(line[i].x() >= line[i - 1].x()) || !std::isfinite(line[i].y()))
            return false;
    }
    return line.empty() || (std::isfinite(line[0].x()) && std::isfinite(line[0].y()));
}

void paint(QImage& image, double ratio, QPointF offset, const std::vector<Stroke>& strokes, int fromColumn,
           int toColumn)
{
    const int width = image.width();
    const int height = image.height();
    fromColumn = std::max(0, fromColumn);
    toColumn = std::min(width, toColumn);
    if (fromColumn >= toColumn || height <= 0 || image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < height; ++y)
        std::memset(reinterpret_cast<QRgb*>(bits + y * stride) + fromColumn, 0,
                    size_t(toColumn - fromColumn) * sizeof(QRgb));
    const int samples = std::max(2, int(std::ceil(kSamplesPerPoint / std::max(1.0, ratio))));

    struct Pass {
        Shape shape;
        QRgb color; // premultiplied
    };
    std::vector<Pass> passes;
    passes.reserve(strokes.size());
    for (const Stroke& stroke : strokes) {
        if (!stroke.line || stroke.line->size() < 2 || !drawable(*stroke.line) || stroke.width <= 0)
            continue;
        passes.push_back(Pass{shapeOf(*stroke.line, ratio, offset, stroke.width * ratio / 2),
                              qPremultiply(stroke.color.rgba())});
    }
    if (passes.empty())
        return;

    // A column's coverage as steps: each sample adds its partly covered end
    // rows and marks where its fully covered rows start and stop.
    std::vector<float> partial(size_t(height) + 1, 0.0f);
    std::vector<float> steps(size_t(height) + 1, 0.0f);
    for (int column = fromColumn; column < toColumn; ++column) {
        for (Pass& pass : passes) {
            int low = height, high = -1;
            for (int s = 0; s < samples; ++s) {
                double top = INFINITY, bottom = -INFINITY;
                cut(pass.shape, column + (s + 0.5) / samples, top, bottom);
                top = std::max(top, 0.0);
                bottom = std::min(bottom, double(height));
                if (!(top < bottom))
                    continue;
                const int first = int(top);
                const int last = std::min(height - 1, int(std::ceil(bottom)) - 1);
                if (first == last) {
                    partial[size_t(first)] += float(bottom - top);
                } else {
                    partial[size_t(first)] += float(first + 1 - top);
                    partial[size_t(last)] += float(bottom - last);
                    steps[size_t(first + 1)] += 1;
                    steps[size_t(last)] -= 1;
                }
                low = std::min(low, first);
                high = std::max(high, last);
            }
            float full = 0;
            for (int y = low; y <= high; ++y) {
                full += steps[size_t(y)];
                const float f = (full + partial[size_t(y)]) / float(samples);
                steps[size_t(y)] = 0;
                partial[size_t(y)] = 0;
                const uint cover = uint(std::clamp(f * 256 + 0.5f, 0.0f, 256.0f));
                if (cover == 0)
                    continue;
                // Source over: the stroke's colour at its coverage, over what lies there.
                QRgb& pixel = reinterpret_cast<QRgb*>(bits + y * stride)[column];
                const QRgb source = times(pass.color, cover);
                pixel = source + times(pixel, 256 - qAlpha(source));
            }
        }
    }
}

} // namespace veltrano::TraceRaster
