// The window's heights across the changes of place around a ride, on the real
// app model with the program's screens: the root view asks the window for the
// incoming screen's height at rest at the width the window takes for the new
// place, once, and asks again only when data arriving later changes the
// content.

#include "../shell/ShellWorld.h"

#include "platform/FakeFileReveal.h"
#include "screens/MainWindowSizing.h"
#include "shell/MainWindow.h"
#include "screens/summary/RideDoneView.h"
#include "shell/AppScreens.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

using namespace veltrano;
using namespace veltrano::test;

namespace {

class SummaryOpening : public ::testing::Test {
protected:
    void SetUp() override
    {
        world->start();
        root().setFactories(appScreenFactories(world->clock, reveal, motion));
        // Recorded on their way to the delegate, which sizes the window.
        auto place = world->model->placeWindow;
        world->model->placeWindow = [this, place](Place p) {
            asked.append({p, {}});
            place(p);
        };
        auto fit = world->model->fitWindow;
        world->model->fitWindow = [this, fit](double height) {
            if (!asked.isEmpty())
                asked.last().heights.append(height);
            fit(height);
        };
        // The upload's answer stays away: the summary's content is what the
        // ride's end gives it.
        StandInAnswer held = StandInAnswer::json(
            201, {{"activity_id", "act-1"}, {"matched_workout_id", "w-matched"}, {"strava_linked", false}});
        held.holdUntilReleased = true;
        world->service.answer("POST", QStringLiteral("activities/upload"), held);
    }

    RootView& root() const { return *world->window().rootView(); }
    RideDoneView* summary() const { return qobject_cast<RideDoneView*>(root().screen()); }
    bool scrollBarShown() const { return root().scrollArea() && root().scrollArea()->verticalScrollBar()->isVisible(); }
    void turns(int count)
    {
        for (int i = 0; i < count; ++i) {
            world->settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The heights asked for since the window was last told `place`.
    QList<double> heightsAt(Place place) const
    {
        for (auto it = asked.rbegin(); it != asked.rend(); ++it)
            if (it->place == place)
                return it->heights;
        return {};
    }

    struct Asked {
        Place place;
        QList<double> heights;
    };
    std::unique_ptr<ShellWorld> world = std::make_unique<ShellWorld>();
    QtMotion motion;
    FakeFileReveal reveal;
    QList<Asked> asked;
};

TEST_F(SummaryOpening, TheRidesStartAndEndEachAskOneHeightAtTheWidthTheWindowTakes)
{
    struct Case {
        const char* name;
        QString riding;
        QString done;
    };
    // Across the summary's change of layout at 600 points each way, and at one width.
    const Case cases[] = {
        {"520 to 640", QStringLiteral("{520, 364}"), QStringLiteral("{640, 578}")},
        {"680 to 560", QStringLiteral("{680, 364}"), QStringLiteral("{560, 578}")},
        {"700 to 700", QStringLiteral("{700, 364}"), QStringLiteral("{700, 578}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->preferences.setValue(MainWindowSizing::sizeKey(Place::riding), c.riding);
        world->preferences.setValue(MainWindowSizing::sizeKey(Place::done), c.done);
        asked.clear();
        ASSERT_TRUE(world->ride());
        turns(20);
        const QList<double> riding = heightsAt(Place::riding);
        ASSERT_FALSE(riding.isEmpty());
        EXPECT_EQ(riding.size(), 1) << "the ride window's height once: " << testing::PrintToString(riding);
        EXPECT_EQ(world->content().height(), int(std::ceil(riding.last())));

        world->advance(65);
        world->model->endRide();
        turns(20);
        ASSERT_NE(summary(), nullptr);
        const QList<double> done = heightsAt(Place::done);
        ASSERT_FALSE(done.isEmpty());
        EXPECT_EQ(done.size(), 1) << "the summary's height once: " << testing::PrintToString(done);
        // That height is the one it rests at, at the width it was opened at.
        EXPECT_EQ(world->content().width(), int(MainWindowSizing::savedSize(c.done)->width()));
        EXPECT_EQ(world->content().height(), int(std::ceil(done.first())));
        EXPECT_FALSE(scrollBarShown()) << "all of it in view";

        world->model->doneDismissed();
        ASSERT_TRUE(processEventsUntil([&] { return !world->model->busy(); }, 20000));
        turns(20);
        world->service.releaseHeld();
        turns(5);
    }
}

// Done takes the window to Today, whose plan reloads meanwhile: the window
// takes Today's place at a height between the summary's and Today's at rest,
// and changes once more when the plan's arrival changes Today's card; never to
// the height Today shows while the plan is on its way, whether it arrives
// while the transition plays or after it.
TEST_F(SummaryOpening, DoneTakesTheWindowToTodayInAChangeOfPlaceAndOneForThePlan)
{
    struct Case {
        const char* name;
        bool arrivesDuringTheTransition;
    };
    const Case cases[] = {{"the plan arrives during the transition", true}, {"the plan arrives after it", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->preferences.setValue(MainWindowSizing::sizeKey(Place::riding), QStringLiteral("{520, 364}"));
        world->preferences.setValue(MainWindowSizing::sizeKey(Place::done), QStringLiteral("{640, 578}"));
        ASSERT_TRUE(world->ride());
        world->advance(65);
        world->model->endRide();
        turns(20);
        ASSERT_NE(summary(), nullptr);

        // Every size the window takes from here on.
        QList<QSize> sizes{world->content()};
        const auto qt = QObject::connect(&world->window(), &MainWindow::resized, [&] {
            if (sizes.last() != world->content())
                sizes.append(world->content());
        });
        const auto text = [&] {
            QStringList out;
            for (const QSize& size : sizes)
                out.append(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
            return out.join(QStringLiteral(", ")).toStdString();
        };
        // The plan's thresholds wait until the test lets them come, and the
        // transition to Today until it ends it.
        StandInAnswer thresholds = StandInAnswer::json(200, {{"ftp", 250}, {"lthr", 165}});
        thresholds.holdUntilReleased = true;
        world->service.answerOnce("GET", QStringLiteral("profile/thresholds"), thresholds);
        world->motion.holdEnds = true;
        world->model->doneDismissed();
        // The summary's upload is held too.
        ASSERT_TRUE(processEventsUntil([&] { return world->service.heldCount() == 2; }));
        turns(5);
        ASSERT_TRUE(root().transitioning());
        EXPECT_EQ(sizes.size(), 2) << "Today's place, held while the plan loads: " << text();
        if (!c.arrivesDuringTheTransition) {
            world->motion.finish();
            turns(5);
            EXPECT_EQ(sizes.size(), 2) << "nothing new at the transition's end: " << text();
        }
        world->service.releaseHeld();
        ASSERT_TRUE(processEventsUntil([&] { return !world->model->busy(); }));
        turns(10);
        world->motion.holdEnds = false;
        world->motion.finish();
        turns(20);
        QObject::disconnect(qt);

        const QSize done = sizes.first();
        const QSize rest = world->content();
        EXPECT_LE(sizes.size(), 3) << text();
        for (const QSize& size : sizes)
            EXPECT_LE(size.height(), std::max(done.height(), rest.height())) << "above both ends: " << text();
        EXPECT_EQ(sizes.last(), rest);
        EXPECT_EQ(rest.width(), 760);
        ASSERT_FALSE(heightsAt(Place::today).isEmpty());
        EXPECT_EQ(int(std::ceil(heightsAt(Place::today).last())), rest.height()) << "Today's own height at rest";
        EXPECT_FALSE(scrollBarShown()) << "all of it in view";
    }
}

} // namespace
