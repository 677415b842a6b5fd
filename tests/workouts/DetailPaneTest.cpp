// The detail pane and the Start ride button on the real app model: the
// spinner of a start under way, the statistics' equal-width digits and their
// shrinking, the headings and the device lines' spoken names.

#include "BrowserFixture.h"

#include "screens/account/AccountParts.h"
#include "screens/stats/PlainLabel.h"
#include "screens/workouts/BrowserLook.h"
#include "screens/workouts/PickStat.h"
#include "screens/workouts/StartRideButton.h"
#include "shell/Caption.h"
#include "workout/WorkoutCatalog.h"

#include <QAccessible>
#include <QLayout>
#include <QScrollArea>

using namespace veltrano;
using namespace veltrano::test;

namespace {

// A widget without an accessible interface gives NoRole, so a comparison fails instead of
// following a null pointer. Qt keeps ownership of the interface; it must not be deleted here.
QAccessible::Role roleOf(QWidget* widget)
{
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
    return element ? element->role() : QAccessible::NoRole;
}

// Searches the pane at every depth. The order counts: the callers take the first entry as the
// duration and the fourth as the intensity.
QList<PickStat*> statsOf(const WorkoutDetailPane& pane)
{
    return pane.findChildren<PickStat*>();
}

} // namespace

TEST_F(BrowserTest, StartRideTurnsTheSharedSpinnerWhileTheStartIsUnderWay)
{
    AppModel& m = world();
    auto view = open(m);
    // Waits for a detail that opening the browser loads, so that this load is over before the
    // answer for t1 is replaced below.
    settle([&] { return view->state().details.contains("later"); });
    StartRideButton* start = view->pane()->startButton();
    ASSERT_NE(start->spinner(), nullptr);
    EXPECT_TRUE(start->spinner()->isHidden());
    const int idle = start->sizeHint().width();

    // The service keeps this answer back until releaseHeld(), so the start stays under way for as
    // long as the checks need.
    service.answer("GET", "workouts/t1", held(workoutNamed("t1", "Held")));
    start->click();
    settle([&] { return service.heldCount() == 1; });
    ASSERT_TRUE(m.starting());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(start->spinner()->isHidden());
    // Before the text, inside the capsule, which widened for it.
    EXPECT_GT(start->sizeHint().width(), idle);
    // The spinner's place is compared with the button's own rectangle, which begins at 0,0. Lying
    // before the text means ending left of the middle: in a button 140 wide, the right edge must
    // be below 70.
    const QRect spinner = start->spinner()->geometry();
    EXPECT_TRUE(start->rect().contains(spinner)) << spinner.x() << "," << spinner.y();
    EXPECT_LT(spinner.right(), start->width() / 2);
    // The bottom bar's button shows the same.
    EXPECT_FALSE(view->bottomBar()->startButton()->spinner()->isHidden());

    service.releaseHeld();
    settle([&] { return m.session() != nullptr; });
    EXPECT_TRUE(start->spinner()->isHidden());
    EXPECT_FALSE(start->isEnabled()) << "a ride runs";
    m.endRide();
}

TEST_F(BrowserTest, PaneStatisticsAndFtpLineKeepTheirDigitsInEqualCells)
{
    AppModel& m = world();
    // The expected text further down is written for this FTP, so another value stops the test
    // here.
    ASSERT_EQ(m.ftp(), 250);
    WorkoutDetailPane pane(m, clock, false);
    const WorkoutPick pick = WorkoutPick::of(WorkoutCatalog::all().front(), m.ftp());
    pane.setPick(pick);

    auto* ftp = pane.findChild<TabularLabel*>(QStringLiteral("pickFtp"));
    ASSERT_NE(ftp, nullptr);
    EXPECT_EQ(ftp->text(), QString("FTP 250 W"));

    QStringList shown;
    // Joins each statistic as label=value with its unit, if it has one, so a wrong count prints
    // the whole row in the failure message.
    for (const PickStat* stat : statsOf(pane))
        shown << stat->stat().label + '=' + stat->stat().value + stat->stat().unit.value_or(QString());
    ASSERT_EQ(shown.size(), 4) << shown.join(' ').toStdString();
    EXPECT_TRUE(shown[0].startsWith("Duration=")) << shown[0].toStdString();
    // The spoken name is the label, the formatted value and the unit. The estimate is read without
    // a check, so the pick must carry one.
    EXPECT_EQ(statsOf(pane).at(3)->accessibleName(),
              "Intensity " + WorkoutBrowserText::intensity(pick.estimate->intensityFactor) + " IF");

    // Ones are as wide as noughts: a value keeps its width as it changes.
    const PickStat ones({"X", "11:11", std::nullopt});
    const PickStat noughts({"X", "00:00", std::nullopt});
    EXPECT_EQ(ones.idealWidth(), noughts.idealWidth());
}

