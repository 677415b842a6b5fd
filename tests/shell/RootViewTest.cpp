// The root view on the real app model: which view shows, when a transition
// plays, what it tells the window, and the summary's title.

#include "ShellWorld.h"
#include "../strip/ManualAnimationDriver.h"

#include "platform/Motion.h"
#include "screens/ScreenTransition.h"
#include "shell/Look.h"
#include "shell/RootViewUsable.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QPointer>
#include <QVBoxLayout>

#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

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
        // The delegate is told no place, so it asks the window manager for no
        // width of its own: the view follows the width the test gives it.
        world->model->windowContentWidth = [] { return std::optional<double>(); };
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

TEST_F(Root, TheBlockedViewTakesThePartOfTheWindowOfEachPlaceItStandsIn)
{
    radio(BleRadioState::poweredOff);
    ASSERT_EQ(root->screenID(), QStringLiteral("bluetooth"));
    // A window wider than Today's place: Today's fixed width, top centred.
    root->resize(1200, 600);
    EXPECT_EQ(root->scrollArea()->geometry(), QRect(220, 0, 760, 600));

    // The same view at the browser's place follows the width.
    show(Screen::chooseRide());
    ASSERT_EQ(root->screenID(), QStringLiteral("bluetooth"));
    root->resize(1200, 600);
    EXPECT_EQ(root->scrollArea()->geometry(), QRect(0, 0, 1200, 600));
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

namespace {

// Plays a transition of `root` frame by frame to its end, a second at most:
// the last frame drawn before the end. `elapsed` counts the ms on.
QImage playToTheEnd(RootView& root, test::ManualAnimationDriver& driver, qint64& elapsed)
{
    QImage last;
    while (root.transitioning() && elapsed < 1000) {
        last = root.grab().toImage();
        driver.step(16);
        elapsed += 16;
    }
    return last;
}

} // namespace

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
    const QImage last = playToTheEnd(root, driver, elapsed);
    EXPECT_FALSE(root.transitioning());
    EXPECT_GE(elapsed, seconds * 1000) << "not before its frames are at rest";
    EXPECT_LT(elapsed, seconds * 1000 + 32);
    EXPECT_LE(largestDifference(last, root.grab().toImage()), 3) << "the end shows as no change";
}

namespace {

// A screen whose card grows once what it waits for arrives, as Today's plan
// card does.
class Arriving final : public QWidget {
public:
    explicit Arriving(QWidget* parent)
        : QWidget(parent)
        , card(new QWidget(this))
    {
        auto* column = new QVBoxLayout(this);
        column->addWidget(card);
        column->addWidget(below);
        column->addStretch();
        for (QWidget* part : {card, below}) {
            part->setAutoFillBackground(true);
            part->setFixedHeight(100);
        }
        card->setPalette(QPalette(Qt::white));
        below->setPalette(QPalette(Qt::green));
    }
    void arrive() { card->setFixedHeight(260); }

    QWidget* card;
    QWidget* below = new QWidget(this);
};

} // namespace

// The content of the incoming screen changes while it comes in: the frames
// from then on draw it as it now is, so its end shows no jump.
TEST(RootTransition, AScreensContentThatChangesWhileItComesInIsDrawnAsItNowIs)
{
    QPointer<Arriving> arriving;
    TransitionRig rig([&arriving](AppModel&, QWidget* parent) -> QWidget* {
        arriving = new Arriving(parent);
        return arriving;
    });
    ASSERT_TRUE(rig.showsToday());
    auto& [driver, world, motion, rootView] = rig;
    RootView& root = *rootView;

    world.model->setScreen(Screen::settings());
    world.settle();
    ASSERT_TRUE(root.transitioning());
    ASSERT_TRUE(arriving);
    driver.step(16);
    driver.step(16);
    arriving->arrive();
    qint64 elapsed = 32;
    const QImage last = playToTheEnd(root, driver, elapsed);
    EXPECT_FALSE(root.transitioning());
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

// Where a frame of the root view draws the inner edges of the incoming
// screen's bands, in device pixels of the transition's area.
struct BandEdges {
    std::optional<int> top;  // of the bottom band, a quarter of the way across
    std::optional<int> left; // of the right band, a quarter of the way down
};

// How much of the band's green `pixel` shows over `ground`: 0 none, 1 all.
double green(QRgb pixel, QRgb ground)
{
    const auto lead = [](QRgb c) { return qGreen(c) - std::max(qRed(c), qBlue(c)); };
    return double(lead(pixel) - lead(ground)) / (255 - lead(ground));
}

// The bands as drawn: each scanned from the outer edge in, the first run of
// pixels that show at least half of `opacity` of the green.
BandEdges drawnBands(const RootView& root, const QImage& frame, double opacity)
{
    const double ratio = root.devicePixelRatioF();
    const QRect area = root.transitionView()->geometry();
    const QImage image = frame.convertToFormat(QImage::Format_RGB32)
                             .copy(QRect(area.topLeft() * ratio, area.size() * ratio));
    const QRgb ground = Look::color(Theme::Color::background).rgb();
    const auto shows = [&](int x, int y) { return green(image.pixel(x, y), ground) >= opacity / 2; };
    BandEdges drawn;
    const int x = image.width() / 4;
    int y = image.height() - 1;
    while (y >= 0 && !shows(x, y))
        --y;
    if (y >= 0) {
        while (y >= 0 && shows(x, y))
            --y;
        drawn.top = y + 1;
    }
    const int row = image.height() / 4;
    int col = image.width() - 1;
    while (col >= 0 && !shows(col, row))
        --col;
    if (col >= 0) {
        while (col >= 0 && shows(col, row))
            --col;
        drawn.left = col + 1;
    }
    return drawn;
}

// Where the live screen's band edges stand, moved as the frame at `progress`
// moves the incoming screen (about the centre of the transition's area).
std::pair<double, double> liveBands(const RootView& root, double progress)
{
    const QRect area = root.transitionView()->geometry();
    const QWidget* screen = root.screen();
    const QPoint corner = screen->mapTo(&root, QPoint(screen->width(), screen->height())) - area.topLeft();
    const ScreenTransition::Frame f = ScreenTransition::frameAt(progress);
    const QPointF centre = QRectF(QPointF(), QSizeF(area.size())).center();
    const double ratio = root.devicePixelRatioF();
    const double top = centre.y() + (corner.y() - EdgeBands::band - centre.y()) * f.scale + f.offset;
    const double left = centre.x() + (corner.x() - EdgeBands::band - centre.x()) * f.scale;
    return {top * ratio, left * ratio};
}

// Steps a transition of `root` frame by frame to its end: every frame from the
// one where the incoming screen shows a quarter on draws its bands where the
// live layout puts them at that frame's size, and the last frame drawn looks
// as the live screen after the end.
struct Followed {
    int checked = 0;    // frames whose bands were checked
    qint64 elapsed = 0; // until the end, in ms
};
Followed followBands(RootView& root, test::ManualAnimationDriver& driver)
{
    Followed followed;
    QImage last;
    while (root.transitioning() && followed.elapsed < 1000) {
        driver.step(16);
        followed.elapsed += 16;
        if (!root.transitioning())
            break;
        last = root.grab().toImage();
        const std::optional<double> progress = root.transitionProgress();
        if (!progress) {
            ADD_FAILURE() << "a grab paints the frame";
            break;
        }
        const double opacity = ScreenTransition::frameAt(*progress).incomingOpacity;
        if (opacity < 0.25)
            continue;
        ++followed.checked;
        SCOPED_TRACE(testing::Message() << followed.elapsed << " ms, " << root.width() << " x " << root.height());
        const BandEdges drawn = drawnBands(root, last, opacity);
        const auto [top, left] = liveBands(root, *progress);
        EXPECT_NEAR(drawn.top.value_or(-100), top, 1.5) << "the bottom band";
        EXPECT_NEAR(drawn.left.value_or(-100), left, 1.5) << "the right band";
    }
    EXPECT_FALSE(root.transitioning());
    EXPECT_LE(largestDifference(last, root.grab().toImage()), 3) << "the end shows as no change";
    return followed;
}

} // namespace

