/*
 * Checks the focus ring as plain values, without painting anything. An outline (shape, rectangle,
 * corner radius, placement) goes into FocusRing::ring, which returns the middle line of the stroke
 * with its width, colour and opacity. FocusRing::bounds then turns that ring into the area its
 * stroke covers.
 */
#include "screens/FocusRing.h"

#include <gtest/gtest.h>

using namespace veltrano;
using FocusRing::Placement;
using FocusRing::Shape;

namespace {

TEST(FocusRing, TheRingIsTheAccentThreePointsWideAPointOffItsControlOrJustInside)
{
    struct Case {
        const char* what;
        FocusRing::Outline outline;
        QRectF rect;
        // Capsules and circles pass 0 as their own radius, because the ring takes half its height
        // instead: 35 / 2 = 17.5. A rounded rectangle's radius moves with the line, so outside 7 +
        // 2.5 = 9.5 and inside 10 - 1.5 = 8.5. It stops at 0, as the list's radius of 1 shows.
        double radius;
    };
    const Case cases[] = {
        // 1 point of air and half the 3-point line: the middle 2.5 off the edge.
        {"large capsule", {Shape::capsule, QRectF(0, 0, 120, 30), 0, Placement::outside}, QRectF(-2.5, -2.5, 125, 35),
         17.5},
        {"small capsule", {Shape::capsule, QRectF(10, 4, 60, 22), 0, Placement::outside}, QRectF(7.5, 1.5, 65, 27),
         13.5},
        {"profile circle", {Shape::circle, QRectF(0, 0, 32, 32), 0, Placement::outside}, QRectF(-2.5, -2.5, 37, 37),
         18.5},
        {"field", {Shape::roundedRect, QRectF(0, 0, 300, 34), 7, Placement::outside}, QRectF(-2.5, -2.5, 305, 39), 9.5},
        {"square link", {Shape::roundedRect, QRectF(0, 0, 80, 16), 0, Placement::outside}, QRectF(-2.5, -2.5, 85, 21),
         2.5},
        // Inside: the line touches the edge, its corners follow the control's.
        {"card row", {Shape::roundedRect, QRectF(0, 0, 400, 60), 10, Placement::inside}, QRectF(1.5, 1.5, 397, 57),
         8.5},
        {"list", {Shape::roundedRect, QRectF(0, 0, 344, 500), 1, Placement::inside}, QRectF(1.5, 1.5, 341, 497), 0},
        // Nothing to go round: the line stays a point, never turned inside out.
        {"empty inside", {Shape::roundedRect, QRectF(0, 0, 2, 2), 4, Placement::inside}, QRectF(1, 1, 0, 0), 0},
    };
    for (const Case& c : cases) {
        const FocusRing::Ring ring = FocusRing::ring(c.outline);
        EXPECT_EQ(ring.shape, c.outline.shape) << c.what;
        EXPECT_EQ(ring.color, Theme::Color::accent) << c.what;
        EXPECT_DOUBLE_EQ(ring.opacity, 0.75) << c.what;
        EXPECT_DOUBLE_EQ(ring.width, 3) << c.what;
        EXPECT_EQ(ring.rect, c.rect) << c.what;
        EXPECT_DOUBLE_EQ(ring.radius, c.radius) << c.what;
    }
}

TEST(FocusRing, ItsBoundsAreItsLineWithBothHalves)
{
    const FocusRing::Ring outside = FocusRing::ring({Shape::capsule, QRectF(0, 0, 120, 30), 0, Placement::outside});
    // The middle line is 125 by 35 from -2.5; half the width on each side gives -2.5 - 1.5 = -4
    // and 125 + 3 = 128.
    EXPECT_EQ(FocusRing::bounds(outside), QRectF(-4, -4, 128, 38));
    const FocusRing::Ring inside = FocusRing::ring({Shape::roundedRect, QRectF(0, 0, 100, 50), 8, Placement::inside});
    // Inside, the 1.5 taken off by ring comes back in bounds, so the stroke never leaves the
    // control.
    EXPECT_EQ(FocusRing::bounds(inside), QRectF(0, 0, 100, 50));
}

} // namespace
