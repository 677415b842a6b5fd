/*
 * Computes the main window's sizes and positions from its arguments and each place's WindowSizing,
 * without touching a window. A size report is sorted by sizeSource(), and remembers() then tells
 * whether it may be stored; sizeText() and savedSize() write and read the stored form, and
 * openingSize() clamps what was read. For placement, clientFrame() limits the content with
 * contentRoom(), anchors it at the current corner and moves the whole frame with keptInside(). The
 * last functions absorb the rounding of fractional scales.
 */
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

// Reads in the C locale, so the decimal sign is a point whatever the rider's locale. The parser
// also accepts infinity and not-a-number, which are refused here.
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
    // The upper bound comes last so that it wins over the minimum: with limits of 320 and 720, a
    // fitted 250 on a screen 300 high gives 320, then 300.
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

SizeSource sizeSource(const SizeReport& report)
{
    // The order settles reports with several flags: maximised wins over held, and held over given
    // back.
    if (report.maximised)
        return SizeSource::zoomed;
    if (report.held)
        return SizeSource::held;
    if (report.givenBack)
        return SizeSource::givenBack;
    return SizeSource::rider;
}

bool remembers(Place place, SizeSource source)
{
    switch (source) {
    case SizeSource::rider:
    case SizeSource::zoomed: return remembersSize(place);
    case SizeSource::held:
    case SizeSource::givenBack: break;
    }
    return false;
}

QString sizeText(const QSizeF& size)
{
    return QLatin1Char('{') + shortest(size.width()) + QStringLiteral(", ") + shortest(size.height()) +
           QLatin1Char('}');
}

std::optional<QSizeF> savedSize(const QString& text)
{
    // The numbers may hold no space, comma or brace, so "{900, 700}" splits into exactly two parts
    // and a third number fails the match.
    static const QRegularExpression form(QStringLiteral("^\\{ *([^ ,{}]+) *, *([^ ,{}]+) *\\}$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<double> width = finiteNumber(match.captured(1));
    const std::optional<double> height = finiteNumber(match.captured(2));
    // The height is not tested for its sign; openingSize() clamps it to the place's limits.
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

SizeLimits sizeLimits(Place place, double currentHeight)
{
    const WindowSizing s = sizing(place);
    // Equal lowest and highest heights pin the height while the width stays free within its
    // limits.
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
    // A negative area counts as empty, so the width and height below cannot turn negative.
    const QSizeF room(std::max(0.0, area.width()), std::max(0.0, area.height()));
    if (s.resizesWidth())
        return QRectF(QPointF(0, 0), room);
    const double width = std::min(room.width(), s.maxWidth);
    const double height = std::min(room.height(), s.maxHeight);
    // Rounded down to keep the left edge on a whole point: 801 across with a width of 760 gives
    // 20, not 20.5.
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
    // A frame too large for the screen keeps its left edge in view and hangs over on the right. On
    // a screen from 0 to 1000, a width of 300 at 900 moves to 700, while a width of 1200 starts at
    // 0. The vertical part works alike, keeping the top.
    if (target.right() > visibleFrame->right())
        moved.moveLeft(std::max(visibleFrame->left(), visibleFrame->right() - target.width()));
    else if (target.left() < visibleFrame->left())
        moved.moveLeft(visibleFrame->left());
    if (target.bottom() > visibleFrame->bottom())
        moved.moveTop(std::max(visibleFrame->top(), visibleFrame->bottom() - target.height()));
    else if (target.top() < visibleFrame->top())
        moved.moveTop(visibleFrame->top());
    return moved;
}

QSizeF contentRoom(const QRectF& visibleFrame, const QMarginsF& frame, double menuHeight)
{
    return QSizeF(std::max(1.0, visibleFrame.width() - frame.left() - frame.right()),
                  std::max(1.0, visibleFrame.height() - menuHeight - frame.top() - frame.bottom()));
}

QRect clientFrame(const QSizeF& content, const QRect& current, const QMargins& frame, int menuHeight,
                  std::optional<QRect> visibleFrame)
{
    QSizeF kept = content;
    if (visibleFrame)
        kept = kept.boundedTo(contentRoom(QRectF(*visibleFrame), QMarginsF(frame), menuHeight));
    // The menu bar is added after the limit, since contentRoom() has already taken it off the
    // visible height.
    const QSize client(int(std::ceil(kept.width())), int(std::ceil(kept.height())) + menuHeight);
    std::optional<QRectF> visible;
    // Converted before any edge is read: right() and bottom() of a QRect lie one short of position
    // plus size, those of a QRectF do not.
    if (visibleFrame)
        visible = QRectF(*visibleFrame);
    const QRectF target = topLeftAnchored(QRectF(current), QSizeF(client));
    // The margins are added for the move so that the title bar and borders also land on the
    // screen, then removed to return to the client area.
    return keptInside(target.marginsAdded(QMarginsF(frame)), visible).marginsRemoved(QMarginsF(frame)).toRect();
}

QSize steppedSize(const QSize& size, double ratio, std::optional<QSize> room)
{
    // A ratio of 1.5 gives steps of 2 pixels. A ratio of 1.25 gives steps of 1, which need no
    // adjusting.
    const int step = std::max(1, int(std::lround(ratio)));
    if (step == 1)
        return size;
    // What the window manager gives for `points` asked: Qt asks for the pixels
    // rounded, the window manager takes them down to its step.
    const auto given = [&](int points) {
        const long pixels = std::lround(points * ratio);
        return double(pixels - pixels % step) / ratio;
    };
    // Qt reads the pixels it is given back as the size it asked for.
    const auto asAsked = [&](int points) { return int(std::lround(given(points))) == points; };
    // At a ratio of 1.5, 102 points ask for 153 pixels, get 152 and read back as 101, so 102 is
    // passed over. 103 ask for 155, get 154, which is 102.67 points, and read back as 103, so 103
    // is returned. With a limit of 102, the search goes down instead and finds 101.
    const auto stepped = [&](int points, std::optional<int> limit) {
        for (int p = points; p <= points + 2 * step; ++p) {
            if (limit && p > *limit)
                break;
            if (asAsked(p) && given(p) >= points)
                return p;
        }
        // At the room's limit: the largest step below it.
        const int top = limit ? std::min(points, *limit) : points;
        for (int p = top; p > std::max(0, top - 2 * step); --p)
            if (asAsked(p))
                return p;
        // No size within two steps reads back as asked, so the limited size is returned as it is.
        return top;
    };
    return QSize(stepped(size.width(), room ? std::optional(room->width()) : std::nullopt),
                 stepped(size.height(), room ? std::optional(room->height()) : std::nullopt));
}

bool carriesOut(const QSize& asked, const QSize& reported)
{
    return std::abs(asked.width() - reported.width()) <= 1 && std::abs(asked.height() - reported.height()) <= 1;
}

bool breaksLimits(const QSize& size, const QSize& minimum, const QSize& maximum)
{
    // With a minimum height of 320, 319 still passes as rounding and 318 does not.
    return size.width() < minimum.width() - 1 || size.height() < minimum.height() - 1 ||
           size.width() > maximum.width() + 1 || size.height() > maximum.height() + 1;
}

bool changesSize(const QSizeF& current, const QSizeF& target)
{
    // One dimension is enough: a change of 0.6 both ways is ignored, 0.6 by 1 counts.
    return std::abs(target.width() - current.width()) >= 1 || std::abs(target.height() - current.height()) >= 1;
}

} // namespace veltrano::MainWindowSizing
