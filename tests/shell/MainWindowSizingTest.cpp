/*
 * Pins the rules of the window's geometry with plain numbers: how high the content is, at what
 * size a place opens, which sizes are stored, and where the frame lies on the screen. No window is
 * created; the functions take all they need as arguments, so most tests are a table of inputs and
 * expected results run through one loop. The pieces feed one another: a stored text goes through
 * savedSize into openingSize, and the sizes that gives go on into clientFrame, which fits them to
 * a screen. The limits of the places appear as literal numbers, so a changed limit has to be
 * changed in several tables.
 */
#include "screens/MainWindowSizing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

using namespace veltrano;
namespace sizing = veltrano::MainWindowSizing;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
// Every ordered comparison with a NaN is false, so what std::min or std::max makes of it depends
// on the order of the arguments. The rows that use it pin the outcome.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Gives the raw value as a std::string because the test messages are standard streams, which
// cannot print a QString.
std::string name(Place place)
{
    return rawValue(place).toStdString();
}

TEST(MainWindowSizing, FittedHeightIsRoundedUpAndBoundedByThePlaceAndTheScreen)
{
    // Two places with different limits: today ranges from 320 to 720, while riding may go down to
    // 200. A limit tied to one place would fail the last two rows.
    const WindowSizing today = sizing::sizing(Place::today);
    const WindowSizing riding = sizing::sizing(Place::riding);
    struct Case {
        const char* what;
        WindowSizing limits;
        double fitting;
        std::optional<double> visible;
        double height;
    };
    // The rows fix the order of the bounds. The fitting height is rounded up first, 400.2 to 401,
    // then held within the place's limits, and the screen has the last word: on a visible height
    // of 250 a content of 400 gets 250, although the minimum is 320. A fit that is infinite or not
    // a number counts as the maximum, which the screen can still lower.
    const Case cases[] = {
        {"rounded up", today, 400.2, 1040.0, 401},
        {"whole stays", today, 401, 1040.0, 401},
        {"raised to the minimum", today, 100, 1040.0, 320},
        {"lowered to the maximum", today, 900, 1040.0, 720},
        {"capped by the visible height", today, 700, 600.0, 600},
        {"unbounded: the maximum", today, inf, 1040.0, 720},
        {"unbounded on a low screen", today, inf, 500.0, 500},
        {"not a number: the maximum", today, nan, 1040.0, 720},
        {"not a number on a low screen", today, nan, 500.0, 500},
        {"screen below the minimum gives its height", today, 400, 250.0, 250},
        {"no screen: only the limits", today, 5000, std::nullopt, 720},
        {"no screen, small content", today, 10, std::nullopt, 320},
        {"riding's own limits", riding, 150, 1040.0, 200},
        {"riding rounded", riding, 363.01, 1040.0, 364},
    };
    // The doubles can be compared exactly because every expected height is a whole number, which a
    // double holds without error.
    for (const Case& c : cases)
        EXPECT_EQ(sizing::contentHeight(c.fitting, c.visible, c.limits), c.height) << c.what;
}

TEST(MainWindowSizing, OnlyTheDraggableWidthPlacesRememberTheirSize)
{
    // Sizes are stored under these keys, so a renamed key would lose what was saved under the old
    // one. signIn has a key although its size is not remembered: whether to store is a separate
    // question, answered by remembersSize.
    EXPECT_EQ(sizing::sizeKey(Place::chooseRide), QStringLiteral("window.size.chooseRide"));
    EXPECT_EQ(sizing::sizeKey(Place::signIn), QStringLiteral("window.size.signIn"));
    for (const Place place : kAllPlaces) {
        // Places whose width can vary, such as done between 420 and 840. For today the least and
        // the greatest width are both 760, so a stored width could change nothing.
        const bool remembers = place == Place::chooseRide || place == Place::riding || place == Place::done;
        EXPECT_EQ(sizing::remembersSize(place), remembers) << name(place);
    }
}

