// The summary by keyboard alone: each Tab stop, the chart's among them, shows
// its ring when the keyboard reaches it, and the stops come in reading order.

#include "FocusRings.h"
#include "SummaryWorld.h"

#include "screens/summary/RideDoneChart.h"
#include "screens/summary/RideDoneView.h"
#include "shell/CapsuleButton.h"

#include <QTest>

#include <algorithm>

using namespace veltrano;
using namespace veltrano::test;

TEST_F(SummaryTest, EveryTabStopDrawsItsRing)
{
    start();
    for (const int width : {520, 640}) {
        RideDoneView view(*world->model, keptRide(), world->store, reveal);
        view.resize(width, 900);
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        std::vector<QWidget*> stops = tabStops(&view, [&](QWidget* stop) {
            EXPECT_GE(ringPixels(stop), 20) << width << ": no ring on " << nameOf(stop).toStdString();
        });
        EXPECT_NE(std::find(stops.begin(), stops.end(), view.chart()->stack()), stops.end()) << width;
        ASSERT_FALSE(stops.empty());
        // The round of stops read from the one highest on the screen.
        const auto top = [&](QWidget* stop) { return stop->mapTo(&view, QPoint()).y(); };
        std::rotate(stops.begin(),
                    std::min_element(stops.begin(), stops.end(), [&](QWidget* a, QWidget* b) { return top(a) < top(b); }),
                    stops.end());
        EXPECT_EQ(stops.back(), view.doneButton()) << width << ": Done, at the bottom, comes last";
        // Down the screen: each stop starts no higher than the one before.
        for (std::size_t i = 1; i < stops.size(); ++i)
            EXPECT_LE(top(stops[i - 1]), top(stops[i]))
                << width << ": " << nameOf(stops[i - 1]).toStdString() << " before " << nameOf(stops[i]).toStdString();
        // Show in Files, above Done, is among them.
        const auto showInFiles = [&] {
            for (QWidget* stop : stops)
                if (nameOf(stop) == QLatin1String("Show in Files"))
                    return true;
            return false;
        };
        EXPECT_TRUE(showInFiles()) << width;
    }
}
