#pragma once

// Strokes the chart's traces straight into an image, column by column.
//
// A trace with round caps and joins covers every point within half the
// stroke's width of its polyline: the union of a disc and a band per segment.
// Where the polyline runs left to right, that union cuts each column of pixels
// in one stretch, from the highest top to the lowest bottom of the pieces that
// reach the column, so a column's coverage is worked out from a few segments
// and written once. Qt's stroker would fill an outline with curves at every
// joint instead, many times slower for a long ride. The traces are stroked in
// order, each blended over the ones before, and a column depends on the lines
// alone: painting a few columns again gives what painting all of them gives.

#include <QColor>
#include <QImage>
#include <QPointF>

#include <vector>

namespace veltrano::TraceRaster {

// One polyline stroked in `color` (at its own opacity), `width` points wide.
struct Stroke {
    const std::vector<QPointF>* line = nullptr;
    double width = 0;
    QColor color;
};

// Whether `line` never runs right to left: such a line is stroked here.
bool drawable(const std::vector<QPointF>& line);

// Clears the pixel columns from `fromColumn` up to `toColumn` of `image` (a
// premultiplied ARGB image) and strokes `strokes` there in order, a point p of
// a line lying at p × `ratio` + `offset` in pixels. Lines that are not
// `drawable` or have fewer than two points are left out.
void paint(QImage& image, double ratio, QPointF offset, const std::vector<Stroke>& strokes, int fromColumn,
           int toColumn);

} // namespace veltrano::TraceRaster