// The window's size animation starts with the transition and ends before it:
// each frame draws the incoming screen as laid out at that frame's size.
TEST(RootTransition, EachFrameDrawsTheIncomingScreenAtItsOwnSize)
{
    struct Case {
        QSize from;
        QSize to;
    };
    const Case cases[] = {
        {{760, 560}, {760, 620}},
        {{760, 690}, {760, 620}},
        {{760, 720}, {900, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.width() << " x " << c.from.height() << " to " << c.to.width()
                                        << " x " << c.to.height());
        TransitionRig rig(edgeBands());
        auto& [driver, world, motion, rootView] = rig;
        RootView& root = *rootView;
        root.resize(c.from);
        ASSERT_TRUE(rig.showsToday());

        world.model->setScreen(Screen::settings());
        QPropertyAnimation grow(&root, "size");
        grow.setDuration(250);
        grow.setEasingCurve(QEasingCurve::InOutCubic);
        grow.setEndValue(c.to);
        grow.start();
        world.settle();
        ASSERT_TRUE(root.transitioning());
        EXPECT_GE(followBands(root, driver).checked, 10);
        EXPECT_EQ(root.size(), c.to);
    }
}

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

// At launch the window shows the loading screen before the model exists; once
// the model has launched, Today comes in while the window takes Today's height.
// Bluetooth, reported off a moment later, brings the blocked screen in during
// that transition: it plays its whole length, at each frame's size.
TEST(RootTransition, TheLoadingScreenGivesWayToTheFirstScreenAtLaunch)
{
    test::ManualAnimationDriver driver;
    ScreenFactories screens;
    screens.bluetoothBlocked = edgeBands();
    ShellWorld world(screens);
    QtMotion motion;
    AppDelegate delegate(
        AppDelegate::Services{world.preferences, world.scheduler, motion, world.quitter, screens, world.windowScreens});
    EXPECT_TRUE(awaitTask(world.tokens.save(StandInService::makeToken(ShellWorld::rider))));
    delegate.launch();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate.window()));
    driver.run(400); // the window's fade-in
    RootView& root = *delegate.rootView();
    ASSERT_EQ(root.screenID(), QStringLiteral("loading"));
    const QSize loading = root.size();

    delegate.attach(*world.model, false);
    awaitTask(world.model->launch());
    world.settle();
    ASSERT_EQ(root.screenID(), QStringLiteral("today"));
    ASSERT_TRUE(root.transitioning());
    driver.run(160);
    ASSERT_TRUE(root.transitioning());
    EXPECT_LT(root.height(), loading.height()) << "the window is on its way to Today's height";

    world.sim->setRadio(BleRadioState::poweredOff);
    world.settle();
    ASSERT_EQ(root.screenID(), QStringLiteral("bluetooth"));
    const double seconds = RootView::transitionSeconds(root.size(), root.devicePixelRatioF());
    const Followed followed = followBands(root, driver);
    EXPECT_GE(followed.checked, 10);
    EXPECT_GE(followed.elapsed, seconds * 1000) << "cut short";
    EXPECT_EQ(root.size(), QSize(loading.width(), 400)) << "the blocked view's fitted height";
}
