#pragma once

// Where the strip panel sits on a screen: along the top or the bottom edge, as
// the full-width strip or the compact mini strip. Remembered per screen in the
// preferences. Rectangles are Qt's, with y growing downward.

#include "base/Result.h"
#include "screens/PanelSurface.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <optional>

namespace veltrano {

struct StripPlacement {
    enum class Edge { top, bottom };

    static constexpr double fullHeight = 88;
    static constexpr double compactHeight = 44;
    // The gap between the strip and the edges of the screen's visible frame.
    static constexpr double screenInset = 12;

    Edge edge = Edge::bottom;
    bool compact = false;

    double height() const { return compact ? compactHeight : fullHeight; }

    // The strip's content frame in `rect`: its whole width, at its top or bottom.
    QRectF frame(const QRectF& rect) const;
    // The same frame narrowed to `width` and centred when that is narrower; the x
    // origin is rounded to whole points, halves away from zero.
    QRectF frame(const QRectF& rect, std::optional<double> width) const;
    // The panel's window on a screen whose visible frame is `visible`: the
    // strip inset from its edges, narrowed to `width` for the mini strip, with
    // the surface's margin round it (none without a compositor, where the
    // window is the strip alone, inside the visible frame).
    QRectF panelFrame(const QRectF& visible, std::optional<double> width, const PanelSurface& surface) const;

    // "strip.placement." followed by the screen's name.
    static QString defaultsKey(const QString& screenName);

    // The stored form: {"edge":"bottom","compact":false}. Both members are required.
    QByteArray encoded() const;
    static Result<StripPlacement, QString> decoded(const QByteArray& bytes);

    bool operator==(const StripPlacement&) const = default;
};

QString rawValue(StripPlacement::Edge edge);

} // namespace veltrano
