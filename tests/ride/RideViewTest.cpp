/*
 * Pins down three lookups behind the ride display: view names, numbers and settings keys, the
 * layout chosen for a window width, and the size limits of the main window per place. The tests
 * are mostly tables of input and expected result, and they share no state, so they can run in any
 * order. The limits checked in the sizing table are the ones the clamping test then applies to
 * dragged sizes.
 */
#include "ride/RideView.h"

#include <gtest/gtest.h>

#include <limits>

using namespace veltrano;

TEST(RideView, RawValuesNumbersAndOrder)
{
    struct Case {
        const char* text;
        std::optional<RideView> view;
    };
    // The match is exact: a capital letter, a trailing space or an empty text gives no view
    // instead of a default one.
    const Case cases[] = {
        {"window", RideView::window}, {"strip", RideView::strip}, {"mini", RideView::mini},
        {"Window", std::nullopt},     {"full", std::nullopt},     {"", std::nullopt},
        {"mini ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rideViewFromRawValue(QString::fromUtf8(c.text)), c.view);
        if (c.view) {
            EXPECT_EQ(rawValue(*c.view), QString::fromUtf8(c.text));
        }
    }

    EXPECT_EQ(kAllRideViews, (std::array{RideView::window, RideView::strip, RideView::mini}));
    // Numbers start at 1 while the array starts at 0, so 0 and 4 are the first values outside the
    // range on either side.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(number(kAllRideViews[size_t(i)]), i + 1);
        EXPECT_EQ(rideViewFromNumber(i + 1), kAllRideViews[size_t(i)]);
    }
    EXPECT_EQ(rideViewFromNumber(0), std::nullopt);
    EXPECT_EQ(rideViewFromNumber(4), std::nullopt);

    EXPECT_EQ(rideViewDefaultsKey(QStringLiteral("main")), QStringLiteral("ride.view.main"));
    EXPECT_EQ(rideViewDefaultsKey(QString()), QStringLiteral("ride.view."));
    EXPECT_EQ(rideViewDefaultsKey(QStringLiteral("DP-1 Dell")), QStringLiteral("ride.view.DP-1 Dell"));
}

TEST(RideView, WindowLayoutByWidth)
{
    // A width equal to a threshold belongs to the wider layout: 519.9 is compact, 520 is regular.
    // NaN compares false with every number and is expected to end in the widest layout.
    const std::pair<double, RideWindowLayout> cases[] = {
        {0, RideWindowLayout::compact},       {519.9, RideWindowLayout::compact}, {520, RideWindowLayout::regular},
        {759.9, RideWindowLayout::regular},   {760, RideWindowLayout::large},     {4000, RideWindowLayout::large},
        {std::numeric_limits<double>::quiet_NaN(), RideWindowLayout::large},
    };
    for (const auto& [width, layout] : cases)
        EXPECT_EQ(rideWindowLayout(width), layout) << width;
}

TEST(RideView, SizingTable)
{
    struct Row {
        Place place;
        WindowSizing sizing;
        bool resizesWidth;
    };
    // The first and third numbers bound the width, the fourth and fifth the height. Both width
    // bounds are 760 here, so resizesWidth() is false.
    const WindowSizing fixed{760, 760, 760, 320, 720, true, 720};
    const Row rows[] = {
        {Place::loading, fixed, false},
        {Place::welcome, fixed, false},
        {Place::signIn, fixed, false},
        {Place::today, fixed, false},
        {Place::chooseRide, {380, 760, 1000, 480, 760, false, 620}, true},
        {Place::devices, fixed, false},
        {Place::riding, {380, 520, 760, 200, 520, true, 364}, true},
        {Place::done, {420, 640, 840, 320, 760, true, 607}, true},
        {Place::resume, fixed, false},
        {Place::settings, fixed, false},
    };
    // The loop indexes rows by position in kAllPlaces, so a new place needs a row at the same
    // position; stopping here keeps a shorter table from being read past its end.
    ASSERT_EQ(std::size(rows), kAllPlaces.size());
    for (size_t i = 0; i < kAllPlaces.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(rawValue(row.place).toStdString());
        EXPECT_EQ(kAllPlaces[i], row.place);
        EXPECT_EQ(MainWindowSizing::sizing(row.place), row.sizing);
        EXPECT_EQ(MainWindowSizing::sizing(row.place).resizesWidth(), row.resizesWidth);
    }
    EXPECT_EQ(rawValue(Place::chooseRide), QStringLiteral("chooseRide"));
    EXPECT_EQ(rawValue(Place::signIn), QStringLiteral("signIn"));

    EXPECT_EQ(MainWindowSizing::pickerDetailWidth, 640);
    EXPECT_EQ(MainWindowSizing::pickerListWidth, 344);
    EXPECT_EQ(MainWindowSizing::doneWideWidth, 600);
}

TEST(RideView, ClampingAPlace)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const WindowSizing riding = MainWindowSizing::sizing(Place::riding);
    EXPECT_EQ(riding.clampWidth(300), 380);
    EXPECT_EQ(riding.clampWidth(900), 760);
    EXPECT_EQ(riding.clampWidth(500), 500);
    // NaN ends at the lower bound, for width and height alike, so a size that is not a number
    // still gives a usable window.
    EXPECT_EQ(riding.clampWidth(nan), 380);
    EXPECT_EQ(riding.clampHeight(600), 520);
    EXPECT_EQ(riding.clampHeight(100), 200);
    EXPECT_EQ(riding.clampHeight(nan), 200);

    // A drag: the width always clamps; the height only where the rider sets it.
    struct Case {
        Place place;
        QSizeF dragged;
        double fitted;
        QSizeF expected;
    };
    // For chooseRide 1200 by 300 becomes 1000 by 480, both clamped. For riding the dragged height
    // of 900 is ignored and the fitted 364 is used, because its sizing has the flag set to true.
    const Case cases[] = {
        {Place::chooseRide, {1200, 300}, 500, {1000, 480}},
        {Place::chooseRide, {300, 900}, 500, {380, 760}},
        {Place::chooseRide, {600, 700}, 500, {600, 700}},
        {Place::done, {1200, 300}, 500, {840, 500}},
        {Place::riding, {200, 900}, 364, {380, 364}},
        {Place::today, {1200, 300}, 650, {760, 650}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.place).toStdString());
        EXPECT_EQ(MainWindowSizing::sizing(c.place).clamp(c.dragged, c.fitted), c.expected);
    }
}
