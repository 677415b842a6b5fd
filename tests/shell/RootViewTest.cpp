// The root view on the real app model: which view shows, when a transition
// plays, what it tells the window, and the summary's title.

#include "ShellWorld.h"
#include "../strip/ManualAnimationDriver.h"

#include "platform/Motion.h"
#include "screens/ScreenTransition.h"
#include "shell/RootViewUsable.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// A screen of a chosen height.
ScreenFactories::Factory tall(int height)
{
    return [height](AppModel&, QWidget* parent) -> QWidget* {
        auto* w = new QWidget(parent);
        w->setMinimumHeight(height);
        w->setObjectName(QStringLiteral("tall"));
        return w;
    };
}

// A screen whose Return acts only while the focus is inside it.
ScreenFactories::Factory returning(int* presses)
{
    return [presses](AppModel&, QWidget* parent) -> QWidget* {
        auto* w = new QWidget(parent);
        w->setMinimumHeight(300);
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Return), w);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, w, [presses] { ++*presses; });
        return w;
    };
}

class Root : public ::testing::Test {
protected:
    Root()
    {
        ScreenFactories screens;
        screens.today = tall(400);
        screens.devices = tall(1500);
        screens.bluetoothBlocked = tall(250);
        world = std::make_unique<ShellWorld>(std::move(screens));
    }
    void SetUp() override
    {
        world->start();
        world->model->placeWindow = [this](Place place) { places.append(place); };
        world->model->fitWindow = [this](double height) { fits.append(height); };
        root = world->delegate.rootView();
    }
    void show(Screen screen)
    {
        world->model->setScreen(std::move(screen));
        world->settle();
    }
    void radio(BleRadioState state)
    {
        world->sim->setRadio(state);
        world->settle();
    }

    std::unique_ptr<ShellWorld> world;
    RootView* root = nullptr;
    QList<Place> places;
    QList<double> fits;
};

TEST_F(Root, EachScreenReportsItsPlaceAndItsFittedHeight)
{
    ASSERT_EQ(root->screenID(), QStringLiteral("today"));
    EXPECT_NE(root->scrollArea(), nullptr);
    EXPECT_EQ(root->scrollContentHeight(), std::optional(400.0));

    show(Screen::settings());
    EXPECT_EQ(places, QList<Place>{Place::settings});
    ASSERT_EQ(fits.size(), 1);
    EXPECT_TRUE(std::isinf(fits.last())) << "settings takes its tallest height";
    EXPECT_EQ(root->scrollArea(), nullptr);

    // Devices measures its scrolled content.
    show(Screen::devices());
    EXPECT_EQ(places.last(), Place::devices);
    EXPECT_EQ(fits.last(), 1500);

    // The workout browser asks nothing while Bluetooth works.
    fits.clear();
    show(Screen::chooseRide());
    EXPECT_EQ(places.last(), Place::chooseRide);
    EXPECT_TRUE(fits.isEmpty());

    // Nor does loading: the window keeps its size.
    show(Screen::loading());
    EXPECT_EQ(places.last(), Place::loading);
    EXPECT_TRUE(fits.isEmpty());
    EXPECT_EQ(root->screenID(), QStringLiteral("loading"));
}

TEST_F(Root, TheBlockedViewStandsInWithoutATransitionBetweenTheScreensItCovers)
{
    const qsizetype before = world->motion.runs.size();
    radio(BleRadioState::poweredOff);
    EXPECT_EQ(root->screenID(), QStringLiteral("bluetooth"));
    EXPECT_EQ(world->motion.runs.size(), before + 1) << "Today to blocked is a transition";
    EXPECT_EQ(fits.last(), 250);

    show(Screen::chooseRide());
    show(Screen::devices());
    EXPECT_EQ(root->screenID(), QStringLiteral("bluetooth"));
    EXPECT_EQ(world->motion.runs.size(), before + 1) << "the blocked view stays";
    EXPECT_EQ(fits.last(), 250) << "while blocked the workout browser fits the blocked view";

    radio(BleRadioState::poweredOn);
    EXPECT_EQ(root->screenID(), QStringLiteral("devices"));
    EXPECT_EQ(world->motion.runs.size(), before + 2);
    EXPECT_FALSE(root->transitioning()) << "the recorded transition has ended";

    world->motion.setReduceMotion(true);
    show(Screen::today());
    EXPECT_EQ(root->screenID(), QStringLiteral("today"));
    EXPECT_EQ(world->motion.runs.size(), before + 2) << "Reduce Motion: the new screen at once";
}

