// The summary by keyboard alone: each Tab stop, the chart's among them, shows
// its ring when the keyboard reaches it.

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
        const std::vector<QWidget*> stops = tabStops(&view, [&](QWidget* stop) {
            EXPECT_GE(ringPixels(stop), 20) << width << ": no ring on " << nameOf(stop).toStdString();
        });
        EXPECT_NE(std::find(stops.begin(), stops.end(), view.chart()->stack()), stops.end()) << width;
        EXPECT_NE(std::find(stops.begin(), stops.end(), view.doneButton()), stops.end()) << width;
    }
}
