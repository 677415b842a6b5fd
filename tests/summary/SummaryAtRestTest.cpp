// The summary in the root view of a window that keeps whatever size it has (as
// a window manager holding it would): at every width either side of the
// layout change, and at heights that show all of it or leave part of it under
// a scroll bar, it settles in one pass. Its layout follows the width alone,
// it tells the window one height, and it shows its statistics.

#include "../shell/ShellWorld.h"

#include "platform/FakeFileReveal.h"
#include "screens/RideSummary.h"
#include "screens/stats/StatsGrid.h"
#include "screens/summary/RideDoneView.h"
#include "screens/summary/UploadStatusCard.h"
#include "shell/AppScreens.h"

#include <gtest/gtest.h>

#include <QScrollArea>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class SummaryAtRest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world->start();
        root().setFactories(appScreenFactories(world->clock, reveal, motion));
        // The window stays as it is: the test sizes it, and the delegate
        // neither follows the sizes it is given nor fits it.
        world->model->fitWindow = [this](double height) { fits.append(height); };
        QObject::disconnect(&world->window(), &MainWindow::resized, &world->delegate, nullptr);
        ASSERT_TRUE(world->ride());
        world->advance(65);
        world->model->endRide();
        world->settle();
        ASSERT_NE(summary(), nullptr);
    }

    RootView& root() const { return *world->window().rootView(); }
    RideDoneView* summary() const { return qobject_cast<RideDoneView*>(root().screen()); }
    // The window's client area below the menu bar at `size`.
    void resize(QSize size)
    {
        world->window().setMinimumSize(0, 0);
        world->window().setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        world->window().resize(size + QSize(0, world->window().menuHeight()));
    }
    // Turns of the event loop, what they delete deleted.
    static void turns(int count)
    {
        for (int i = 0; i < count; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::unique_ptr<ShellWorld> world = std::make_unique<ShellWorld>();
    QtMotion motion;
    FakeFileReveal reveal;
    QList<double> fits;
};

TEST_F(SummaryAtRest, HeldAtAnySizeAcrossItsLayoutChangeItSettlesInOnePass)
{
    // The heights the summary asks for wide, with all of it in view.
    resize(QSize(700, 900));
    turns(20);
    ASSERT_FALSE(fits.isEmpty());
    const int wideHeight = int(fits.last());

    for (int width = 590; width <= 620; width += 3) {
        // All of it in view, and part of it under a scroll bar: below the wide
        // height, down to where the statistics' row alone would make it fit.
        for (const int height : {wideHeight + 100, wideHeight - 5, wideHeight - 25, wideHeight - 45}) {
            SCOPED_TRACE(testing::Message() << width << " x " << height);
            fits.clear();
            resize(QSize(width, height));
            turns(40);
            EXPECT_LE(fits.size(), 1) << "one height for the new size: " << testing::PrintToString(fits);
            fits.clear();
            turns(40);
            EXPECT_TRUE(fits.isEmpty()) << "none at rest: " << testing::PrintToString(fits);
            const RideDoneView* view = summary();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->wide(), RideSummary::wide(width)) << "laid out by the window's width";
            ASSERT_NE(view->stats(), nullptr);
            EXPECT_TRUE(view->stats()->isVisible());
            EXPECT_TRUE(view->card()->isVisible());
        }
    }
}

} // namespace