TEST_F(Root, TheSummaryCarriesItsTitle)
{
    ASSERT_TRUE(world->ride());
    EXPECT_EQ(root->screenID(), QStringLiteral("riding"));
    EXPECT_FALSE(root->summaryTitle()->isVisible());
    world->model->endRide();
    world->settle();
    ASSERT_TRUE(world->model->screen().is(Screen::Kind::done));
    EXPECT_TRUE(root->screenID().startsWith(QStringLiteral("done-")));
    QLabel* title = root->summaryTitle();
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), QStringLiteral("Ride summary"));
    // Screen readers take it for the summary's heading.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(title);
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->role(), QAccessible::Heading);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("Ride summary"));
    EXPECT_EQ(title->height(), 28);
    EXPECT_EQ(title->contentsMargins().left(), 14);
    EXPECT_EQ(title->geometry().topLeft(), QPoint(0, 0));
    world->model->doneDismissed();
    // The plan it loads again arrives before the world goes.
    ASSERT_TRUE(processEventsUntil([this] { return !world->model->busy(); }, 20000));
    world->settle();
    EXPECT_FALSE(title->isVisible());
}

} // namespace

TEST(RootFocus, TheIncomingScreenTakesTheKeys)
{
    int presses = 0;
    ScreenFactories screens;
    screens.today = returning(&presses);
    ShellWorld world(std::move(screens));
    world.start();
    ASSERT_TRUE(world.activate());
    world.model->setScreen(Screen::devices());
    world.settle();
    world.model->setScreen(Screen::today());
    world.settle();
    world.key(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(presses, 1) << "the screen that came in has the focus, so its Return acts";
}

namespace {

// The largest difference of any colour channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size())
        return 255;
    int most = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            most = std::max({most, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                             std::abs(qBlue(p[col]) - qBlue(q[col]))});
    }
    return most;
}

// A screen of sharp white blocks, whose edges show a move of one pixel.
class Blocks final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(120, 100, 200, 90), Qt::white);
        p.fillRect(QRect(400, 500, 240, 60), Qt::white);
    }
};

} // namespace

// The root view at 760 x 720 on Qt's own animations and the test's clock,
// showing Today, with `settings` for the settings screen.
struct TransitionRig {
    explicit TransitionRig(ScreenFactories::Factory settings)
    {
        world.start();
        ScreenFactories screens;
        screens.settings = std::move(settings);
        root = std::make_unique<RootView>(std::move(screens), motion);
        root->resize(760, 720);
        root->setModel(*world.model);
        root->show();
    }
    // Whether Today is up and painted.
    bool showsToday()
    {
        const bool exposed = QTest::qWaitForWindowExposed(root.get());
        world.settle();
        return exposed && root->screenID() == QStringLiteral("today");
    }

    test::ManualAnimationDriver driver;
    ShellWorld world;
    QtMotion motion;
    std::unique_ptr<RootView> root;
};

TEST(RootTransition, EndsOnceItsFramesLookAsAtRest)
{
    TransitionRig rig([](AppModel&, QWidget* parent) -> QWidget* { return new Blocks(parent); });
    ASSERT_TRUE(rig.showsToday());
    auto& [driver, world, motion, rootView] = rig;
    RootView& root = *rootView;

    const double seconds = RootView::transitionSeconds(root.size(), root.devicePixelRatioF());
    EXPECT_LT(seconds, 0.35) << "the spring itself takes 0.585 s to settle";
    world.model->setScreen(Screen::settings());
    world.settle();
    ASSERT_TRUE(root.transitioning());

    // Frame by frame until it ends: the last frame drawn before the end
    // already looks as the live screen does after it.
    qint64 elapsed = 0;
    QImage last;
    while (root.transitioning() && elapsed < 1000) {
        last = root.grab().toImage();
        driver.step(16);
        elapsed += 16;
    }
    EXPECT_FALSE(root.transitioning());
    EXPECT_GE(elapsed, seconds * 1000) << "not before its frames are at rest";
    EXPECT_LT(elapsed, seconds * 1000 + 32);
    EXPECT_LE(largestDifference(last, root.grab().toImage()), 3) << "the end shows as no change";
}

namespace {

// A screen with one button, whose clicks it counts.
class Clickable final : public QWidget {
public:
    explicit Clickable(int* clicks, QWidget* parent)
        : QWidget(parent)
        , button(new QPushButton(QStringLiteral("Go"), this))
    {
        button->setGeometry(300, 300, 160, 40);
        QObject::connect(button, &QPushButton::clicked, button, [clicks] { ++*clicks; });
    }
    QPushButton* button;
};

} // namespace

