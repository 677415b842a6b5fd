/*
 * Checks that a window width selects one row of measures, with the last width below each threshold
 * and the threshold itself tried on both sides.
 */
#include "ride/RideWindowMetrics.h"

#include <gtest/gtest.h>

using namespace veltrano;

TEST(RideWindowMetrics, RowOfTheWidthClass)
{
    struct Case {
        double width;
        RideWindowLayout layout;
        double power;
        double chart;
        double chartBlock;
    };
    const Case cases[] = {
        {380, RideWindowLayout::compact, 40, 54, 76},
        {519.9, RideWindowLayout::compact, 40, 54, 76},
        {520, RideWindowLayout::regular, 56, 84, 106},
        {759.9, RideWindowLayout::regular, 56, 84, 106},
        {760, RideWindowLayout::large, 76, 150, 172},
    };
    for (const Case& c : cases) {
        const RideWindowMetrics m = RideWindowMetrics::forWidth(c.width);
        EXPECT_EQ(m.layout, c.layout) << c.width;
        EXPECT_EQ(m.power, c.power) << c.width;
        EXPECT_EQ(m.chart, c.chart) << c.width;
        // The block is 22 taller than the chart in each layout, for example 54 + 22 = 76.
        EXPECT_EQ(m.chartBlock(), c.chartBlock) << c.width;
    }
}
