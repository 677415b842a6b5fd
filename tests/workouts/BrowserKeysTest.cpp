// The browser's keys on the real screen: which key does what from the list,
// from the search field and in the preview, wide and narrow.

#include "BrowserFixture.h"

#include "screens/workouts/StartRideButton.h"

#include <QLineEdit>

using namespace veltrano;
using namespace veltrano::test;
using WorkoutBrowser::Focus;
using WorkoutBrowser::Tab;

namespace {

// Reads the rows the list shows, not the app model's choice, so a test can tell whether the two
// agree. The first row marked as selected wins, and with none marked the result is nullopt, which
// equals no id.
std::optional<QString> selectedRow(const WorkoutsView& view)
{
    for (const BrowserRow& row : view.rows()->rows())
        if (row.selected)
            return row.id;
    return std::nullopt;
}

} // namespace

TEST_F(BrowserTest, UpAndDownMoveFromTheListAndFromTheSearchField)
{
    AppModel& m = world();
    auto view = open(m);
    ASSERT_EQ(view->state().tab, Tab::week);
    ASSERT_EQ(QApplication::focusWidget(), view->list());
    ASSERT_EQ(selectedRow(*view), QString("t1"));

    // The key goes to the focused list. The ride after t1 is the odd one of tomorrow: the
    // completed ride, though dated today, is not a stop between them.
    press(Qt::Key_Down);
    EXPECT_EQ(m.selected()->id, kOdd);
    EXPECT_TRUE(view->state().touched);
    press(Qt::Key_Up);
    press(Qt::Key_Up); // stays on the first row
    EXPECT_EQ(m.selected()->id, QString("t1"));

    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), view->searchField()->edit());
    EXPECT_EQ(view->state().focus, Focus::search);
    press(Qt::Key_Down);
    EXPECT_EQ(m.selected()->id, kOdd);
    // The arrow moved the choice but left the focus in the field, so typing can go on.
    EXPECT_EQ(QApplication::focusWidget(), view->searchField()->edit());
}