TEST(MainWindowSizing, SizeTextRoundTripsInBraces)
{
    // Whole numbers are written without a fraction, and one space follows the comma.
    EXPECT_EQ(sizing::sizeText(QSizeF(900, 700)), QStringLiteral("{900, 700}"));
    EXPECT_EQ(sizing::sizeText(QSizeF(900.5, 700)), QStringLiteral("{900.5, 700}"));
    // Fractions, very small values and a negative height have to survive the way into text and
    // back. QSizeF compares with a small relative tolerance, so this asks for enough digits in the
    // text, not for identical bits.
    for (const QSizeF size : {QSizeF(900, 700), QSizeF(412.25, 0.1), QSizeF(1e-3, -20)})
        EXPECT_EQ(sizing::savedSize(sizing::sizeText(size)), size) << sizing::sizeText(size).toStdString();
    // The reader accepts more than the writer produces: spaces beside a number may be missing or
    // doubled.
    EXPECT_EQ(sizing::savedSize(QStringLiteral("{900,700}")), QSizeF(900, 700));
    EXPECT_EQ(sizing::savedSize(QStringLiteral("{ 900 ,  700 }")), QSizeF(900, 700));
}

TEST(MainWindowSizing, UnreadableOrEmptyWidthStoredSizesAreNone)
{
    // Being a number is not enough: infinity is greater than 0, so a check for a positive width
    // alone would let it through, and "{900, inf}" shows that the height has to be finite too.
    // Nothing may stand outside the braces, not even a space, and a space within a number makes
    // the whole text unreadable instead of giving 9 or 900.
    for (const char* text : {"", "900x700", "{900}", "{900, 700", "900, 700", "{900, 700, 1}", "{a, b}", "{900, }",
                             "{0, 700}", "{-5, 700}", "{nan, 700}", "{inf, 700}", "{900, inf}", " {900, 700}",
                             "{900, 700}x", "{{900, 700}}", "{9 00, 700}"})
        EXPECT_EQ(sizing::savedSize(QString::fromUtf8(text)), std::nullopt) << text;
    // Only the width has to be positive; the clamps take care of the height.
    EXPECT_EQ(sizing::savedSize(QStringLiteral("{900, 0}")), QSizeF(900, 0));
}

