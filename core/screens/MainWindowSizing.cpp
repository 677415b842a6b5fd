#include "screens/MainWindowSizing.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltrano::MainWindowSizing {

namespace {

QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> finiteNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

double contentHeight(double fitting, std::optional<double> visibleHeight, const WindowSizing& sizing)
{
    const double wanted = std::isnan(fitting) ? sizing.maxHeight : std::ceil(fitting);
    const double lower = std::max(sizing.minHeight, wanted);
    const double visible =
        visibleHeight && !std::isnan(*visibleHeight) ? *visibleHeight : std::numeric_limits<double>::infinity();
    const double upper = std::min(sizing.maxHeight, visible);
    return std::min(lower, upper);
}

QString sizeKey(Place place)
{
    return QStringLiteral("window.size.") + rawValue(place);
}

bool remembersSize(Place place)
{
    return sizing(place).resizesWidth();
}

QString sizeText(const QSizeF& size)
{
    return QLatin1Char('{') + shortest(size.width()) + QStringLiteral(", ") + shortest(size.height()) +
           QLatin1Char('}');
}

std::optional<QSizeF> savedSize(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\{ *([^ ,{}]+) *, *([^ ,{}]+) *\\}$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<double> width = finiteNumber(match.captured(1));
    const std::optional<double> height = finiteNumber(match.captured(2));
    if (!width || !height || *width <= 0)
        return std::nullopt;
    return QSizeF(*width, *height);
}

QSizeF openingSize(Place place, std::optional<QSizeF> saved, double currentHeight)
{
    const WindowSizing s = sizing(place);
    const double width = s.clampWidth(saved ? saved->width() : s.idealWidth);
    if (s.fitsHeight)
        return QSizeF(width, s.clampHeight(currentHeight));
    return QSizeF(width, s.clampHeight(saved ? saved->height() : s.idealHeight));
}

QSizeF zoomSize(Place place, double currentHeight)
{
    const WindowSizing s = sizing(place);
    return QSizeF(s.maxWidth, s.fitsHeight ? currentHeight : s.maxHeight);
}

SizeLimits sizeLimits(Place place, double currentHeight)
{
    const WindowSizing s = sizing(place);
    if (s.fitsHeight)
        return {QSizeF(s.minWidth, currentHeight), QSizeF(s.maxWidth, currentHeight)};
    return {QSizeF(s.minWidth, s.minHeight), QSizeF(s.maxWidth, s.maxHeight)};
}

bool reopens(bool riding, RideView view)
{
    return !riding || view == RideView::window;
}

bool staysOnTop(Place place, bool windowOnTop)
{
    return place == Place::riding && windowOnTop;
}

bool activatesOnShow(Place place, bool applicationActive)
{
    return place != Place::riding || applicationActive;
}

QRectF placeArea(Place place, const QSizeF& area)
{
    const WindowSizing s = sizing(place);
    const QSizeF room(std::max(0.0, area.width()), std::max(0.0, area.height()));
    if (s.resizesWidth())
        return QRectF(QPointF(0, 0), room);
    const double width = std::min(room.width(), s.maxWidth);
    const double height = std::min(room.height(), s.maxHeight);
    return QRectF(std::floor((room.width() - width) / 2), 0, width, height);
}

std::optional<double> toolbarHeight(Place place, double width)
{
    switch (place) {
    case Place::chooseRide: return 44;
    case Place::riding: return width < 520 ? 34 : 40;
    case Place::loading:
    case Place::welcome:
    case Place::signIn:
    case Place::today:
    case Place::devices:
    case Place::done:
    case Place::resume:
    case Place::settings: break;
    }
    return std::nullopt;
}

QRectF topLeftAnchored(const QRectF& frame, const QSizeF& size)
{
    return QRectF(frame.topLeft(), size);
}

QRectF keptInside(const QRectF& target, std::optional<QRectF> visibleFrame)
{
    if (!visibleFrame)
        return target;
    QRectF moved = target;
    if (target.right() > visibleFrame->right())
        moved.moveLeft(std::max(visibleFrame->left(), visibleFrame->right() - target.width()));
    if (target.bottom() > visibleFrame->bottom())
        moved.moveTop(std::max(visibleFrame->top(), visibleFrame->bottom() - target.height()));
    else if (target.top() < visibleFrame->top())
        moved.moveTop(visibleFrame->top());
    return moved;
}

bool changesSize(const QSizeF& current, const QSizeF& target)
{
    return std::abs(target.width() - current.width()) >= 1 || std::abs(target.height() - current.height()) >= 1;
}

} // namespace veltrano::MainWindowSizing