TEST(RootTransition, TheIncomingScreenIsUsableFromHalfWayAndSettledAtTheEnd)
{
    int clicks = 0;
    TransitionRig rig([&clicks](AppModel&, QWidget* parent) -> QWidget* { return new Clickable(&clicks, parent); });
    ASSERT_TRUE(rig.showsToday());
    auto& [driver, world, motion, rootView] = rig;
    RootView& root = *rootView;

    // When each moment came: ms into the transition, and whether it still played.
    struct Reached {
        qint64 at = -1;
        bool transitioning = false;
        QString screenID;
    };
    qint64 elapsed = 0;
    Reached usable;
    Reached settled;
    auto mark = [&](Reached& reached) {
        return [&](const QString& screenID) { reached = {elapsed, root.transitioning(), screenID}; };
    };
    world.model->setScreen(Screen::settings());
    new RootViewUsable(root, RootViewUsable::Moment::usable, [] { return true; }, mark(usable));
    new RootViewUsable(root, RootViewUsable::Moment::settled, [] { return true; }, mark(settled));
    world.settle();
    ASSERT_TRUE(root.transitioning());
    ASSERT_EQ(root.screenID(), QStringLiteral("settings-top"));

    // From the first frame the live screen beneath takes the pointer.
    driver.step(16);
    elapsed += 16;
    QWidget* button = static_cast<Clickable*>(root.screen())->button;
    QTest::mouseClick(root.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(&root, button->rect().center()));
    EXPECT_EQ(clicks, 1) << "the click reaches the screen under the transition";

    while (settled.at < 0 && elapsed < 1000) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        driver.step(16);
        elapsed += 16;
    }
    const double half = [] {
        double t = 0;
        while (!ScreenTransition::inSight(Theme::spring.position(t)))
            t += 0.001;
        return t * 1000;
    }();
    const double whole = RootView::transitionSeconds(root.size(), root.devicePixelRatioF()) * 1000;
    EXPECT_EQ(usable.screenID, QStringLiteral("settings-top"));
    EXPECT_TRUE(usable.transitioning) << "usable while the transition still plays";
    EXPECT_GE(usable.at, half) << "not before the frame half way along";
    EXPECT_LE(usable.at, half + 48);
    EXPECT_EQ(settled.screenID, QStringLiteral("settings-top"));
    EXPECT_FALSE(settled.transitioning);
    EXPECT_GE(settled.at, whole);
    EXPECT_LE(settled.at, whole + 48);
}

namespace {

// A screen with a green band along its bottom edge and one along its right
// edge: wherever its size puts them, a frame shows whether it draws the screen
// at that size.
class EdgeBands final : public QWidget {
public:
    static constexpr int band = 20;
    using QWidget::QWidget;
    QSize sizeHint() const override { return {300, 400}; }
    QSize minimumSizeHint() const override { return {100, 100}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, height() - band, width(), band), Qt::green);
        p.fillRect(QRect(width() - band, 0, band, height()), Qt::green);
    }
};

ScreenFactories::Factory edgeBands()
{
    return [](AppModel&, QWidget* parent) -> QWidget* {
        auto* w = new EdgeBands(parent);
        // Scrolled, it fills the scroll area's height all the same.
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        return w;
    };
}

} // namespace

// A change during a transition starts from the frame the rider sees and plays
// its own full length: the first one's end does not cut it short.
TEST(RootTransition, ASecondChangePlaysItsFullLengthFromTheFrameShown)
{
    TransitionRig rig(edgeBands());
    ASSERT_TRUE(rig.showsToday());
    auto& [driver, world, motion, rootView] = rig;
    RootView& root = *rootView;
    const double seconds = RootView::transitionSeconds(root.size(), root.devicePixelRatioF());

    world.model->setScreen(Screen::settings());
    world.settle();
    driver.run(160);
    ASSERT_TRUE(root.transitioning());
    const QImage shown = root.grab().toImage();
    ASSERT_LT(root.transitionProgress().value_or(1), 1) << "still on its way";

    world.model->setScreen(Screen::devices());
    ASSERT_EQ(root.screenID(), QStringLiteral("devices"));
    ASSERT_TRUE(root.transitioning());
    EXPECT_LE(largestDifference(shown, root.grab().toImage()), 3) << "the second starts from what showed";

    qint64 elapsed = 0;
    double painted = 0;
    while (root.transitioning() && elapsed < 1000) {
        driver.step(16);
        elapsed += 16;
        root.grab();
        const double progress = root.transitionProgress().value_or(painted);
        EXPECT_GE(progress, painted) << "at " << elapsed << " ms the picture went back";
        painted = progress;
    }
    EXPECT_GE(elapsed, seconds * 1000) << "cut short";
    EXPECT_LT(elapsed, seconds * 1000 + 32);
}