TEST_F(BrowserTest, StatisticsShrinkToFitBeforeAnythingIsCutShort)
{
    AppModel& m = world();
    WorkoutDetailPane pane(m, clock, false);
    // Without its structure rows, whose fixed duration column sets a width of
    // its own.
    WorkoutPick pick = WorkoutPick::of(WorkoutCatalog::all().front(), m.ftp());
    pick.rows.clear();
    pane.setPick(pick);
    QScrollArea* scroll = pane.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const QList<PickStat*> stats = statsOf(pane);
    ASSERT_EQ(stats.size(), 4);
    // Four statistics have three gaps of 4 pixels, 12 in all. They are counted apart because a gap
    // does not shrink with the text.
    double ideal = 4 * 3; // the gaps between them
    for (const PickStat* stat : stats)
        ideal += stat->idealWidth();

    // Resizes, shows and then runs the events, so the layout has settled before a fit is read. The
    // height stays at 900 for both widths, which leaves only the width to change.
    const auto layOut = [&](int paneWidth) {
        pane.resize(paneWidth, 900);
        pane.show();
        QApplication::processEvents();
    };
    layOut(900);
    // With ample width each statistic stands at full scale and uncut, the state the narrow layout
    // is compared with.
    for (const PickStat* stat : stats)
        EXPECT_EQ(stat->fit(), (TextFit::Fit{1, false}));

    // Room for 90 % of the row: each statistic shrinks, none below 80 %, none
    // cut short, all inside the pane.
    const int chrome = pane.width() - scroll->viewport()->width();
    // Adding what the pane takes around the viewport makes the viewport itself the wanted width.
    // With ideal widths summing to 200, the row is 212 and the viewport 190; less the gaps that
    // leaves 178, a scale of about 0.89.
    layOut(chrome + int(0.9 * ideal));
    // Without this flag the test would also pass if nothing had shrunk at all.
    bool shrunk = false;
    for (const PickStat* stat : stats) {
        const TextFit::Fit fit = stat->fit();
        EXPECT_GE(fit.scale, WorkoutBrowserText::statMinimumScale) << stat->stat().label.toStdString();
        EXPECT_FALSE(fit.truncated) << stat->stat().label.toStdString();
        shrunk = shrunk || fit.scale < 1;
    }
    EXPECT_TRUE(shrunk);
    // The point lies one past the last statistic's final pixel, so it may equal the viewport's
    // width: in one 190 wide, a last pixel at 189 gives 190.
    const QPoint end = stats.back()->mapTo(scroll->viewport(), QPoint(stats.back()->width(), 0));
    EXPECT_LE(end.x(), scroll->viewport()->width());
}

