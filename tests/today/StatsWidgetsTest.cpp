// The statistic tiles, the intervals line and the profile chart view.

#include "platform/ReduceMotion.h"
#include "screens/Symbols.h"
#include "screens/charts/ProfileChartView.h"
#include "screens/stats/Glyph.h"
#include "screens/stats/IntervalsSummary.h"
#include "screens/stats/StatTile.h"
#include "screens/stats/StatsGrid.h"
#include "shell/Look.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QPainter>

using namespace veltrano;

namespace {

// Checks the statistics widgets one at a time on hand-made figures, with no app model behind them:
// where the tiles stand and what they say aloud, which symbol and colour the intervals line takes,
// what the profile chart paints, and when a glyph bounces. The helper here builds the ride the
// grid and intervals tests share, 1800 seconds at 180 W with the interval counts as given. Heart
// rate stays unset, which gives the dash test its missing value.
RideStats stats(qint64 onTarget, qint64 total)
{
    RideStats s;
    s.movingSeconds = 1800;
    s.summary.avgPower = 180;
    s.intervalsOnTarget = onTarget;
    s.intervalsTotal = total;
    return s;
}

TEST(StatsWidgets, GridIsOneRowWhenWideElseTwoRowsOfThree)
{
    StatsGrid wide(stats(0, 0), true);
    wide.resize(700, 80);
    wide.show();
    // Without this count the loop below would pass on a grid with no tiles at all.
    ASSERT_EQ(wide.tiles().size(), 6u);
    for (const StatTile* tile : wide.tiles())
        EXPECT_EQ(tile->geometry().top(), wide.tiles().front()->geometry().top());

    StatsGrid narrow(stats(0, 0), false);
    narrow.resize(420, 160);
    narrow.show();
    EXPECT_EQ(narrow.tiles()[0]->geometry().top(), narrow.tiles()[2]->geometry().top());
    // Tile 3 opens the second row: wholly below the first row and, by the next check, flush with
    // tile 0.
    EXPECT_GT(narrow.tiles()[3]->geometry().top(), narrow.tiles()[2]->geometry().bottom());
    EXPECT_EQ(narrow.tiles()[0]->geometry().left(), narrow.tiles()[3]->geometry().left());
}

TEST(StatsWidgets, TileIsOneElementWithADashForNoValue)
{
    StatsGrid grid(stats(0, 0), true);
    const StatTile* heart = grid.tiles()[3];
    EXPECT_EQ(heart->shownValue(), QStringLiteral("\u2014"));
    // The query takes a non-const object, hence the cast. No children means a screen reader meets
    // label, value and unit as one name.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(const_cast<StatTile*>(heart));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->childCount(), 0);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Avg heart rate, \u2014 bpm"));
    EXPECT_EQ(grid.tiles()[1]->spokenText(), QStringLiteral("Avg power, 180 W"));
    EXPECT_EQ(grid.tiles()[0]->spokenText(), QStringLiteral("Time, 30:00"));
}

TEST(StatsWidgets, IntervalsLineColourFollowsTheCount)
{
    const std::vector<ProfileBar> bars{{60, 200}, {60, 100}};
    IntervalsSummary all(stats(3, 3), bars, 250);
    EXPECT_EQ(all.countText(), QStringLiteral("3 of 3 on target"));
    EXPECT_EQ(all.symbol()->symbol(), QStringLiteral("target"));
    EXPECT_EQ(all.symbol()->color(), Look::color(Theme::Color::green));
    EXPECT_EQ(all.chart()->height(), 64);
    // The bars and the 250 stay as they were, so the change from green target to yellow scope can
    // come from the count alone.
    IntervalsSummary some(stats(2, 3), bars, 250);
    EXPECT_EQ(some.symbol()->symbol(), QStringLiteral("scope"));
    EXPECT_EQ(some.symbol()->color(), Look::color(Theme::Color::yellow));
}

TEST(ProfileChartView, PaintsBarsInZoneColoursAndTheMarker)
{
    ProfileChart chart{{{60, 100}, {60, 240}}, 250, ChartNow{1, 30}, 0, 0};
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        paintProfileChart(painter, QRectF(0, 0, 200, 100), chart, std::nullopt);
    }
    // 100 W of 250 is green, 240 W orange; the first bar is done and dimmed.
    const QColor done = image.pixelColor(50, 95);
    EXPECT_LT(done.alphaF(), 0.3);
    const QColor orange = Look::color(Theme::Color::orange);
    const QColor top = image.pixelColor(120, 2);
    EXPECT_NEAR(top.red(), orange.red(), 3);
    EXPECT_NEAR(top.green(), orange.green(), 3);

    ProfileChartView view(120);
    view.resize(200, 120);
    view.setChart(chart);
    ASSERT_TRUE(view.shownMarkerX());
    // The bars last 60 + 60 seconds and now is 30 seconds into the second: 90 of 120 seconds
    // across 200 pixels is 150.
    EXPECT_DOUBLE_EQ(*view.shownMarkerX(), 150.0);
    EXPECT_TRUE(view.accessibleName().isEmpty());
    view.setChart(ProfileChart{});
    EXPECT_EQ(view.shownMarkerX(), std::nullopt);
}

TEST(Glyph, BouncesOnlyWhenMotionIsAllowed)
{
    Glyph glyph(QStringLiteral("bicycle"), 18, Qt::white, 22);
    EXPECT_EQ(glyph.sizeHint().width(), 22);
    ReduceMotion::shared().setOn(true);
    glyph.bounce();
    EXPECT_FALSE(glyph.bouncing());
    ReduceMotion::shared().setOn(false);
    glyph.bounce();
    EXPECT_TRUE(glyph.bouncing());
    // The switch is one shared object, so its last state outlives this test.
    ReduceMotion::shared().setOn(true);
}

} // namespace

namespace {

TEST(Symbols, EverySymbolOfTheTodayAndDevicesScreensIsInTheIconFont)
{
    for (const char* name :
         {"bicycle", "heart.fill", "gauge.with.dots.needle.67percent", "calendar.badge.checkmark",
          "checkmark.circle.fill", "exclamationmark.circle.fill", "exclamationmark.triangle.fill", "moon.fill",
          "flame.fill", "wind", "questionmark.circle.fill", "quote.bubble.fill", "target", "scope", "circle.fill"})
        EXPECT_FALSE(Symbols::glyph(QString::fromLatin1(name)).isEmpty()) << name;
}

} // namespace
