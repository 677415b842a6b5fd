/*
 * Checks the basic numbers of the look: the colour table, the spring, the cubic curves and the
 * font size conversion. Expected values are either written out or worked out here by a second
 * route, such as sampling the spring to find its highest point. The spring's figures belong
 * together: stiffness and damping set its motion, and overshoot and settlingTime must describe
 * that same motion.
 */
#include "screens/Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

using namespace veltrano;

namespace {

TEST(Theme, ColoursAreTheSixteenNamedSrgbValues)
{
    struct Case {
        Theme::Color color;
        Theme::Rgb8 rgb;
    };
    const Case cases[] = {
        {Theme::Color::background, {28, 28, 30}},     {Theme::Color::primaryText, {255, 255, 255}},
        {Theme::Color::secondaryText, {174, 174, 178}}, {Theme::Color::tertiaryText, {142, 142, 147}},
        {Theme::Color::accent, {0, 122, 255}},        {Theme::Color::link, {59, 149, 255}},
        {Theme::Color::green, {52, 199, 89}},         {Theme::Color::yellow, {255, 214, 10}},
        {Theme::Color::orange, {255, 159, 10}},       {Theme::Color::red, {255, 69, 58}},
        {Theme::Color::danger, {255, 105, 97}},       {Theme::Color::cyan, {100, 210, 255}},
        {Theme::Color::heartLine, {255, 255, 255}},   {Theme::Color::cadenceLine, {100, 210, 255}},
        {Theme::Color::thumb, {72, 72, 74}},          {Theme::Color::selection, {10, 132, 255}},
    };
    // Names have to differ even where values agree: primaryText and heartLine are both 255, 255,
    // 255. Two colours sharing a name would leave the set smaller than allColors.
    std::set<QString> names;
    for (const Case& c : cases) {
        EXPECT_EQ(Theme::rgb(c.color), c.rgb) << Theme::name(c.color).toStdString();
        names.insert(Theme::name(c.color));
    }
    EXPECT_EQ(names.size(), Theme::allColors.size());
    // A colour added to allColors without a row above fails here.
    EXPECT_EQ(std::size(cases), Theme::allColors.size());
}

TEST(Theme, SpringStartsAtRestOvershootsHalfAPercentAndSettles)
{
    const Theme::Spring spring = Theme::spring;
    // The natural frequency for a period of 0.42 s, about 14.96 radians a second. It gives a
    // stiffness near 223.8 and, with the damping fraction 0.86, a damping near 25.7.
    const double natural = 2 * std::numbers::pi / 0.42;
    EXPECT_DOUBLE_EQ(spring.stiffness(), natural * natural);
    EXPECT_DOUBLE_EQ(spring.damping(), 2 * 0.86 * natural);

    EXPECT_EQ(spring.position(0), 0);
    EXPECT_NEAR(spring.position(0.2), 0.868, 0.0005);
    // Depends on the damping fraction alone: exp(-pi * 0.86 / sqrt(1 - 0.86 * 0.86)) is about
    // 0.0050.
    EXPECT_NEAR(spring.overshoot(), 0.0050, 0.00005);

    // The highest point past 1, found by sampling, is the overshoot.
    double highest = 0;
    // The curve is flat at its peak, so steps of half a millisecond miss the true top by far less
    // than the 1e-6 allowed.
    for (double t = 0; t < 2; t += 0.0005)
        highest = std::max(highest, spring.position(t));
    EXPECT_NEAR(highest - 1, spring.overshoot(), 1e-6);

    const double settled = spring.settlingTime();
    EXPECT_NEAR(settled, 0.586, 0.0005);
    // Two milliseconds earlier the spring is still more than a thousandth off, so the settling
    // time is not given too late.
    EXPECT_GT(std::abs(1 - spring.position(settled - 0.002)), 0.001);
    // It must also stay within a thousandth afterwards. The first crossing of 1 would not do as an
    // answer, since the spring then overshoots by five thousandths.
    for (double t = settled; t < 3; t += 0.001)
        ASSERT_LE(std::abs(1 - spring.position(t)), 0.001) << t;
}

TEST(Theme, CurvesRunFromZeroToOneThroughTheirControlPoints)
{
    struct Case {
        Theme::CubicBezier curve;
        double time;
        double value;
    };
    // Symmetric ease-in-ease-out passes the middle at the middle; the others
    // are ahead of time everywhere inside.
    const Case cases[] = {
        {Theme::easeInEaseOut, 0, 0},   {Theme::easeInEaseOut, 0.5, 0.5}, {Theme::easeInEaseOut, 1, 1},
        {Theme::easeOut, 0, 0},         {Theme::easeOut, 1, 1},           {Theme::stripCurve, 1, 1},
        {Theme::CubicBezier{0, 0, 1, 1}, 0.3, 0.3},
    };
    // In the last row the control points lie on the diagonal, so the curve is a straight line and
    // 0.3 gives 0.3.
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.valueAt(c.time), c.value, 1e-9) << c.time;
    // The curve is symmetric about its middle, so its values at 0.25 and 0.75 add up to 1.
    EXPECT_NEAR(Theme::easeInEaseOut.valueAt(0.25), 1 - Theme::easeInEaseOut.valueAt(0.75), 1e-9);
    for (double t = 0.05; t < 1; t += 0.05) {
        EXPECT_GT(Theme::easeOut.valueAt(t), t);
        EXPECT_GT(Theme::stripCurve.valueAt(t), Theme::easeOut.valueAt(t));
    }
    EXPECT_EQ(Theme::stripCurve.x1, 0.2);
    EXPECT_EQ(Theme::stripCurve.y1, 0.9);
    EXPECT_EQ(Theme::stripCurve.x2, 0.25);
    EXPECT_EQ(Theme::stripCurve.y2, 1);
}

TEST(Theme, APointOfTheLookIsThreeQuartersOfAFontPoint)
{
    // The factor is 72 / 96, points against pixels to the inch: 28 * 0.75 = 21. These results are
    // exact in binary, so plain equality is enough.
    EXPECT_EQ(Theme::fontPointSize(28), 21);
    EXPECT_EQ(Theme::fontPointSize(10.5), 7.875);
    EXPECT_EQ(Theme::fontPointSize(0), 0);
}

} // namespace