TEST_F(BrowserTest, TitleAndPickNameAreHeadings)
{
    AppModel& m = world();
    auto view = open(m);
    EXPECT_EQ(roleOf(view->title()), QAccessible::Heading);
    EXPECT_EQ(view->title()->accessibleName(), QString("Workouts"));
    auto* name = view->pane()->findChild<QLabel*>(QStringLiteral("pickName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(roleOf(name), QAccessible::Heading);
    EXPECT_EQ(name->accessibleName(), view->pick()->name);
    // Plain text shows markup in a workout's name as it is written instead of applying it.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
}

TEST_F(BrowserTest, DeviceLinesAreSpokenAsTheDevicesChangeWithoutAPaint)
{
    AppModel& m = world();
    WorkoutDetailPane pane(m, clock, false); // never shown, never painted
    EXPECT_EQ(pane.deviceLines()->accessibleName(), QString("No trainer yet\nNo strap"));
    // No events are run between these calls and the check, so the lines must follow the device
    // changes at once.
    m.bluetooth().remember(QStringLiteral("AA:00:00:00:00:01"), DeviceKind::trainer, QStringLiteral("Kickr"));
    m.bluetooth().remember(QStringLiteral("AA:00:00:00:00:02"), DeviceKind::heartRate, QStringLiteral("<b>HRM</b>"));
    // The trainer comes first and the strap after the line break. The tags in the strap's name
    // stay literal.
    EXPECT_EQ(pane.deviceLines()->accessibleName(),
              QString("Kickr \u00B7 Connecting\u2026\n<b>HRM</b> \u00B7 Connecting\u2026"));
}

TEST_F(BrowserTest, PaneTextsStayWholeAndApartAtEveryWidthThePaneShowsAt)
{
    AppModel& m = world();
    // Opens at the smallest width of the wide layout, the narrowest at which the pane has to hold
    // its texts.
    auto view = open(m, int(WorkoutBrowser::wideWidth), 620);
    settle([&] { return view->state().details.contains("later"); });
    WorkoutDetailPane* pane = view->pane();
    QScrollArea* scroll = pane->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);

    // Today's planned ride as the browser shows it, then every built-in
    // workout with its structure rows.
    std::vector<std::optional<WorkoutPick>> picks{pane->pick()};
    for (const CatalogWorkout& workout : WorkoutCatalog::all())
        picks.push_back(WorkoutPick::of(workout, m.ftp()));

    for (int width = int(WorkoutBrowser::wideWidth); width <= int(WorkoutBrowser::maxWidth); width += 20) {
        view->resize(width, 620);
        QApplication::processEvents();
        ASSERT_TRUE(pane->isVisible()) << width;
        for (const std::optional<WorkoutPick>& pick : picks) {
            ASSERT_TRUE(pick);
            // The pick is set on the pane directly, past the browser's own choice, so each workout
            // is measured without a click or a search.
            pane->setPick(pick);
            QApplication::processEvents();
            SCOPED_TRACE(std::to_string(width) + " " + pick->name.toStdString());
            QWidget* viewport = scroll->viewport();
            EXPECT_LE(scroll->widget()->width(), viewport->width()) << "wider than the pane";

            // Every text of the body, where it stands in the pane.
            struct Text {
                QString what;
                QRect rect;
            };
            std::vector<Text> texts;
            for (QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
                // Asks whether the widget would show if the body did, which leaves out the parts
                // hidden for this pick.
                if (!w->isVisibleTo(scroll->widget()))
                    continue;
                QString what;
                bool whole = true;
                // A wrapping label is whole if the height it needs at its present width fits; a
                // single line is whole if its wanted width fits. One wanting 120 pixels in 100
                // counts as cut short.
                if (auto* l = qobject_cast<QLabel*>(w)) {
                    if (l->text().isEmpty())
                        continue;
                    what = l->text();
                    whole = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                          : l->sizeHint().width() <= l->width();
                } else if (auto* stat = qobject_cast<PickStat*>(w)) {
                    what = stat->stat().label;
                    whole = !stat->fit().truncated && stat->fit().scale >= WorkoutBrowserText::statMinimumScale;
                } else if (qobject_cast<TabularLabel*>(w) || qobject_cast<Caption*>(w)
                           || w->objectName() == QStringLiteral("pickAxis")
                           || w->objectName() == QStringLiteral("pickChart")
                           || dynamic_cast<BrowserLook::TagView*>(w)) {
                    what = w->objectName().isEmpty() ? w->accessibleName() : w->objectName();
                    // Widgets whose object name begins with "pick", the chart and its axis among
                    // them, are exempt from the width check. They are still checked for clipping
                    // and overlap.
                    whole = w->sizeHint().width() <= w->width() || w->objectName().startsWith("pick");
                } else {
                    // Other widgets, such as containers, are left out: they enclose the texts and
                    // would count as overlapping them.
                    continue;
                }
                const QRect rect(w->mapTo(viewport, QPoint(0, 0)), w->size());
                EXPECT_TRUE(whole) << what.toStdString() << " cut short";
                EXPECT_GE(rect.left(), 0) << what.toStdString();
                // QRect::right() is the last pixel inside, not one past it: in a viewport 300 wide
                // the limit is 299.
                EXPECT_LE(rect.right(), viewport->width() - 1) << what.toStdString() << " clipped";
                texts.push_back({what, rect});
            }
            // Compares each pair once; three texts give 0 with 1, 0 with 2 and 1 with 2.
            // Rectangles that merely touch share no pixel and pass.
            for (std::size_t i = 0; i < texts.size(); ++i) {
                for (std::size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(texts[i].rect.intersects(texts[j].rect))
                        << texts[i].what.toStdString() << " over " << texts[j].what.toStdString();
            }
        }
    }
}
