// Tab through the real screens in the main window: every stop shows a ring in
// the accent colour around itself, seen in the window's pixels, and a control
// that cannot act is no stop.

#include "ShellWorld.h"

#include "platform/FakeFileReveal.h"
#include "platform/ReduceMotion.h"
#include "screens/devices/DeviceRow.h"
#include "screens/devices/DevicesView.h"
#include "screens/devices/LinkStatus.h"
#include "screens/workouts/BrowserControls.h"
#include "screens/workouts/StartRideButton.h"
#include "screens/workouts/WorkoutDetailPane.h"
#include "screens/workouts/WorkoutListModel.h"
#include "screens/workouts/WorkoutsView.h"
#include "shell/AppScreens.h"
#include "shell/CapsuleButton.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// What the real screens need beside the world, made before it.
struct ScreensGround {
    ManualClock clock{725803200.0};
    FakeFileReveal reveal;
    FakeMotion motion;
};

class FocusRings : public ::testing::Test, protected ScreensGround {
protected:
    FocusRings() { world = std::make_unique<ShellWorld>(appScreenFactories(clock, reveal, motion)); }
    void SetUp() override { ReduceMotion::shared().setOn(true); }
    void TearDown() override
    {
        world.reset();
        ReduceMotion::shared().setOn(false);
    }

    void show(Screen screen)
    {
        world->model->setScreen(std::move(screen));
        world->settle();
        ASSERT_TRUE(world->activate());
        world->settle();
    }

    QImage picture() const { return world->window().grab().toImage(); }

    // The pixels of a band around `control`, from 4 points inside its edge to
    // 6 outside, that are in the accent's hue in `focused` and were not so in
    // `unfocused`, as a share of the band's middle line.
    double ringShare(const QWidget& control, const QImage& focused, const QImage& unfocused) const
    {
        const double ratio = focused.devicePixelRatio();
        const QRect box(control.mapTo(&world->window(), QPoint(0, 0)), control.size());
        const QRect outer = box.adjusted(-6, -6, 6, 6);
        const QRect inner = box.adjusted(4, 4, -4, -4);
        const auto accentLike = [](QColor c) {
            return c.blue() >= 120 && c.blue() - c.red() >= 80 && c.blue() - c.green() >= 40;
        };
        int count = 0;
        for (int y = outer.top(); y <= outer.bottom(); ++y)
            for (int x = outer.left(); x <= outer.right(); ++x) {
                if (inner.contains(x, y))
                    continue;
                const QPoint p(int(x * ratio), int(y * ratio));
                if (!focused.valid(p))
                    continue;
                const QColor now = focused.pixelColor(p);
                const QColor before = unfocused.pixelColor(p);
                const int change = std::max({std::abs(now.red() - before.red()), std::abs(now.green() - before.green()),
                                             std::abs(now.blue() - before.blue())});
                if (accentLike(now) && change >= 30)
                    ++count;
            }
        return count / (2.0 * (box.width() + box.height()));
    }

    static std::string describe(const QWidget* w)
    {
        if (!w)
            return "nothing";
        QString name = w->accessibleName();
        if (name.isEmpty())
            if (const auto* button = qobject_cast<const QAbstractButton*>(w))
                name = button->text();
        if (name.isEmpty())
            if (const auto* edit = qobject_cast<const QLineEdit*>(w))
                name = edit->placeholderText();
        return std::string(w->metaObject()->className()) + " \"" + name.toStdString() + "\"";
    }

    // Tabs round the window once from where the focus is, and at each stop
    // compares the window with the focus there and with the focus taken away.
    // Returns the stops in order.
    std::vector<QWidget*> tabRound()
    {
        std::vector<QWidget*> stops;
        for (int i = 0; i < 40; ++i) {
            QWidget* from = QApplication::focusWidget();
            QTest::keyClick(from ? from : &world->window(), Qt::Key_Tab);
            world->settle();
            QWidget* stop = QApplication::focusWidget();
            if (!stop || (!stops.empty() && stop == stops.front()))
                break;
            stops.push_back(stop);
            const QImage focused = picture();
            stop->clearFocus();
            world->settle();
            const QImage unfocused = picture();
            stop->setFocus(Qt::TabFocusReason);
            world->settle();
            // The browser's search text sits borderless in the field the rider sees.
            const QWidget& seen = stop->inherits("veltrano::SearchLineEdit") ? *stop->parentWidget() : *stop;
            EXPECT_GE(ringShare(seen, focused, unfocused), 1.0) << "no ring around " << describe(stop);
        }
        return stops;
    }

    std::unique_ptr<ShellWorld> world;
};

