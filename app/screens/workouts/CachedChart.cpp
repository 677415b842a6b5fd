/*
 * Paints a chart either straight onto the painter or by way of a kept image. paint lays the chart
 * out, asks LayerCache for a spot if the layout has only bars and dashes, then finds or renders
 * the image and lays it down. Without a spot or an image it falls back to direct painting, so the
 * chart still appears. The store belongs to the painting thread, so size and clear see only the
 * calling thread's images.
 */
#include "screens/workouts/CachedChart.h"

#include "screens/charts/RideChartView.h"
#include "screens/workouts/LayerCache.h"

#include <QHash>

namespace veltrano::CachedChart {

namespace {

struct Content {
    RideChart::Layout layout;
    QSizeF size;

    bool operator==(const Content&) const = default;
};

// Rows in view and a few more, at two pixel ratios.
LayerCache::Store<Content>& store()
{
    thread_local LayerCache::Store<Content> kept(64);
    return kept;
}

// Only bars and FTP dashes, which do not overlap one another.
bool barsOnly(const RideChart::Layout& layout)
{
    return layout.lanes.empty() && layout.dots.empty() && !layout.scrubLine && !layout.marker;
}

// What the layout paints, in the area's coordinates.
QRectF paintedBounds(const RideChart::Layout& layout)
{
    // Starts null, and uniting with a null rectangle gives back the other one. A layout that
    // paints nothing leaves it empty, and place then gives no spot.
    QRectF bounds;
    for (const RideChart::Bar& bar : layout.bars) {
        if (!bar.paint.rect.isEmpty())
            bounds = bounds.united(bar.paint.rect);
    }
    for (const QRectF& dash : layout.ftpDashes)
        bounds = bounds.united(dash);
    return bounds;
}

// Takes in only the bars' geometry and the number of dashes, so different layouts may share a
// hash. The store's find settles that by comparing the whole content.
size_t hashOf(const Content& content, const LayerCache::Placement& placement)
{
    size_t h = qHashMulti(LayerCache::hashOf(placement, 0), content.size.width(), content.size.height(),
                          content.layout.bars.size(), content.layout.ftpDashes.size());
    for (const RideChart::Bar& bar : content.layout.bars) {
        const QRectF& r = bar.paint.rect;
        h = qHashMulti(h, r.x(), r.y(), r.width(), r.height(), bar.paint.radius);
    }
    return h;
}

} // namespace

void paint(QPainter& painter, const QRectF& area, const RideChart& chart)
{
    Content content{chart.layout(area.size()), area.size()};
    std::optional<LayerCache::Spot> spot;
    if (barsOnly(content.layout))
        spot = LayerCache::place(painter, area.topLeft(), paintedBounds(content.layout));
    if (!spot) {
        paintRideChart(painter, area, content.layout);
        return;
    }
    const size_t hash = hashOf(content, spot->placement);
    const QImage* image = store().find(content, spot->placement, hash);
    if (!image) {
        QImage rendered = LayerCache::render(spot->placement, [&](QPainter& layer) {
            paintRideChart(layer, QRectF(QPointF(0, 0), content.size), content.layout);
        });
        if (rendered.isNull()) {
            paintRideChart(painter, area, content.layout);
            return;
        }
        // Content is moved out here and must not be read below. The pointer holds only until the
        // store next changes.
        image = &store().insert(std::move(content), spot->placement, hash, std::move(rendered));
    }
    LayerCache::lay(painter, *spot, *image);
}

int size() { return store().size(); }

void clear() { store().clear(); }

} // namespace veltrano::CachedChart
