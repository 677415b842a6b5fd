// The browser by keyboard alone: each Tab stop shows its ring when the
// keyboard reaches it, wide and narrow.

#include "BrowserFixture.h"
#include "FocusRings.h"

using namespace veltrano;
using namespace veltrano::test;

TEST_F(BrowserTest, EveryTabStopDrawsItsRing)
{
    AppModel& m = world();
    for (const int width : {760, 500}) {
        auto view = open(m, width);
        view->chooseTab(WorkoutBrowser::Tab::ready);
        QApplication::processEvents();
        const std::vector<QWidget*> stops = tabStops(view.get(), [&](QWidget* stop) {
            EXPECT_GE(ringPixels(stop), 20) << width << ": no ring on " << nameOf(stop).toStdString();
        });
        EXPECT_GE(stops.size(), 6u) << width;
    }
}
