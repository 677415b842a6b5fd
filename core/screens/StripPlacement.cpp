/*
 * Computes where the strip goes and converts the placement to and from its stored JSON. The frame
 * overloads build on each other: the first picks the edge and height, the second narrows and
 * centres, and panelFrame insets the screen before calling them and adds the surface's margin
 * last.
 */
#include "screens/StripPlacement.h"

#include "base/JsonCodec.h"
#include "base/Rounding.h"

namespace veltrano {

QString rawValue(StripPlacement::Edge edge)
{
    return edge == StripPlacement::Edge::top ? QStringLiteral("top") : QStringLiteral("bottom");
}

QRectF StripPlacement::frame(const QRectF& rect) const
{
    // QRectF's bottom is top plus height, so a compact strip in a rect from 0 to 900 starts at
    // 856.
    const double y = edge == Edge::top ? rect.top() : rect.bottom() - height();
    return QRectF(rect.left(), y, rect.width(), height());
}

QRectF StripPlacement::frame(const QRectF& rect, std::optional<double> width) const
{
    const QRectF full = frame(rect);
    if (!width || *width >= full.width())
        return full;
    const double x = roundHalfAway(full.center().x() - *width / 2);
    return QRectF(x, full.top(), *width, full.height());
}

QRectF StripPlacement::panelFrame(const QRectF& visible, std::optional<double> width,
                                  const PanelSurface& surface) const
{
    // The inset comes off before the margin goes on, so the strip keeps its gap while the window
    // may reach into it. A width given for the full strip is ignored.
    const QRectF content =
        frame(visible.adjusted(screenInset, screenInset, -screenInset, -screenInset), compact ? width : std::nullopt);
    const double margin = surface.margin;
    return content.adjusted(-margin, -margin, margin, margin);
}

QString StripPlacement::defaultsKey(const QString& screenName)
{
    return QStringLiteral("strip.placement.") + screenName;
}

QByteArray StripPlacement::encoded() const
{
    json::Writer writer;
    writer.set(QStringLiteral("edge"), rawValue(edge)).set(QStringLiteral("compact"), compact);
    return json::compact(writer.object());
}

Result<StripPlacement, QString> StripPlacement::decoded(const QByteArray& bytes)
{
    return json::decode(bytes, [](const QJsonValue& root) {
        const json::Reader reader(root);
        // These two spellings must match what rawValue writes, or stored placements stop decoding.
        const QString edge = json::rawValue(reader.required(QStringLiteral("edge")),
                                            {QStringLiteral("top"), QStringLiteral("bottom")},
                                            reader.childPath(QStringLiteral("edge")));
        return StripPlacement{edge == QLatin1String("top") ? Edge::top : Edge::bottom,
                              reader.boolean(QStringLiteral("compact"))};
    });
}

} // namespace veltrano
