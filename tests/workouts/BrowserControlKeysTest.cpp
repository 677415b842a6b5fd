// Return and Space on every Tab stop of the browser, wide and narrow, and of
// its preview sheet: each press does what that control does and nothing else;
// the screen's Return and Space act from the list, the search field or the
// sheet itself.

#include "BrowserFixture.h"

#include "screens/workouts/StartRideButton.h"
#include "shell/CapsuleButton.h"

#include <QMenu>
#include <QTimer>

using namespace veltrano;
using namespace veltrano::test;
using WorkoutBrowser::Tab;

namespace {

// preview uses the narrow width with the sheet already opened over the browser.
enum class Layout { wide, narrow, preview };

struct Case {
    const char* name;
    Layout layout;
    // Brings the browser to the state where the control shows (Retry's: the
    // plan fails to load).
    std::function<void(WorkoutsView&)> setup;
    // The control; none for the sheet itself.
    std::function<QWidget*(WorkoutsView&)> control;
    // The effects expected from each key, in the order in which the test body notes them. An empty
    // list means that the key must do nothing.
    QStringList onReturn;
    QStringList onSpace;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Case. It makes a failure show the case's name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Also the start for the "This week" tab case: pressing a tab that is already chosen would change
// nothing the test could see.
void readyTab(WorkoutsView& v) { v.chooseTab(Tab::ready); }
void none(WorkoutsView&) {}

// A started ride shows twice, as the start itself and as the change of screen.
const QStringList kStarts{"ride", "screen riding"};

std::vector<Case> cases()
{
    // Clear filters needs a filter to clear. Only the kind is set, so "kind" is the only change
    // expected from pressing it.
    const auto filtered = [](WorkoutsView& v) {
        v.chooseTab(Tab::ready);
        v.chooseKind(WorkoutKind::endurance);
    };
    const auto searched = [](WorkoutsView& v) { v.editQuery(QStringLiteral("Session")); };
    std::vector<Case> out;
    // Twelve stops in two layouts and three cases for the sheet make 27 cases, each run with both
    // keys.
    for (const Layout layout : {Layout::wide, Layout::narrow}) {
        const bool wide = layout == Layout::wide;
        const std::vector<Case> stops{
            {"Back", layout, none, [](WorkoutsView& v) { return v.backButton(); }, {"screen today"}, {"screen today"}},
            {"Ready-made tab", layout, none, [](WorkoutsView& v) { return v.tabs()->button(Tab::ready); },
             {"tab ready"}, {"tab ready"}},
            {"This week tab", layout, readyTab, [](WorkoutsView& v) { return v.tabs()->button(Tab::week); },
             {"tab week"}, {"tab week"}},
            {"search field", layout, none, [](WorkoutsView& v) { return v.searchField()->edit(); }, kStarts,
             {"query \" \""}},
            {"search clear", layout, searched, [](WorkoutsView& v) { return v.searchField()->clearButton(); },
             {"query \"\""}, {"query \"\""}},
            {"length menu", layout, readyTab, [](WorkoutsView& v) { return v.lengthMenu(); }, {"menu"}, {"menu"}},
            {"Threshold chip", layout, readyTab,
             [](WorkoutsView& v) { return v.chips()->chip(WorkoutKind::threshold); }, {"kind"}, {"kind"}},
            {"list", layout, none, [](WorkoutsView& v) { return v.list(); }, kStarts,
             wide ? QStringList{} : QStringList{"preview open"}},
            {"Free ride", layout, none, [](WorkoutsView& v) { return v.list()->freeRideButton(); },
             {"screen today", "free ride"}, {"screen today", "free ride"}},
            {"Clear filters", layout, filtered, [](WorkoutsView& v) { return v.list()->clearFiltersButton(); },
             {"kind"}, {"kind"}},
            {"Retry", layout, none, [](WorkoutsView& v) { return v.errorRow()->retryButton(); }, {"plan"}, {"plan"}},
            {"Start ride", layout, none,
             [wide](WorkoutsView& v) -> QWidget* {
                 // The wide layout has its Start button in the side pane, the narrow one in the
                 // bottom bar.
                 return wide ? v.pane()->startButton() : v.bottomBar()->startButton();
             },
             kStarts, kStarts},
        };
        out.insert(out.end(), stops.begin(), stops.end());
    }
    // Starting from the sheet must also close it, so that effect is expected along with the ride.
    const QStringList startsFromSheet{"preview closed", "ride", "screen riding"};
    const std::vector<Case> sheet{
        {"the sheet", Layout::preview, none, [](WorkoutsView&) -> QWidget* { return nullptr; }, startsFromSheet,
         {"preview closed"}},
        {"Done", Layout::preview, none, [](WorkoutsView& v) -> QWidget* { return v.previewPane()->doneButton(); },
         {"preview closed"}, {"preview closed"}},
        {"sheet's Start ride", Layout::preview, none,
         [](WorkoutsView& v) -> QWidget* { return v.previewPane()->startButton(); }, startsFromSheet,
         startsFromSheet},
    };
    out.insert(out.end(), sheet.begin(), sheet.end());
    return out;
}

} // namespace

namespace veltrano::test {

class BrowserControlKeys : public BrowserTest, public ::testing::WithParamInterface<std::tuple<Case, Qt::Key>> {
protected:
    // A snapshot of what a press can change. Two of them are compared, so an effect that has come
    // and gone by the second one has to be caught in another way, as the ride start and the menu
    // are.
    struct Seen {
        Screen::Kind screen;
        Tab tab;
        QString query;
        std::optional<WorkoutKind> kind;
        bool free;
        bool previewing;
        std::size_t plans;
    };
    Seen see(AppModel& m, const WorkoutsView& v) const
    {
        // Reloading the plan may leave the state as it was, so the number of plan requests sent is
        // what reveals Retry.
        return {m.screen().kind(), v.state().tab, v.state().query, v.state().kind, m.isFreeRide(),
                v.preview() != nullptr, sent("GET", "plan-calendar").size()};
    }
};

TEST_P(BrowserControlKeys, PressesTheFocusedControlOnly)
{
    const auto& [c, key] = GetParam();
    AppModel& m = world();
    auto view = open(m, c.layout == Layout::wide ? 760 : 500);
    c.setup(*view);
    // The setup function gets only the view, while this needs the service and the model. The case
    // is recognised by its name, so renaming it in the table means renaming it here.
    if (std::string_view(c.name) == "Retry") {
        service.answer("GET", "plan-calendar", StandInAnswer::json(500, {{"message", "Server trouble"}}));
        m.loadPlan();
        settle([&] { return m.errorText().has_value() && !m.busy(); });
    }
    // The sheet is opened as a rider would, with Space on the list. It must be the active window
    // before Tab is pressed, since key presses go to the focused widget.
    if (c.layout == Layout::preview) {
        view->list()->setFocus();
        press(Qt::Key_Space);
        ASSERT_NE(view->preview(), nullptr);
        settle([&] { return QApplication::activeWindow() == view->preview(); });
        EXPECT_EQ(QApplication::focusWidget(), view->preview()) << "the sheet opens with no control ringed";
    }
    // Tab brings the keyboard to the control, as the rider does.
    if (QWidget* control = c.control(*view)) {
        // The limit of 40 presses ends the search when the control cannot be reached by Tab; the
        // assertion after it then fails.
        for (int i = 0; i < 40 && QApplication::focusWidget() != control; ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control) << "not a Tab stop";
    }

    // Taken after all preparation, so that the requests and changes made by the setup do not count
    // as effects of the key.
    const Seen before = see(m, *view);
    // starting() is false again by the time the result is read, so only its signal shows that a
    // start took place.
    QSignalSpy starting(&m, &AppModel::startingChanged);
    QPointer<WorkoutsView> alive(view.get());
    // A menu that opens runs its own loop: note it and close it.
    bool menu = false;
    // press() does not return while a menu's own loop runs, but timers still fire in that loop.
    // The timer must therefore be running before the key is pressed.
    QTimer popups;
    QObject::connect(&popups, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menu = true;
            popup->close();
        }
    });
    popups.start(10);
    press(key);
    settle([&] { return !m.starting(); });
    // The condition is never true, so this waits the full 30 ms and gives unwanted late effects
    // time to appear. The popup timer keeps running meanwhile.
    processEventsUntil([] { return false; }, 30);
    popups.stop();

