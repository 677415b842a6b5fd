#pragma once

// The rules the main window sizes and places itself by: the fitted content
// height, the remembered sizes, which sizes are remembered, and their stored
// text, the size a place opens at, the title-bar height, and the frame
// arithmetic that keeps the window's top-left corner, keeps the whole frame
// inside the screen, keeps to a window manager's steps of whole pixels and
// ignores changes below one point. Rectangles are Qt's, with y growing downward, so keeping the
// top-left corner keeps x and y. Pure.

#include "ride/RideView.h"

#include <QMarginsF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace veltrano::MainWindowSizing {

inline constexpr double contentWidth = 760;
inline constexpr double minContentHeight = 320;
inline constexpr double maxContentHeight = 720;
inline constexpr QSizeF contentSize{contentWidth, maxContentHeight};

// The content height for a fitted height the root view reports: a height that is
// not a number stands for the place's maximum, any other is rounded up to whole
// points; the result lies between the place's minimum and maximum and never
// above the visible height of the screen (none: no screen, no bound). A screen
// lower than the minimum gives its own visible height.
double contentHeight(double fitting, std::optional<double> visibleHeight, const WindowSizing& sizing);

// The preference holding a place's remembered content size: "window.size."
// followed by the place's raw value.
QString sizeKey(Place place);

// Whether the rider's size is remembered at a place: exactly where the width can
// be dragged (chooseRide, riding, done).
bool remembersSize(Place place);

// Where a size the window takes without the program's asking comes from (the
// program's own are sorted by WindowSizeAccount and laid out at alone).
enum class SizeSource {
    // The window manager's own, for a window it holds at sizes of its own
    // (tiled, or refusing the program's request).
    held,
    // A maximise: the zoom, within the place's limits.
    zoomed,
    // The rider's: a drag, a keyboard resize, a snap.
    rider,
    // The window manager's for a window it gives back after holding it beyond
    // the place's limits (floating it after a tile): the height follows the
    // content as for a rider's width, but nobody chose the size.
    givenBack,
};

// What is known of a size the window system reports.
struct SizeReport {
    // The window manager shows the window maximised.
    bool maximised = false;
    // The window manager holds the window at sizes of its own.
    bool held = false;
    // The window manager gives the window back, inside the place's limits,
    // after it held it beyond them.
    bool givenBack = false;
};
SizeSource sizeSource(const SizeReport& report);

// Whether a size is remembered: only the rider's and the zoom, and only where
// the place remembers sizes. The window lays out at every other size.
bool remembers(Place place, SizeSource source);

// The stored form of a size: "{900, 700}", each number in its shortest exact
// form ("{900.5, 700}").
QString sizeText(const QSizeF& size);
// A stored size read back. Braces around two finite numbers separated by a
// comma, spaces allowed around each number. Anything else, and a width of 0 or
// less, gives none: the place's ideal size applies then.
std::optional<QSizeF> savedSize(const QString& text);

// The content size when a place is applied. The width is the saved width, else
// the ideal width, clamped. The height is the saved height, else the ideal
// height, clamped, where the rider drags the height; where it follows the
// content, it is the current content height clamped to the place's limits (a
// height carried over from a taller place would otherwise stay until the next
// fit, which some places never send).
QSizeF openingSize(Place place, std::optional<QSizeF> saved, double currentHeight);

// The content size limits while the rider resizes: the place's minimum and
// maximum, and where the height follows the content, the current content height
// as both the lowest and the highest height.
struct SizeLimits {
    QSizeF minimum;
    QSizeF maximum;
    bool operator==(const SizeLimits&) const = default;
};
SizeLimits sizeLimits(Place place, double currentHeight);

// False only while a ride runs shown in the strip or mini view: then the main
// window stays away (and a fade-out that ends in that state hides it).
bool reopens(bool riding, RideView view);

// The window floats above other windows only on the ride's screen with the
// on-top setting on.
bool staysOnTop(Place place, bool windowOnTop);

// Whether showing the window activates the application: always, except on the
// ride's screen, where it does only when the application is active already (a
// ride coming back from the strip does not take the keyboard).
bool activatesOnShow(Place place, bool applicationActive);

// Where a place's screen lies in the window's content area of `area` (below the
// menu bar), when the window manager gave the window another size than the
// place asked for. A place whose width the rider may drag takes the whole area.
// Any other takes its own width and at most its tallest height, never more than
// the area, centred across and at the top: its content starts where it would in
// a window of the place's size, and the screens of the fixed width line up on
// one column as one gives way to the next. Whole points.
QRectF placeArea(Place place, const QSizeF& area);

// The height of the title bar a place asks for: chooseRide 44; riding 34 when
// the content is narrower than 520, else 40; elsewhere none (the standard one).
std::optional<double> toolbarHeight(Place place, double width);

// A rectangle of `size` with the top-left corner of `frame`.
QRectF topLeftAnchored(const QRectF& frame, const QSizeF& size);

// `target` (the window's whole frame, title bar included) moved as little as
// needed to stay inside the visible frame: left so that its right edge meets the
// visible frame's right edge, right when its left edge lies left of the visible
// frame's, but never further left than that edge; up so that its bottom meets
// the visible frame's bottom, down when its top is above the visible frame's top
// (a title bar out of reach), but never higher than that top. Without a visible
// frame, unchanged.
QRectF keptInside(const QRectF& target, std::optional<QRectF> visibleFrame);

// The largest content the visible frame has room for once the window manager's
// frame around the window (its title bar included) and the menu bar are
// counted; at least one point each way.
QSizeF contentRoom(const QRectF& visibleFrame, const QMarginsF& frame, double menuHeight);

// The window's client area (menu bar and content) for `content` kept from the
// top-left corner of `current`: the content no larger than the visible frame has
// room for, in whole points, and the whole frame (`frame` around the client
// area) moved as little as needed to lie inside the visible frame.
QRect clientFrame(const QSizeF& content, const QRect& current, const QMargins& frame, int menuHeight,
                  std::optional<QRect> visibleFrame);

// The client size to ask for in place of `size` under a fractional scale
// `ratio`, where a window manager sizes the window in steps of the scale
// rounded to whole pixels from a base of 0, and gives a size between two steps
// a step lower. The smallest size at least `size` each way that such a window
// manager carries out as asked, the points it gives at least those of `size`;
// where that is larger than `room`, the largest one no larger than the room.
// Asking for a size off the steps would get a smaller window, and asking again
// would never end.
QSize steppedSize(const QSize& size, double ratio, std::optional<QSize> room = std::nullopt);

// Whether the window system's `reported` size is `asked` as a window manager
// carries it out: within a point each way (under a fractional scale it rounds a
// size to its own steps of whole pixels).
bool carriesOut(const QSize& asked, const QSize& reported);

// Whether a size the window manager gave the window of its own accord lies
// beyond the size limits the window asked for, by more than a point's rounding.
// A window manager that ignores them holds the window at a size of its own (a
// tiling one's tile); a size the rider gives through a floating one keeps them.
bool breaksLimits(const QSize& size, const QSize& minimum, const QSize& maximum);

// Whether a new frame size counts as a change: its width or height differs from
// the current one by one point or more.
bool changesSize(const QSizeF& current, const QSizeF& target);

} // namespace veltrano::MainWindowSizing
