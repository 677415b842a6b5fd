// The ride window by keyboard alone: every Tab stop shows its ring, Escape on
// the end's confirmation is its Cancel, and the focus the confirmation had
// goes back to the end button that opened it.

#include "FocusRings.h"

#include "base/Text.h"
#include "platform/ReduceMotion.h"
#include "screens/ride/RideControls.h"
#include "screens/ride/RideDisplaySource.h"
#include "screens/ride/RideSamples.h"
#include "screens/ride/RideWindowView.h"
#include "shell/Fonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace veltrano;
using namespace veltrano::test;

namespace {

RideFrame planned(double width)
{
    return RideSamples::frame(RideSamples::ridden(RideSamples::plannedTimeline(), 700), width);
}

RideFrame freeRide(double width) { return RideSamples::frame(RideSamples::ridden(Timeline{}, 120), width); }

// The window as its own active top-level, the pointer outside it.
struct Window {
    explicit Window(RideFrame frame)
        : source(frame)
    {
        view = new RideWindowView(source, &host);
        host.resize(int(frame.width) + 40, 600);
        view->setGeometry(0, 0, int(frame.width), view->sizeHint().height());
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        QTest::mouseMove(&host, QPoint(host.width() - 5, host.height() - 5));
        QApplication::processEvents();
    }
    void press(Qt::Key key)
    {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : &host, key);
        QApplication::processEvents();
    }
    // Tab until `control` has the keyboard.
    bool tabTo(QWidget* control)
    {
        for (int i = 0; i < 40 && QApplication::focusWidget() != control; ++i)
            press(Qt::Key_Tab);
        return QApplication::focusWidget() == control;
    }
    FixedRideDisplaySource source;
    QWidget host;
    RideWindowView* view = nullptr;
};

class RideWindowFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fonts::load();
        ReduceMotion::shared().setOn(true);
    }
    void TearDown() override { ReduceMotion::shared().setOn(false); }
};

} // namespace

TEST_F(RideWindowFocus, EveryTabStopDrawsItsRing)
{
    struct Case {
        const char* name;
        RideFrame frame;
        QStringList stops;
    };
    const QStringList toolbar{"Keep Ride Window on Top", "View: Ride Window, 1 of 3", "View: Full-Width Strip, 2 of 3",
                              "View: Mini Strip, 3 of 3"};
    const Case cases[] = {
        {"planned, regular", planned(520),
         toolbar + QStringList{"Pause", "Skip interval", "Intensity down", "Intensity up", "ERG", "End ride"}},
        {"planned, large", planned(760),
         toolbar + QStringList{"Pause", "Skip interval", "Intensity down", "Intensity up", "ERG", "End ride"}},
        // ERG and Skip interval are disabled in a free ride and no stops.
        {"free ride", freeRide(520), toolbar + QStringList{"Pause", "Intensity down", "Intensity up", "End ride"}},
    };
    for (const Case& c : cases) {
        Window w(c.frame);
        QStringList names;
        tabStops(&w.host, [&](QWidget* stop) {
            names << nameOf(stop);
            EXPECT_GE(ringPixels(stop), 20) << c.name << ": no ring on " << nameOf(stop).toStdString();
        });
        // In the order the window reads, from wherever the walk began.
        const qsizetype first = names.indexOf(c.stops.front());
        ASSERT_GE(first, 0) << c.name;
        EXPECT_EQ(names.mid(first) + names.mid(0, first), c.stops) << c.name;
    }
}

TEST_F(RideWindowFocus, TheConfirmationGivesTheFocusBackToEndRide)
{
    enum class Key { escape, spaceOnCancel, returnOnCancel, escapeFromThePin, endOnConfirm };
    struct Case {
        const char* name;
        double width;
        Key key;
        bool confirming;
        // Where the keyboard is after the key.
        std::function<QWidget*(RideWindowView&)> lands;
    };
    const auto wideEnd = [](RideWindowView& v) -> QWidget* { return v.inlineControls()->wideEndButton(); };
    const auto roundEnd = [](RideWindowView& v) -> QWidget* { return v.overlayControls()->roundEndButton(); };
    const auto pin = [](RideWindowView& v) -> QWidget* { return v.pinButton(); };
    const auto confirm = [](RideWindowView& v) -> QWidget* { return v.inlineControls()->confirmEndButton(); };
    const Case cases[] = {
        {"Escape", 520, Key::escape, false, wideEnd},
        {"Space on Cancel", 520, Key::spaceOnCancel, false, wideEnd},
        {"Return on Cancel", 520, Key::returnOnCancel, false, wideEnd},
        {"Escape with the keyboard on the pin", 520, Key::escapeFromThePin, false, pin},
        {"Backtab from Cancel to End", 520, Key::endOnConfirm, true, confirm},
        // The capsule of the narrowest width, the pointer over the window.
        {"Escape in the compact capsule", 400, Key::escape, false, roundEnd},
        {"Space on the compact Cancel", 400, Key::spaceOnCancel, false, roundEnd},
        // The pointer gone, the capsule goes and the keyboard stays in the window, on no control.
        {"Escape in the compact capsule, the pointer gone", 401, Key::escape, false,
         [](RideWindowView& v) -> QWidget* { return &v; }},
    };
    for (const Case& c : cases) {
        Window w(planned(c.width));
        RideControls* controls = c.width < 520 ? w.view->overlayControls() : w.view->inlineControls();
        QAbstractButton* end = c.width < 520 ? static_cast<QAbstractButton*>(controls->roundEndButton())
                                             : controls->wideEndButton();
        if (c.width < 520) {
            // The pointer brings the capsule, the keyboard goes into it, and the pointer leaves.
            QTest::mouseMove(&w.host, QPoint(100, 60));
            QApplication::processEvents();
            ASSERT_TRUE(w.view->overlay()->isVisible()) << c.name;
        }
        ASSERT_TRUE(w.tabTo(end)) << c.name;
        w.press(Qt::Key_Space);
        ASSERT_TRUE(w.view->confirmingEnd()) << c.name;
        ASSERT_EQ(QApplication::focusWidget(), controls->cancelEndButton()) << c.name;
        if (c.width == 401) {
            QTest::mouseMove(&w.host, QPoint(w.host.width() - 5, w.host.height() - 5));
            QApplication::processEvents();
        }

        switch (c.key) {
        case Key::escape: w.press(Qt::Key_Escape); break;
        case Key::spaceOnCancel: w.press(Qt::Key_Space); break;
        case Key::returnOnCancel: w.press(Qt::Key_Return); break;
        case Key::escapeFromThePin:
            ASSERT_TRUE(w.tabTo(w.view->pinButton())) << c.name;
            w.press(Qt::Key_Escape);
            break;
        case Key::endOnConfirm: w.press(Qt::Key_Backtab); break;
        }
        EXPECT_EQ(w.view->confirmingEnd(), c.confirming) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), c.lands(*w.view))
            << c.name << ": the keyboard is on "
            << (QApplication::focusWidget() ? nameOf(QApplication::focusWidget()).toStdString() : "nothing");
        // The next Space does what the focused control says, never keeps the window on top by surprise.
        w.press(Qt::Key_Space);
        const auto& calls = w.source.calls();
        const bool toggledOnTop =
            std::any_of(calls.begin(), calls.end(), [](const FixedRideDisplaySource::Call& call) {
                return call.action == FixedRideDisplaySource::Action::toggleWindowOnTop;
            });
        EXPECT_EQ(toggledOnTop, c.key == Key::escapeFromThePin) << c.name;
    }
}