    const Seen after = see(m, *view);
    // The order of these checks is fixed and does not reflect when things happened. The expected
    // lists in the table have to follow it.
    QStringList happened;
    if (after.previewing != before.previewing)
        happened << (after.previewing ? "preview open" : "preview closed");
    if (!starting.isEmpty())
        happened << "ride";
    if (after.screen != before.screen)
        happened << "screen " + rawValue(after.screen);
    if (after.tab != before.tab)
        happened << (after.tab == Tab::week ? "tab week" : "tab ready");
    if (after.query != before.query)
        happened << "query \"" + after.query + "\"";
    if (after.kind != before.kind)
        happened << "kind";
    // Only turning free ride on is noted; turning it off is not.
    if (after.free && !before.free)
        happened << "free ride";
    if (after.plans != before.plans)
        happened << "plan";
    if (menu)
        happened << "menu";
    // Comparing the whole list is what proves that the key did nothing else.
    EXPECT_EQ(happened, key == Qt::Key_Space ? c.onSpace : c.onReturn);
    // A case that started a ride ends it here, so the session does not run on into the teardown.
    if (m.session())
        m.endRide();
}

INSTANTIATE_TEST_SUITE_P(
    EveryStop, BrowserControlKeys,
    ::testing::Combine(::testing::ValuesIn(cases()), ::testing::Values(Qt::Key_Return, Qt::Key_Space)),
    [](const ::testing::TestParamInfo<std::tuple<Case, Qt::Key>>& info) {
        // Test names may hold only letters, digits and underscores, so the rest is replaced:
        // "Ready-made tab" becomes Wide_Ready_made_tab_Return. Names must also stay unique, which
        // the layout prefix and key suffix ensure for stops that share a name.
        const Case& c = std::get<0>(info.param);
        std::string name = c.layout == Layout::wide ? "Wide_" : c.layout == Layout::narrow ? "Narrow_" : "Sheet_";
        for (const char* p = c.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name + (std::get<1>(info.param) == Qt::Key_Return ? "_Return" : "_Space");
    });

} // namespace veltrano::test