TEST(MainWindowSizing, TheWorkoutBrowserOpensAtItsRememberedSize)
{
    // Nothing remembered: the ideal size.
    EXPECT_EQ(sizing::openingSize(Place::chooseRide, std::nullopt, 401), QSizeF(760, 620));

    // The rider drags to 900 x 700; leaving and coming back opens there again.
    const QString stored = sizing::sizeText(QSizeF(900, 700));
    // The current height, 401, plays no part here: the browser takes width and height from the
    // stored size, unlike the fitted places of the next test.
    EXPECT_EQ(sizing::openingSize(Place::chooseRide, sizing::savedSize(stored), 401), QSizeF(900, 700));

    struct Case {
        const char* stored;
        QSizeF opening;
    };
    // Width and height are clamped separately, to 380 to 1000 and 480 to 760: "{900, 0}" keeps its
    // width and only its height is raised to 480. A width of 0 makes savedSize give none, so the
    // usable height of 700 is dropped with it and both come from the ideal size.
    const Case cases[] = {
        {"{1200, 900}", QSizeF(1000, 760)}, // clamped to the maximum
        {"{100, 100}", QSizeF(380, 480)},   // raised to the minimum
        {"{900, 0}", QSizeF(900, 480)},
        {"{0, 700}", QSizeF(760, 620)}, // unusable: the ideal size
        {"garbage", QSizeF(760, 620)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizing::openingSize(Place::chooseRide, sizing::savedSize(QString::fromUtf8(c.stored)), 401),
                  c.opening)
            << c.stored;
}

// Where the height follows the content, openingSize draws on two sources. The width is the ideal
// one, or the stored one where the place remembers it, clamped to the place's limits; the height
// is the current one, clamped as well. The stored height is left aside: riding with 700 x 100
// stored and a current height of 364 opens at 700 x 364.
TEST(MainWindowSizing, FittedPlacesCarryTheCurrentHeightWithinTheirLimits)
{
    struct Case {
        const char* what;
        Place place;
        std::optional<QSizeF> saved;
        double current;
        QSizeF opening;
    };
    // The last row differs from contentHeight on purpose of the table: a current height that is
    // not a number opens at the minimum, 320, whereas a fit that is not a number gives the
    // maximum, 720. Sharing one clamp between the two would break one of the tests.
    const Case cases[] = {
        {"today keeps the fitted height", Place::today, std::nullopt, 401, QSizeF(760, 401)},
        {"today's width is fixed whatever is stored", Place::today, QSizeF(900, 700), 401, QSizeF(760, 401)},
        // From the workout browser at 760 into loading, which never sends a fit:
        // the height comes down to the place's maximum instead of staying at 760.
        {"taller than loading allows", Place::loading, std::nullopt, 760, QSizeF(760, 720)},
        {"taller than the ride window allows", Place::riding, std::nullopt, 760, QSizeF(520, 520)},
        {"lower than the summary allows", Place::done, std::nullopt, 200, QSizeF(640, 320)},
        {"riding takes the remembered width only", Place::riding, QSizeF(700, 100), 364, QSizeF(700, 364)},
        {"summary width clamped", Place::done, QSizeF(2000, 700), 500, QSizeF(840, 500)},
        {"not a number gives the minimum", Place::welcome, std::nullopt, nan, QSizeF(760, 320)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizing::openingSize(c.place, c.saved, c.current), c.opening) << c.what;
}

TEST(MainWindowSizing, ResizeLimitsPerPlace)
{
    // The second argument is the content height in force. The browser ignores it and may be
    // dragged between 480 and 760. For done it becomes both the least and the greatest height,
    // leaving only the width free, and for today the widths coincide too, so neither direction has
    // any play.
    EXPECT_EQ(sizing::sizeLimits(Place::chooseRide, 620), (sizing::SizeLimits{QSizeF(380, 480), QSizeF(1000, 760)}));
    EXPECT_EQ(sizing::sizeLimits(Place::done, 500), (sizing::SizeLimits{QSizeF(420, 500), QSizeF(840, 500)}));
    EXPECT_EQ(sizing::sizeLimits(Place::today, 401), (sizing::SizeLimits{QSizeF(760, 401), QSizeF(760, 401)}));
}

// Only a size the rider gives, and the zoom, are remembered: every size the
// window manager imposes on a window it holds is laid out at and forgotten.
TEST(MainWindowSizing, OnlyTheRidersSizesAndTheZoomAreRemembered)
{
    using Source = sizing::SizeSource;
    struct Case {
        const char* what;
        sizing::SizeReport report;
        Source source;
    };
    // The flags have a precedence: a maximised window is reported as held too and still counts as
    // zoomed, so maximised has to be looked at before held. With no flag set the size is taken as
    // the rider's.
    const Case cases[] = {
        {"nothing asked, nothing held: the rider's", {}, Source::rider},
        {"a tile or a refusal", {.held = true}, Source::held},
        {"maximised", {.maximised = true, .held = true}, Source::zoomed},
        {"given back inside the limits after a tile (floated)", {.givenBack = true}, Source::givenBack},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizing::sizeSource(c.report), c.source) << c.what;

    // Two conditions must both hold: the place keeps sizes at all, and the size came from the
    // rider or the zoom. So a zoomed size at today is not stored, and neither is a held one at
    // chooseRide.
    for (const Place place : kAllPlaces) {
        SCOPED_TRACE(name(place));
        const bool remembering = place == Place::chooseRide || place == Place::riding || place == Place::done;
        EXPECT_EQ(sizing::remembers(place, Source::rider), remembering);
        EXPECT_EQ(sizing::remembers(place, Source::zoomed), remembering);
        EXPECT_FALSE(sizing::remembers(place, Source::givenBack));
        EXPECT_FALSE(sizing::remembers(place, Source::held));
    }
}

TEST(MainWindowSizing, TheWindowComesBackUnlessARideShowsOutsideIt)
{
    // Without a ride the view does not count, so one left at a strip cannot keep the window away.
    // The showWindow menu item is expected to follow the same rule, so the two have to change
    // together.
    for (const RideView view : kAllRideViews) {
        EXPECT_TRUE(sizing::reopens(false, view)) << rawValue(view).toStdString();
        EXPECT_EQ(sizing::reopens(true, view), view == RideView::window) << rawValue(view).toStdString();
    }
}

TEST(MainWindowSizing, FloatsAndTakesTheKeyboardOnlyAsTheRideAllows)
{
    // The flag matters at riding alone, where it decides both answers. At the other places the
    // window does not stay on top and does take the keyboard, whatever the flag says.
    for (const Place place : kAllPlaces) {
        EXPECT_FALSE(sizing::staysOnTop(place, false)) << name(place);
        EXPECT_EQ(sizing::staysOnTop(place, true), place == Place::riding) << name(place);
        EXPECT_TRUE(sizing::activatesOnShow(place, true)) << name(place);
        EXPECT_EQ(sizing::activatesOnShow(place, false), place != Place::riding) << name(place);
    }
}

TEST(MainWindowSizing, TitleBarHeightPerPlace)
{
    // The step lies at a width of exactly 520, which already gets the higher bar, and the width is
    // not rounded before it is compared: 519.9 still gives 34. The ride window's ideal width is
    // 520, so it opens with the bar of 40.
    EXPECT_EQ(sizing::toolbarHeight(Place::riding, 519), 34.0);
    EXPECT_EQ(sizing::toolbarHeight(Place::riding, 519.9), 34.0);
    EXPECT_EQ(sizing::toolbarHeight(Place::riding, 520), 40.0);
    EXPECT_EQ(sizing::toolbarHeight(Place::riding, 760), 40.0);
    EXPECT_EQ(sizing::toolbarHeight(Place::chooseRide, 380), 44.0);
    for (const Place place : kAllPlaces) {
        if (place != Place::riding && place != Place::chooseRide) {
            // None is not the same as 0: these places name no height at all, and a caller has to
            // check the optional before using it.
            EXPECT_EQ(sizing::toolbarHeight(place, 760), std::nullopt) << name(place);
        }
    }
}

TEST(MainWindowSizing, AFixedPlaceSitsTopCentredInALargerWindowAndTheOthersFillIt)
{
    struct Case {
        const char* what;
        Place place;
        QSizeF area;
        QRectF placed;
    };
    // A fixed place gets at most 760 x 720, set at the top and centred across. In a width of 1436
    // the spare room is 676, so x is 338. In 1437 half the room is 338.5, which is taken down to
    // 338, leaving 339 on the right. The places with a variable width take the whole area, even
    // beyond their own limits.
    const Case cases[] = {
        {"its own size: all of it", Place::today, {760, 412}, {0, 0, 760, 412}},
        {"wider and taller: top centred at its largest", Place::today, {1436, 860}, {338, 0, 760, 720}},
        {"odd room: the extra point on the right", Place::welcome, {1437, 700}, {338, 0, 760, 700}},
        {"narrower: the area's width", Place::signIn, {600, 900}, {0, 0, 600, 720}},
        {"every fixed place alike", Place::loading, {1000, 500}, {120, 0, 760, 500}},
        {"the browser fills it", Place::chooseRide, {1436, 860}, {0, 0, 1436, 860}},
        {"the ride window beyond its widest", Place::riding, {1436, 860}, {0, 0, 1436, 860}},
        {"the summary", Place::done, {1200, 300}, {0, 0, 1200, 300}},
        {"no area", Place::settings, {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizing::placeArea(c.place, c.area), c.placed) << c.what;
}

// The two steps are separate: topLeftAnchored changes only the size and keptInside only the
// position. A frame larger than the screen therefore leaves keptInside as large as it came, and
// clientFrame, tested below, has to limit the size as well.
TEST(MainWindowSizing, FramesGrowFromTheTopLeftAndStayInsideTheScreen)
{
    const QRectF visible(0, 0, 1920, 1040); // a panel along the bottom
    const QRectF frame(100, 50, 760, 720);
    // Growing and shrinking keep x and y: the window changes downwards and to the right.
    EXPECT_EQ(sizing::topLeftAnchored(frame, QSizeF(1000, 760)), QRectF(100, 50, 1000, 760));
    EXPECT_EQ(sizing::topLeftAnchored(frame, QSizeF(380, 200)), QRectF(100, 50, 380, 200));

    struct Case {
        const char* what;
        QRectF target;
        // The available area need not start at 0. A screen from 1920 to 3200 pushes a frame 760
        // wide back to x 2440, and a panel along the top or left moves the smallest allowed y or
        // x.
        std::optional<QRectF> visible;
        QRectF kept;
    };
    // The left and top edges win over the right and bottom ones. A frame 2000 wide on a screen of
    // 1920 would need x -80 to end at the right edge; it is brought back to 0, and the surplus of
    // 80 hangs over on the right. The other order would push the title bar of a too tall frame off
    // the top.
    const Case cases[] = {
        {"inside stays", QRectF(100, 50, 1000, 760), visible, QRectF(100, 50, 1000, 760)},
        {"right edge exactly on the screen's", QRectF(920, 50, 1000, 760), visible, QRectF(920, 50, 1000, 760)},
        {"pushed left to the right edge", QRectF(1500, 50, 760, 720), visible, QRectF(1160, 50, 760, 720)},
        {"never beyond the left edge", QRectF(300, 50, 2000, 720), visible, QRectF(0, 50, 2000, 720)},
        {"pushed up to the bottom edge", QRectF(1500, 900, 760, 720), visible, QRectF(1160, 320, 760, 720)},
        {"a title bar above the screen comes down", QRectF(100, -86, 760, 720), visible, QRectF(100, 0, 760, 720)},
        {"taller than the screen: its top at the screen's", QRectF(100, 200, 760, 1100), visible,
         QRectF(100, 0, 760, 1100)},
        {"below a panel along the top", QRectF(100, 10, 760, 720), QRectF(0, 32, 1920, 1048),
         QRectF(100, 32, 760, 720)},
        {"a screen to the right of another", QRectF(2800, 0, 760, 720), QRectF(1920, 0, 1280, 1000),
         QRectF(2440, 0, 760, 720)},
        {"a left edge off the screen comes right", QRectF(-40, 50, 760, 720), visible, QRectF(0, 50, 760, 720)},
        {"right of a panel along the left", QRectF(20, 50, 760, 720), QRectF(48, 0, 1872, 1080),
         QRectF(48, 50, 760, 720)},
        {"no screen, no correction", QRectF(1500, 50, 760, 720), std::nullopt, QRectF(1500, 50, 760, 720)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizing::keptInside(c.target, c.visible), c.kept) << c.what;
}

// The whole frame lies inside the screen's available area, in the screen's
// pixels too: the content gives way to the room the screen has across as well as
// down, whatever size the place opens at or the rider remembered.
TEST(MainWindowSizing, TheWholeFrameStaysInsideTheScreenAcrossAndDown)
{
    struct Content {
        const char* what;
        QSizeF size;
    };
    // The mix makes both outcomes of the width limit occur: at scale 1 on 640 pixels the browser's
    // 760 has to give way, while the ride window's 520 fits.
    const Content contents[] = {
        {"loading", sizing::contentSize},
        {"today", sizing::openingSize(Place::today, std::nullopt, 401)},
        {"the browser", sizing::openingSize(Place::chooseRide, std::nullopt, 401)},
        {"the ride window", sizing::openingSize(Place::riding, std::nullopt, 364)},
        {"the browser remembered 1000 wide", sizing::openingSize(Place::chooseRide, QSizeF(1000, 700), 401)},
    };
    // The menu bar lies inside the client area, above the content, so its height is added to the
    // content's: 401.5 is rounded up to 402 and makes a client height of 425.
    const int menu = 23;
    for (const double scale : {1.0, 1.5}) {
        // The window manager's frame; a point more each way under a fractional
        // scale, as the window counts it.
        const QMargins frame = scale == 1 ? QMargins(1, 22, 1, 5) : QMargins(2, 23, 2, 6);
        for (const QSize pixels : {QSize(640, 480), QSize(1366, 768)}) {
            // The conversion to points cuts off the fraction. 1366 pixels at 1.5 are 910.67 points
            // and give 910; rounded up to 911 they would be 1366.5 pixels, and a frame filling
            // them would overrun the screen.
            const QRect visible(0, 0, int(pixels.width() / scale), int(pixels.height() / scale));
            for (const Content& c : contents) {
                // The corner is that of the client area, without the frame. At y 20 a title bar of
                // 22 would begin above the screen, so the window has to come down; from x 300 a
                // content 760 wide runs past the right edge on the smaller screens and has to move
                // left.
                for (const QPoint corner : {QPoint(2, 20), QPoint(300, 200)}) {
                    SCOPED_TRACE(testing::Message() << c.what << " at scale " << scale << " on " << pixels.width()
                                                    << "x" << pixels.height() << " from " << corner.x());
                    const QRect current(corner, QSize(760, 400));
                    const QRect client = sizing::clientFrame(c.size, current, frame, menu, visible);
                    // The frame is added back before comparing, since the client area alone could
                    // lie inside the screen while its title bar does not.
                    const QRect whole = client.marginsAdded(frame);
                    // In the screen's pixels.
                    const QRectF shown(whole.x() * scale, whole.y() * scale, whole.width() * scale,
                                       whole.height() * scale);
                    EXPECT_GE(shown.left(), 0);
                    EXPECT_GE(shown.top(), 0);
                    // QRectF's right edge is left plus width, while QRect's is one less. Checked
                    // on a QRect, an overrun of one pixel would go unnoticed.
                    EXPECT_LE(shown.right(), pixels.width());
                    EXPECT_LE(shown.bottom(), pixels.height());
                    // As large as there is room for, and no larger than asked.
                    EXPECT_EQ(client.width(),
                              std::min(int(c.size.width()), visible.width() - frame.left() - frame.right()));
                    EXPECT_LE(client.height(), int(std::ceil(c.size.height())) + menu);
                }
            }
        }
    }
    // Room enough: the top-left corner stays.
    EXPECT_EQ(sizing::clientFrame(QSizeF(760, 401.5), QRect(100, 50, 600, 300), QMargins(1, 22, 1, 5), 23,
                                  QRect(0, 0, 1920, 1080)),
              QRect(100, 50, 760, 425));
    // No screen: no bound.
    EXPECT_EQ(sizing::clientFrame(QSizeF(1000, 700), QRect(-50, 50, 600, 300), QMargins(1, 22, 1, 5), 23,
                                  std::nullopt),
              QRect(-50, 50, 1000, 723));
    // Across, 911 - 2 - 2 leaves 907; down, the menu bar counts as well, and 512 - 23 - 6 - 23
    // leaves 460.
    EXPECT_EQ(sizing::contentRoom(QRectF(0, 0, 911, 512), QMarginsF(2, 23, 2, 6), 23), QSizeF(907, 460));
    // The height would come to 10 - 52 = -42 and is held at 1, so the result never turns negative
    // when frame and menu bar need more than the screen has.
    EXPECT_EQ(sizing::contentRoom(QRectF(0, 0, 10, 10), QMarginsF(2, 23, 2, 6), 23), QSizeF(6, 1));
}

TEST(MainWindowSizing, ChangesBelowOnePointAreIgnored)
{
    // Each direction is judged alone: 0.9 more in both is no change, while a full point in one of
    // them is, up or down. Exactly 1 already counts.
    const QSizeF current(760, 720);
    struct Case {
        QSizeF target;
        bool changes;
    };
    const Case cases[] = {
        {QSizeF(760, 720), false},     {QSizeF(760.9, 720.9), false}, {QSizeF(759.1, 719.1), false},
        {QSizeF(761, 720), true},      {QSizeF(760, 719), true},      {QSizeF(760.5, 721.5), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizing::changesSize(current, c.target), c.changes)
            << c.target.width() << " x " << c.target.height();
}

// Under a fractional scale the window manager sizes the window in steps of the
// scale rounded to whole pixels from a base of 0, taking a size between two
// steps down to the lower one. What the program asks for, it carries out as
// asked, never smaller than the size wanted; only at the room's limit does the
// size go a step down.
TEST(MainWindowSizing, SizesAskedAreCarriedOutByAWindowManagerInWholePixelSteps)
{
    // The window manager's model: Qt asks for the pixels rounded, the window
    // manager gives them down to its step, and Qt reads them back in points.
    const auto given = [](int points, double ratio) {
        // The step is 1 at 1.25, 2 at 1.5 and 1.75, and 3 at 2.5. At 1.5 a height of 579 is 868.5
        // pixels, rounded to 869 and taken down to 868, which reads back as 578.67: less than was
        // wanted. Asking for 580 gives 870 pixels, which is on a step, and so 580 exactly.
        const int step = std::max(1, int(std::lround(ratio)));
        const long pixels = std::lround(points * ratio);
        return double(pixels - pixels % step) / ratio;
    };
    struct Case {
        const char* what;
        double ratio;
        QSize size;
        std::optional<QSize> room;
        QSize stepped;
    };
    // At 1.75 a width of 700 is 1225 pixels, given as 1224 or 699.43 points, so 701 is asked and
    // 700.57 comes back. If the room ends at 700, that is ruled out, and neither 700 nor 699 reads
    // back as itself; 698 does, with 1222 pixels.
    const Case cases[] = {
        {"no steps at 1", 1, {761, 605}, std::nullopt, {761, 605}},
        {"no steps at 1.25", 1.25, {761, 605}, std::nullopt, {761, 605}},
        {"every point a step at 2", 2, {761, 605}, std::nullopt, {761, 605}},
        {"on a step", 1.5, {760, 580}, std::nullopt, {760, 580}},
        {"a summary's page", 1.5, {760, 579}, std::nullopt, {760, 580}},
        {"Today's minimum", 1.5, {760, 319}, std::nullopt, {760, 320}},
        {"a rider's width", 1.75, {700, 605}, std::nullopt, {701, 606}},
        {"at the room's limit", 1.75, {700, 605}, QSize(700, 1000), {698, 606}},
        {"room for the step up", 1.75, {700, 605}, QSize(701, 1000), {701, 606}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QSize stepped = sizing::steppedSize(c.size, c.ratio, c.room);
        EXPECT_EQ(stepped, c.stepped) << stepped.width() << "x" << stepped.height();
        for (const auto& [asked, wanted] : {std::pair(stepped.width(), c.size.width()),
                                            std::pair(stepped.height(), c.size.height())}) {
            const double points = given(asked, c.ratio);
            EXPECT_EQ(int(std::lround(points)), asked) << "carried out as asked";
            // Without steps Qt's own rounding of the pixels is all.
            if (!c.room && std::lround(c.ratio) > 1) {
                // Rows with a room are left out because the size may have to fall below the wanted
                // one there, as 698 does for 700.
                EXPECT_GE(points, wanted) << "never smaller than wanted";
            }
        }
    }
    // Every size at the scales with steps, with room.
    for (const double ratio : {1.5, 1.75, 2.0, 2.5})
        for (int points = 300; points < 1100; ++points) {
            const QSize stepped = sizing::steppedSize({points, points}, ratio);
            // ASSERT ends the test at the first bad size; with EXPECT one mistake could be
            // reported for thousands of them.
            ASSERT_EQ(int(std::lround(given(stepped.height(), ratio))), stepped.height()) << ratio << " " << points;
            ASSERT_GE(given(stepped.height(), ratio), points) << ratio << " " << points;
            // Keeps the step up small, so that asking for far too much cannot pass the two checks
            // above.
            ASSERT_LE(stepped.height() - points, 2) << ratio << " " << points;
        }
    // One point off in each direction still counts as carried out, which allows for the rounding
    // between pixels and points; two points off in either one do not.
    EXPECT_TRUE(sizing::carriesOut({760, 582}, {760, 581}));
    EXPECT_TRUE(sizing::carriesOut({760, 582}, {759, 583}));
    EXPECT_FALSE(sizing::carriesOut({760, 582}, {760, 580}));
    EXPECT_FALSE(sizing::carriesOut({760, 582}, {716, 582}));
}

// A window manager that gives the window a size beyond the limits it asked for
// ignores them: it holds the window (a tiling one's tile). A rider's size
// through a floating one keeps them, to a point's rounding.
TEST(MainWindowSizing, ASizeBeyondTheWindowsLimitsIsTheWindowManagersHold)
{
    // Minimum and maximum share the height 383, so only the width has any play. Leaving the limits
    // in one direction is enough: 640 x 457 has a fitting width and still breaks them, while 761 x
    // 384 is one point over in both and passes.
    const QSize minimum(420, 383), maximum(760, 383); // the ride window's
    struct Case {
        const char* what;
        QSize size;
        bool breaks;
    };
    const Case cases[] = {
        {"within", {600, 383}, false},
        {"at the edges", {420, 383}, false},
        {"rounded by a point", {761, 384}, false},
        {"a tile higher than the content", {640, 457}, true},
        {"narrower than the narrowest", {320, 383}, true},
        {"wider than the widest", {1000, 383}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sizing::breaksLimits(c.size, minimum, maximum), c.breaks) << c.what;
}

} // namespace