bool holds(const std::vector<QWidget*>& stops, const QWidget* w)
{
    return std::find(stops.begin(), stops.end(), w) != stops.end();
}

// True when every one of `controls` is a stop, in the order given, going round
// from the first.
::testing::AssertionResult inOrder(std::vector<QWidget*> stops, const std::vector<const QWidget*>& controls)
{
    const auto first = std::find(stops.begin(), stops.end(), controls.front());
    if (first != stops.end())
        std::rotate(stops.begin(), first, stops.end());
    std::ptrdiff_t last = -1;
    for (const QWidget* w : controls) {
        const auto at = std::find(stops.begin(), stops.end(), w);
        if (at == stops.end())
            return ::testing::AssertionFailure() << "no stop at " << (w ? w->metaObject()->className() : "null") << " \""
                                                 << (w ? w->accessibleName().toStdString() : "") << "\"";
        if (at - stops.begin() < last)
            return ::testing::AssertionFailure() << "out of reading order: " << w->accessibleName().toStdString();
        last = at - stops.begin();
    }
    return ::testing::AssertionSuccess();
}

template<typename T>
T* find(QWidget& window, const QString& text)
{
    for (T* w : window.findChildren<T*>())
        if (w->isVisible() && w->text() == text)
            return w;
    return nullptr;
}

TEST_F(FocusRings, EveryStopOfSignInShowsItsRingAndADisabledSignInIsNoStop)
{
    world->start(false);
    show(Screen::signIn());
    auto* signIn = find<QAbstractButton>(world->window(), QStringLiteral("Sign in"));
    ASSERT_TRUE(signIn);
    ASSERT_FALSE(signIn->isEnabled());
    EXPECT_FALSE(holds(tabRound(), signIn));

    auto edits = world->window().findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 2);
    edits[0]->setText(QStringLiteral("demo@example.org"));
    edits[1]->setText(QStringLiteral("secret"));
    world->settle();
    ASSERT_TRUE(signIn->isEnabled());
    const std::vector<QWidget*> stops = tabRound();
    EXPECT_TRUE(holds(stops, signIn));
    EXPECT_TRUE(holds(stops, edits[0]));
    EXPECT_TRUE(holds(stops, edits[1]));
}

TEST_F(FocusRings, EveryStopOfTodayShowsItsRingAndADisabledStartIsNoStop)
{
    world->start();
    show(Screen::today());
    auto* start = find<QAbstractButton>(world->window(), QStringLiteral("Start ride"));
    auto* choose = find<QAbstractButton>(world->window(), QStringLiteral("Choose another ride"));
    ASSERT_TRUE(start && choose);
    ASSERT_TRUE(start->isEnabled());
    std::vector<QWidget*> stops = tabRound();
    EXPECT_TRUE(holds(stops, start));
    EXPECT_TRUE(holds(stops, choose));
    // Left to right, as the row reads.
    const auto place = [&stops](const QWidget* w) { return std::find(stops.begin(), stops.end(), w) - stops.begin(); };
    EXPECT_LT(place(choose), place(start));

    start->setEnabled(false);
    world->settle();
    stops = tabRound();
    EXPECT_FALSE(holds(stops, start));
    EXPECT_TRUE(holds(stops, choose));
}

TEST_F(FocusRings, TheBrowsersListShowsItsRingOnlyWhenTabBringsTheFocus)
{
    world->start();
    show(Screen::chooseRide());
    QWidget* list = QApplication::focusWidget();
    ASSERT_TRUE(list);
    ASSERT_STREQ(list->metaObject()->className(), "veltrano::BrowserList");

    // Where the screen puts the focus itself, the selected row tells it.
    const QImage focused = picture();
    list->clearFocus();
    world->settle();
    const QImage unfocused = picture();
    EXPECT_LT(ringShare(*list, focused, unfocused), 0.2);
    list->setFocus(Qt::OtherFocusReason);
    world->settle();

    const std::vector<QWidget*> stops = tabRound();
    EXPECT_TRUE(holds(stops, list));
    EXPECT_GE(stops.size(), 2u);
}

// Tabs round the browser in one layout: every control is a stop with its ring,
// in reading order, and a disabled Start ride is none.
class BrowserRings : public FocusRings, public ::testing::WithParamInterface<bool> {
protected:
    WorkoutsView& open(bool wide)
    {
        world->start();
        show(Screen::chooseRide());
        world->window().resize(wide ? 900 : 560, world->window().height());
        world->settle();
        auto* view = world->window().findChild<WorkoutsView*>();
        EXPECT_TRUE(view);
        EXPECT_EQ(view->isWide(), wide);
        return *view;
    }
};