TEST_F(BrowserTest, SpaceOpensThePreviewOnlyNarrowFromTheListWithAPick)
{
    AppModel& m = world();
    auto view = open(m, 760);
    press(Qt::Key_Space);
    EXPECT_EQ(view->preview(), nullptr) << "wide";

    // The same view is made narrow, and no events are run before the check: the width alone must
    // switch the layout.
    view->resize(500, 620);
    ASSERT_FALSE(view->isWide());
    press(Qt::Key_F, Qt::ControlModifier);
    press(Qt::Key_Space);
    EXPECT_EQ(view->preview(), nullptr) << "in the search field";
    // Here Space is text. It also gives the Escape below a query of one blank to clear.
    EXPECT_EQ(view->searchField()->edit()->text(), QString(" "));

    press(Qt::Key_Escape);
    EXPECT_EQ(view->state().query, QString());
    EXPECT_EQ(view->searchField()->edit()->text(), QString());
    EXPECT_EQ(view->state().focus, Focus::list);
    EXPECT_EQ(QApplication::focusWidget(), view->list());

    press(Qt::Key_Space);
    ASSERT_NE(view->preview(), nullptr) << "narrow, from the list";
    EXPECT_TRUE(view->preview()->isVisible());
    EXPECT_EQ(view->preview()->size(), QSize(420, 540));
    EXPECT_EQ(view->previewPane()->pick(), view->pick());
    // The preview must be the active window before it gets a key. The key is sent to it directly,
    // since press() would pick whichever widget holds the focus.
    settle([&] { return QApplication::activeWindow() == view->preview(); });
    QTest::keyClick(view->preview(), Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(view->preview(), nullptr) << "Space closes it";
    EXPECT_FALSE(view->state().previewing);
    // press() takes its target from the active window, so the browser has to be active again
    // before the next Space.
    settle([&] { return QApplication::activeWindow() == view.get(); });

    press(Qt::Key_Space);
    ASSERT_NE(view->preview(), nullptr);
    settle([&] { return QApplication::activeWindow() == view->preview(); });
    QTest::keyClick(view->preview(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(view->preview(), nullptr) << "Escape closes it";

    // Nothing picked: the filters hide every built-in workout.
    view->chooseTab(Tab::ready);
    view->chooseKind(WorkoutKind::sprint);
    view->chooseLength(30);
    // The window is still narrow and the list has the focus, so the missing pick is the one thing
    // left to keep the preview shut.
    view->list()->setFocus();
    ASSERT_EQ(view->pick(), std::nullopt);
    press(Qt::Key_Space);
    EXPECT_EQ(view->preview(), nullptr) << "no pick";
}

TEST_F(BrowserTest, ReturnInTheSearchFieldStartsOneRideOnlyWithAPick)
{
    AppModel& m = world();
    auto view = open(m);
    view->chooseTab(Tab::ready);
    // A pick stands before the search, so its absence after the typing is the search's doing.
    ASSERT_TRUE(m.catalogPick());
    press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(view->searchField()->edit(), "no such workout");
    ASSERT_EQ(view->pick(), std::nullopt);
    // Both spies are made after the set-up, so they count the signals of the Return presses alone.
    QSignalSpy sessions(&m, &AppModel::sessionChanged);
    QSignalSpy starting(&m, &AppModel::startingChanged);
    press(Qt::Key_Return);
    EXPECT_EQ(starting.count(), 0);

    // Escape empties the query, which brings the pick back, but also moves the focus to the list;
    // hence the second Ctrl+F.
    press(Qt::Key_Escape);
    ASSERT_TRUE(view->pick());
    press(Qt::Key_F, Qt::ControlModifier);
    // The field's submit, not also the screen's default button.
    QSignalSpy clicked(view->pane()->startButton(), &QAbstractButton::clicked);
    press(Qt::Key_Return);
    settle([&] { return !m.starting(); });
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(sessions.count(), 1);
    EXPECT_EQ(starting.count(), 2); // on, then off: one start
    ASSERT_NE(m.session(), nullptr);
    EXPECT_TRUE(m.screen().is(Screen::Kind::riding));
    m.endRide();
}

TEST_F(BrowserTest, CtrlBracketGoesBackAndRestoresTheEntry)
{
    AppModel& m = world();
    m.chooseFreeRide();
    m.setScreen(Screen::chooseRide());
    auto view = open(m);
    // Entered with a free ride, the browser opens on the built-in workouts and picks one, which
    // replaces the free ride in the model. Going back has to undo that.
    EXPECT_EQ(view->state().tab, Tab::ready);
    EXPECT_TRUE(m.catalogPick());
    EXPECT_FALSE(m.isFreeRide());

    press(Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_TRUE(m.screen().is(Screen::Kind::today));
    EXPECT_TRUE(m.isFreeRide());
    EXPECT_EQ(m.catalogPick(), std::nullopt);
}

TEST_F(BrowserTest, EscapeEmptiesTheSearchFirstAndElseGoesBack)
{
    AppModel& m = world();
    auto view = open(m);
    press(Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(view->searchField()->edit(), "Session");
    press(Qt::Key_Escape);
    EXPECT_EQ(view->state().query, QString());
    EXPECT_EQ(QApplication::focusWidget(), view->list());
    EXPECT_EQ(m.screen(), Screen::chooseRide()) << "the search first";

    press(Qt::Key_Escape);
    EXPECT_EQ(m.screen(), Screen::today());
    EXPECT_EQ(m.selected()->id, QString("t1")) << "as Back: the entry choice stays";

    // From a focused button too.
    m.setScreen(Screen::chooseRide());
    // The new browser is built before the assignment destroys the old one, so for a moment both
    // stand on the same model.
    view = open(m);
    view->chips()->chip(WorkoutKind::sprint)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Escape);
    EXPECT_EQ(m.screen(), Screen::today());
    // The focused chip neither took the key nor was chosen by having the focus.
    EXPECT_EQ(view->state().kind, std::nullopt);
}

TEST_F(BrowserTest, ReturnFromTheListIsTheStartRideButtonShown)
{
    AppModel& m = world();
    auto view = open(m, 500);
    view->chooseTab(Tab::ready);
    view->list()->setFocus();
    // Both buttons are watched because both exist at either width; at 500 the click must come from
    // the bottom bar's. Unlike the search field's submit, Return in the list does go through a
    // button.
    QSignalSpy narrow(view->bottomBar()->startButton(), &QAbstractButton::clicked);
    QSignalSpy wide(view->pane()->startButton(), &QAbstractButton::clicked);
    press(Qt::Key_Return);
    settle([&] { return !m.starting(); });
    EXPECT_EQ(narrow.count(), 1);
    EXPECT_EQ(wide.count(), 0);
    ASSERT_NE(m.session(), nullptr);
    m.endRide();
}
