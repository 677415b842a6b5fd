#pragma once

// The workout browser on the real app model: the stand-in service on loopback,
// the simulated Bluetooth central and the manual clock of the model tests. The
// plan holds yesterday's ride, today's ride, a completed one and three later
// rides, two of them with ids that must not reach the path as they are.

#include "../model/ModelFixture.h"

#include "screens/workouts/BrowserControls.h"
#include "screens/workouts/PickRowDelegate.h"
#include "screens/workouts/WorkoutDetailPane.h"
#include "screens/workouts/WorkoutListModel.h"
#include "screens/workouts/WorkoutsView.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

namespace veltrano::test {

class BrowserTest : public ModelTest {
protected:
    static inline const QString kOdd = QStringLiteral("a/b?c#d");
    static inline const QString kDots = QStringLiteral("..");

    QString day(int offset) const
    {
        return QDate::fromString(today(), Qt::ISODate).addDays(offset).toString(Qt::ISODate);
    }

    // Signed in, today's ride chosen by the plan load, and the browser's screen.
    AppModel& world()
    {
        planWith({session("old", day(-1)), session("t1", today()), session("done", today(), "completed"),
                  session(kOdd, day(1)), session("later", day(2)), session(kDots, day(3))});
        service.answer("GET", "workouts/" + kOdd, StandInAnswer::json(500, {{"message", "Server trouble"}}));
        AppModel& m = signedIn();
        m.setScreen(Screen::chooseRide());
        service.clearRequests();
        return m;
    }

    std::unique_ptr<WorkoutsView> open(AppModel& m, int width = 760, int height = 620)
    {
        auto view = std::make_unique<WorkoutsView>(m, clock);
        view->resize(width, height);
        view->show();
        QApplication::setActiveWindow(view.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }

    // The list's rows as "id" (workouts), "free" and "note: <text>".
    static QStringList rows(const WorkoutsView& view)
    {
        QStringList out;
        for (const BrowserRow& row : view.rows()->rows()) {
            if (row.type == BrowserRow::Type::workout)
                out << row.id + (row.selected ? QStringLiteral(" *") : QString());
            else if (row.type == BrowserRow::Type::freeRide)
                out << QStringLiteral("free");
            else
                out << QStringLiteral("note: ") + row.detail;
        }
        return out;
    }

    static void clickRow(WorkoutsView& view, int row, std::optional<QPoint> at = std::nullopt)
    {
        const QRect rect = view.list()->visualRect(view.rows()->index(row));
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, at.value_or(rect.center()));
    }

    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        ASSERT_TRUE(target);
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
};

} // namespace veltrano::test