TEST_P(BrowserRings, EveryControlIsAStopInReadingOrder)
{
    const bool wide = GetParam();
    WorkoutsView& view = open(wide);
    ASSERT_EQ(view.state().tab, WorkoutBrowser::Tab::week) << "the demo plan's ride is chosen";
    QAbstractButton* start = wide ? view.pane()->startButton() : view.bottomBar()->startButton();
    ASSERT_TRUE(start->isEnabled());
    std::vector<QWidget*> stops = tabRound();
    EXPECT_TRUE(inOrder(stops, {view.backButton(), view.tabs()->button(WorkoutBrowser::Tab::week),
                                view.tabs()->button(WorkoutBrowser::Tab::ready), view.searchField()->edit(),
                                view.list(), view.list()->freeRideButton(), start}));

    // The built-in workouts, filtered down to none: the filters and "Clear
    // filters" are stops; Start ride, with nothing to start, is none.
    view.chooseTab(WorkoutBrowser::Tab::ready);
    view.chooseKind(WorkoutKind::threshold);
    view.chooseLength(45);
    view.editQuery(QStringLiteral("zzz"));
    world->settle();
    ASSERT_FALSE(start->isEnabled());
    stops = tabRound();
    std::vector<const QWidget*> controls{view.searchField()->edit(), view.searchField()->clearButton(),
                                         view.lengthMenu()};
    for (QAbstractButton* chip : view.chips()->chipButtons())
        controls.push_back(chip);
    controls.push_back(view.list());
    controls.push_back(view.list()->clearFiltersButton());
    EXPECT_TRUE(inOrder(stops, controls));
    EXPECT_FALSE(holds(stops, start));

    // A long filtered list: Tab to "Clear filters" under it scrolls it into
    // view, where its ring shows.
    view.editQuery(QString());
    view.chooseKind(std::nullopt);
    view.chooseLength(90);
    world->settle();
    ASSERT_GT(view.rows()->rowCount(), 10);
    stops = tabRound();
    EXPECT_TRUE(inOrder(stops, {view.list(), view.list()->clearFiltersButton(), start}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BrowserRings, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "wide" : "narrow"; });

// Space presses the focused control: the This week tab, then the Free ride row,
// which the cursor keys never reach. In the list itself Space stays the preview.
TEST_F(FocusRings, SpaceOnThisWeekThenOnFreeRideChoosesTheFreeRide)
{
    world->start();
    show(Screen::chooseRide());
    auto* view = world->window().findChild<WorkoutsView*>();
    ASSERT_TRUE(view);
    view->chooseTab(WorkoutBrowser::Tab::ready);
    world->settle();
    const auto tabTo = [this](const QWidget* target) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            world->settle();
        }
        return QApplication::focusWidget() == target;
    };
    ASSERT_TRUE(tabTo(view->tabs()->button(WorkoutBrowser::Tab::week)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    world->settle();
    ASSERT_EQ(view->state().tab, WorkoutBrowser::Tab::week);
    ASSERT_FALSE(world->model->isFreeRide());

    ASSERT_TRUE(tabTo(view->list()->freeRideButton()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    world->settle();
    EXPECT_TRUE(world->model->isFreeRide());
    EXPECT_TRUE(world->model->screen().is(Screen::Kind::today));
}

TEST_F(FocusRings, EveryStopOfDevicesShowsItsRing)
{
    world->start();
    show(Screen::devices());
    // Two devices found beside the remembered ones: each row offers Connect.
    world->sim->addDevice(SimDevice::trainer(QStringLiteral("5E:00:00:00:00:11"), QStringLiteral("Other Trainer")));
    world->sim->addDevice(SimDevice::heartRateStrap(QStringLiteral("5E:00:00:00:00:12"), QStringLiteral("Other Strap")));
    world->advance(1);
    auto* view = world->window().findChild<DevicesView*>();
    ASSERT_TRUE(view);
    std::vector<QWidget*> connects;
    for (DeviceRow* row : view->rows())
        if (row->linkStatus()->pairButton()->isVisible())
            connects.push_back(row->linkStatus()->pairButton());
    ASSERT_EQ(connects.size(), 2u);

    // Round twice, so that a ring that only fails on the way back shows.
    for (int round = 0; round < 2; ++round) {
        const std::vector<QWidget*> stops = tabRound();
        EXPECT_TRUE(holds(stops, view->doneButton()));
        EXPECT_TRUE(holds(stops, connects[0]));
        EXPECT_TRUE(holds(stops, connects[1]));
    }
}

} // namespace
