/*
 * Drives the workout browser without a user interface. Calls such as appear, select, move and back
 * take a State and Inputs and return a Step: a new State and a list of effects. The model changes
 * only when World::apply carries those effects out, so a test that goes on from there passes
 * step.state along and builds new Inputs with in(). The usual order is initial, then appear, as in
 * World::open. The remaining tests cover the key table, the display texts, the statistics of a
 * pick and the rule for upcoming days.
 */
#include "WorkoutFixtures.h"

#include "screens/WorkoutBrowser.h"
#include "screens/WorkoutBrowserTexts.h"

#include <gtest/gtest.h>

using namespace veltrano;
using namespace veltrano::WorkoutBrowser;
using Kind = Effect::Kind;

namespace {

// Days are compared as text, which follows the calendar because year, month and day come in that
// order with fixed widths.
const QString kToday = QStringLiteral("2025-03-07");

// Makes a workout of a single step, so its whole length is the seconds passed in. Without a name
// it is called after its id, for example "Workout e45", which keeps it out of the name searches
// below.
CatalogWorkout builtIn(const char* id, qint64 seconds, WorkoutKind kind = WorkoutKind::endurance,
                       const char* name = nullptr)
{
    CatalogWorkout w;
    w.id = QString::fromLatin1(id);
    w.name = name ? QString::fromLatin1(name) : QStringLiteral("Workout ") + w.id;
    w.kind = kind;
    w.summary = QStringLiteral("Steady");
    CatalogStep step;
    step.seconds = seconds;
    step.intensity = 0.6;
    step.label = QStringLiteral("Ride");
    w.steps = {step};
    return w;
}

// Makes a bike session at six in the morning of the given day. Tests vary one property at a time,
// so a session missing from a list can only be missing because of its day, status or sport.
PlannedSession ride(const char* id, const QString& day, const char* status = "planned", const char* name = nullptr)
{
    PlannedSession s;
    s.id = QString::fromLatin1(id);
    s.name = name ? QString::fromLatin1(name) : QStringLiteral("Ride ") + s.id;
    s.sport = QStringLiteral("bike");
    s.scheduledDate = day + QStringLiteral("T06:00:00");
    s.status = QString::fromLatin1(status);
    s.durationMinutes = 45;
    return s;
}

// The document has one step, which is why the pick test expects exactly one segment. Its id is
// free to differ from the session's, so a test can tell which of two documents was used.
LoadedWorkout document(const QString& id)
{
    return LoadedWorkout{fixtures::workoutOf({fixtures::powerStep("work", 600, 150, 160)}, id), false};
}

// A plan of yesterday's ride, a completed and a skipped one, today's ride, two
// later rides and a run; a catalogue of four workouts; German kind labels.
struct World {
    // None of these is a sprint, and the move test relies on that to get an empty list. Only t1
    // has a name of its own, so a search for "over-unders" finds it alone.
    std::vector<CatalogWorkout> catalog{
        builtIn("e45", 2670), builtIn("e46", 2731), builtIn("t1", 3600, WorkoutKind::threshold, "Over-unders"),
        builtIn("t2", 1800, WorkoutKind::threshold)};
    Snapshot model;

    World()
    {
        PlanCalendar plan;
        // Starts as a planned ride of today, so the sport is the one thing that can keep it off
        // the list.
        PlannedSession run = ride("run", kToday);
        run.sport = QStringLiteral("run");
        plan.workouts = {ride("old", "2025-03-06"), ride("done", kToday, "completed"),
                         ride("skip", kToday, "skipped"), ride("today", kToday, "planned", "Tempo today"),
                         run, ride("sat", "2025-03-08", "planned", "Long endurance"),
                         ride("sun", "2025-03-09", "planned", "Sunday tempo")};
        model.plan = plan;
        model.today = kToday;
        model.ftp = 250;
    }

    // Call this again after each change to model or choice rather than keeping the result. The
    // Inputs point at this World's catalog, so they must not outlive it.
    Inputs in() const
    {
        // Translates one label and passes the others through, enough to show that a search looks
        // at the shown label and not at the English one.
        return Inputs{model, &catalog, [](const QString& t) {
                          return t == QLatin1String("Threshold") ? QStringLiteral("Schwelle") : t;
                      }};
    }
    // An unknown id gives a default session instead of a failure, so a mistyped id shows up only
    // in a later comparison. The plan must be set, as the constructor does.
    PlannedSession session(const QString& id) const
    {
        for (const PlannedSession& s : model.plan->workouts)
            if (s.id == id)
                return s;
        return {};
    }
    // Applies the model effects as the app model would.
    void apply(const std::vector<Effect>& effects)
    {
        // Effects run in list order. Kinds without a branch here, such as restartFetch, close and
        // startRide, leave the model as it is.
        for (const Effect& e : effects) {
            // Replaces the whole choice, so a selected session, its document and the free ride all
            // go at once.
            if (e.kind == Kind::chooseBuiltIn)
                model.choice = Choice{std::nullopt, std::nullopt, std::nullopt, e.workout, false};
            else if (e.kind == Kind::selectSession) {
                // The workout and workoutFor fields stay as they were, so a document of the
                // previous session can remain beside the new one. That is why workoutFor has to be
                // compared before the document is used.
                model.choice.selected = e.session;
                model.choice.catalog.reset();
                model.choice.free = false;
            } else if (e.kind == Kind::restore)
                model.choice = *e.choice;
        }
    }
    // Opens the browser and carries out what appear asked for, so the returned State and
    // model.choice agree. Set model.choice before calling it, because it becomes the entry that
    // back restores.
    State open()
    {
        Step step = appear(initial(in()), in());
        apply(step.effects);
        return step.state;
    }
};

// Drops the payloads and keeps the order, so a test can compare the sequence first and then look
// into single effects.
std::vector<Kind> kinds(const std::vector<Effect>& effects)
{
    std::vector<Kind> out;
    for (const Effect& e : effects)
        out.push_back(e.kind);
    return out;
}

} // namespace

TEST(WorkoutBrowser, ListsUpcomingRidesAndFilteredWorkouts)
{
    World w;
    State s = initial(w.in());
    // Neither yesterday's, the completed, the skipped ride nor the run.
    s.tab = Tab::week;
    EXPECT_EQ(rowIDs(s, w.in()), QStringList({"today", "sat", "sun"}));

    struct Case {
        const char* name;
        QString query;
        std::optional<WorkoutKind> kind;
        std::optional<qint64> maxMinutes;
        QStringList ready;
        QStringList week;
        bool filtered;
    };
    // Kind and length narrow the ready list only: the week keeps its three rides while filtered is
    // already true. A query of blanks does not count as a filter. With threshold and 20 minutes
    // nothing is left, since t2 takes 30.
    const Case cases[] = {
        {"nothing", "", {}, {}, {"e45", "e46", "t1", "t2"}, {"today", "sat", "sun"}, false},
        {"blanks only", " \t ", {}, {}, {"e45", "e46", "t1", "t2"}, {"today", "sat", "sun"}, false},
        // 2,670 s round to 45 minutes, 2,731 s to 46.
        {"45 minutes", "", {}, 45, {"e45", "t2"}, {"today", "sat", "sun"}, true},
        {"kind", "", WorkoutKind::threshold, {}, {"t1", "t2"}, {"today", "sat", "sun"}, true},
        // The kind's label in the shown language; planned rides search names only.
        {"shown kind label", "schwelle", {}, {}, {"t1", "t2"}, {}, true},
        {"english label not shown", "threshold", {}, {}, {}, {}, true},
        {"name, trimmed", "  over-UNDERS\t", {}, {}, {"t1"}, {}, true},
        {"ride names", "tempo", {}, {}, {}, {"today", "sun"}, true},
        {"nothing left", "", WorkoutKind::threshold, 20, {}, {"today", "sat", "sun"}, true},
    };
    for (const Case& c : cases) {
        // One State serves all cases, so each of the three filters is written every time; skipping
        // one would carry it into the next case.
        s.query = c.query;
        s.kind = c.kind;
        s.maxMinutes = c.maxMinutes;
        s.tab = Tab::ready;
        EXPECT_EQ(rowIDs(s, w.in()), c.ready) << c.name;
        s.tab = Tab::week;
        EXPECT_EQ(rowIDs(s, w.in()), c.week) << c.name;
        EXPECT_EQ(filtered(s), c.filtered) << c.name;
    }
}

TEST(WorkoutBrowser, OpensOnTheTabOfTheChoiceAndPicksARow)
{
    struct Case {
        const char* name;
        Choice choice;
        Tab tab;
        std::vector<Kind> effects;
        std::optional<QString> rememberedWeek;
        std::optional<QString> rememberedReady;
    };
    World w;
    // The values of Choice are, in order, selected, workout, workoutFor, catalog and free. Where
    // the choice has no row in either list, the browser opens on the ready tab and picks the first
    // workout, e45, before it restarts the fetch.
    const Case cases[] = {
        {"free ride", Choice{{}, {}, {}, {}, true}, Tab::ready, {Kind::chooseBuiltIn, Kind::restartFetch}, {}, "e45"},
        {"nothing", Choice{}, Tab::ready, {Kind::chooseBuiltIn, Kind::restartFetch}, {}, "e45"},
        {"built-in", Choice{{}, {}, {}, w.catalog[2], false}, Tab::ready, {Kind::restartFetch}, {}, "t1"},
        {"upcoming ride", Choice{w.session("sat"), {}, {}, {}, false}, Tab::week, {Kind::restartFetch}, "sat", {}},
        {"ride not upcoming", Choice{w.session("old"), {}, {}, {}, false}, Tab::ready,
         {Kind::chooseBuiltIn, Kind::restartFetch}, {}, "e45"},
    };
    for (const Case& c : cases) {
        // Each case gets its own World; the outer w only supplies the sessions and workouts for
        // the table.
        World world;
        world.model.choice = c.choice;
        const Step step = appear(initial(world.in()), world.in());
        EXPECT_EQ(step.state.tab, c.tab) << c.name;
        EXPECT_EQ(kinds(step.effects), c.effects) << c.name;
        // The entry is the choice as it was before the automatic pick, which also leaves touched
        // false. Together they let back undo that pick.
        EXPECT_EQ(step.state.entry, c.choice) << c.name;
        EXPECT_FALSE(step.state.touched) << c.name;
        EXPECT_EQ(step.state.rememberedOn(Tab::week), c.rememberedWeek) << c.name;
        EXPECT_EQ(step.state.rememberedOn(Tab::ready), c.rememberedReady) << c.name;
    }
}

TEST(WorkoutBrowser, BackRestoresTheEntryUnlessTheRiderPicked)
{
    World w;
    w.model.choice.free = true;
    // Opening replaces the free ride with e45 in the model, so there is something for back to
    // undo.
    State s = w.open();
    ASSERT_EQ(w.model.choice.catalog->id, QString("e45"));

    // Untouched: the free ride comes back, then Today.
    Step step = back(s, w.in());
    ASSERT_EQ(kinds(step.effects), (std::vector{Kind::restore, Kind::close}));
    EXPECT_EQ(step.effects[0].choice, (Choice{{}, {}, {}, {}, true}));

    // A row the rider chose stays.
    step = select(s, w.in(), "t1", true);
    w.apply(step.effects);
    EXPECT_TRUE(step.state.touched);
    EXPECT_EQ(kinds(back(step.state, w.in()).effects), std::vector{Kind::close});
}

TEST(WorkoutBrowser, BackKeepsADocumentThatArrivedAfterTheBrowserOpened)
{
    World w;
    // Today's ride is selected; its document is still on its way.
    w.model.choice.selected = w.session("today");
    // The entry is captured here, before the document arrives, and the next check makes sure of
    // it. If the entry already had the document, restoring it would prove nothing.
    State s = w.open();
    ASSERT_EQ(s.entry->workout, std::nullopt);
    w.model.choice.workout = document("today");
    w.model.choice.workoutFor = QStringLiteral("today");

    // Putting back the bare entry would lose the document. The restored choice takes it from the
    // current model, because workoutFor names the entry's session.
    Step step = back(s, w.in());
    ASSERT_EQ(kinds(step.effects), (std::vector{Kind::restore, Kind::close}));
    EXPECT_EQ(step.effects[0].choice->selected, w.session("today"));
    EXPECT_EQ(step.effects[0].choice->workout, document("today"));
    EXPECT_EQ(step.effects[0].choice->workoutFor, QString("today"));

    // A document of another session is not the entry's.
    Choice other = w.model.choice;
    other.workoutFor = QStringLiteral("sat");
    EXPECT_EQ(restored(*s.entry, other).workout, std::nullopt);
    // The entry's own document is put back as it was.
    Choice entry{w.session("today"), document("old"), QStringLiteral("old"), {}, false};
    // The current model holds a document for "today", the very session of this entry, yet it does
    // not replace the one the entry already has.
    EXPECT_EQ(restored(entry, w.model.choice), entry);
}

TEST(WorkoutBrowser, MoveClampsAndCountsAsTheRidersChoice)
{
    struct Case {
        const char* name;
        std::optional<QString> selected;
        int rows;
        QString target;
    };
    // Without a visible selection, down starts at the first row and up at the last. At either end
    // the move stays put. A selection hidden by a filter counts as none: t1 is filtered out, so
    // down goes to e45 and not to t2, the row after it in the catalogue.
    const Case cases[] = {
        {"down with nothing", {}, 1, "e45"}, {"up with nothing", {}, -1, "t2"}, {"down", "e45", 1, "e46"},
        {"up on the first", "e45", -1, "e45"}, {"down on the last", "t2", 1, "t2"}, {"hidden choice", "t1", 1, "e45"},
    };
    for (const Case& c : cases) {
        World w;
        // A case without a selection matches nothing here and leaves the choice empty.
        for (const CatalogWorkout& x : w.catalog)
            if (c.selected && x.id == *c.selected)
                w.model.choice.catalog = x;
        State s = initial(w.in());
        if (QString(c.name) == "hidden choice")
            s.maxMinutes = 45; // t1 (60 min) is hidden
        const Step step = move(s, w.in(), c.rows);
        // Even a move that stays on the same row gives one effect and counts as the rider's
        // choice.
        ASSERT_EQ(step.effects.size(), 1u) << c.name;
        EXPECT_EQ(step.effects[0].workout->id, c.target) << c.name;
        EXPECT_TRUE(step.state.touched) << c.name;
    }

    World empty;
    State s = initial(empty.in());
    // With no rows to move through, the result has no effects at all, so nothing may read
    // effects[0] here.
    s.kind = WorkoutKind::sprint;
    EXPECT_TRUE(move(s, empty.in(), 1).effects.empty());
}

TEST(WorkoutBrowser, ASearchThatHidesThePlannedChoiceMovesItToTheFirstRideLeft)
{
    World w;
    w.model.choice.selected = w.session("sat");
    State s = w.open();
    // rowsChanged compares two observations, so the first has to be taken before the query
    // changes.
    const Observed before = observe(s, w.in());
    s.query = QStringLiteral("tempo");
    const Observed now = observe(s, w.in());
    ASSERT_EQ(now.rowIDs, QStringList({"today", "sun"}));

    // "sat" is called "Long endurance" and drops out of the search for "tempo". The choice moves
    // to "today", the first of the two rides left, and counts as touched because the rider's
    // search caused it.
    Step step = rowsChanged(s, w.in(), before, now);
    ASSERT_EQ(kinds(step.effects), std::vector{Kind::selectSession});
    EXPECT_EQ(step.effects[0].session->id, QString("today"));
    EXPECT_TRUE(step.state.touched);
    w.apply(step.effects);
    // Back then keeps it.
    EXPECT_EQ(kinds(back(step.state, w.in()).effects), std::vector{Kind::close});
    // The searched rides changed too: the choice is listed, so nothing more.
    EXPECT_TRUE(pickFirstIfNone(step.state, w.in()).effects.empty());
    // The rows went from three to two of the same rides, and a narrower list is no reason to fetch
    // again.
    EXPECT_FALSE(fetchesAgain(before, now));

    // A search that leaves nothing does not move the choice; nor does one that
    // keeps it.
    s.query = QStringLiteral("nothing like it");
    EXPECT_TRUE(rowsChanged(s, w.in(), before, observe(s, w.in())).effects.empty());
    // Only "Sunday tempo" matches, and it is made the choice before observing, so the selected
    // ride stays listed.
    s.query = QStringLiteral("sunday");
    w.model.choice.selected = w.session("sun");
    EXPECT_TRUE(rowsChanged(s, w.in(), before, observe(s, w.in())).effects.empty());
}

TEST(WorkoutBrowser, SwitchingTabsEmptiesTheSearchAndRestoresTheRememberedRow)
{
    World w;
    w.model.choice.selected = w.session("sat");
    State s = w.open();
    // To the built-in workouts: the first one is picked, not by the rider.
    Observed before = observe(s, w.in());
    // The tab and the query are written straight into the State, and tabChanged is called
    // afterwards to bring the rest in line.
    s.tab = Tab::ready;
    s.query = QStringLiteral("tempo"); // typed on the other tab
    Observed now = observe(s, w.in());
    EXPECT_TRUE(rowsChanged(s, w.in(), before, now).effects.empty()); // the tab changed, not a search
    // The query must be emptied before a row is picked: "tempo" matches no built-in workout, so
    // there would be nothing to choose.
    Step step = tabChanged(s, w.in());
    EXPECT_EQ(step.state.query, QString());
    ASSERT_EQ(kinds(step.effects), std::vector{Kind::chooseBuiltIn});
    EXPECT_FALSE(step.state.touched);
    w.apply(step.effects);

    // Back to the week: "sat" is remembered and listed.
    s = step.state;
    s.tab = Tab::week;
    // Restoring "sat" shows that memory goes before position, since "today" is the first ride of
    // the week.
    step = tabChanged(s, w.in());
    ASSERT_EQ(kinds(step.effects), std::vector{Kind::selectSession});
    EXPECT_EQ(step.effects[0].session->id, QString("sat"));
}

TEST(WorkoutBrowser, PickFollowsTheChoiceAndItsDocument)
{
    World w;
    w.model.choice.selected = w.session("sat");
    State s = w.open();
    // A pick exists as soon as the chosen row is listed. The name comes from the session itself,
    // while the segments need a document.
    auto p = pick(s, w.in());
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->segments.empty()); // no document yet
    EXPECT_EQ(p->name, QString("Long endurance"));

    // The model's document counts only for the session it was fetched for.
    w.model.choice.workout = document("sat");
    // The document is really that of "sat", but only workoutFor decides, and it names another
    // session here.
    w.model.choice.workoutFor = QStringLiteral("today");
    EXPECT_TRUE(pick(s, w.in())->segments.empty());
    w.model.choice.workoutFor = QStringLiteral("sat");
    EXPECT_EQ(pick(s, w.in())->segments.size(), 1u);
    // A fetched document comes first.
    s.details.insert(QStringLiteral("sat"), document("sat-fetched"));
    // At this point the model also has a matching document with the id "sat", so the id
    // "sat-fetched" tells which of the two won.
    EXPECT_EQ(loaded(s, w.model, w.session("sat"))->detail.id, QString("sat-fetched"));

    // Hidden by the search: nothing picked, and Return in the field does nothing.
    s.query = QStringLiteral("tempo");
    EXPECT_EQ(pick(s, w.in()), std::nullopt);
    EXPECT_TRUE(submitSearch(s, w.in()).effects.empty());
    s.query.clear();
    EXPECT_EQ(kinds(submitSearch(s, w.in()).effects), std::vector{Kind::startRide});
}

TEST(WorkoutBrowser, ClearFiltersAndEscapeInTheSearch)
{
    State s;
    s.query = QStringLiteral("vo2");
    s.kind = WorkoutKind::vo2max;
    s.maxMinutes = 30;
    s.focus = Focus::search;
    // Clearing drops query, kind and length together but leaves the focus, so the rider can go on
    // typing. Escape in the search drops the query alone and hands the focus to the list. Both
    // return a new State, so s still has all its filters for the second call.
    const State cleared = clearFilters(s);
    EXPECT_FALSE(filtered(cleared));
    EXPECT_EQ(cleared.focus, Focus::search);
    const State escaped = cancelSearch(s);
    EXPECT_EQ(escaped.query, QString());
    EXPECT_EQ(escaped.focus, Focus::list);
    EXPECT_EQ(escaped.kind, WorkoutKind::vo2max);
}

TEST(WorkoutBrowser, KeyTable)
{
    struct Case {
        Key key;
        std::optional<Focus> focus;
        bool previewing;
        bool wide;
        bool hasPick;
        KeyAction action;
    };
    const auto list = std::optional(Focus::list);
    const auto search = std::optional(Focus::search);
    // Escape works from the inside out: it closes a preview first, then leaves the search, and
    // otherwise goes back. Space opens a preview only when the layout is narrow, there is a pick
    // and the focus is outside the search, where it has to type a blank. While a preview is open
    // the arrow keys pass through, but Enter still starts the ride.
    const Case cases[] = {
        {Key::up, list, false, true, true, KeyAction::moveUp},
        {Key::down, search, false, false, false, KeyAction::moveDown},
        {Key::find, list, false, false, true, KeyAction::focusSearch},
        {Key::back, search, false, true, true, KeyAction::back},
        {Key::space, list, false, false, true, KeyAction::openPreview},
        {Key::space, std::nullopt, false, false, true, KeyAction::openPreview},
        {Key::space, list, false, true, true, KeyAction::passThrough},
        {Key::space, search, false, false, true, KeyAction::passThrough},
        {Key::space, list, false, false, false, KeyAction::passThrough},
        {Key::space, list, true, false, true, KeyAction::closePreview},
        {Key::escape, list, true, false, true, KeyAction::closePreview},
        {Key::escape, search, false, false, true, KeyAction::cancelSearch},
        {Key::escape, list, false, false, true, KeyAction::back},
        {Key::escape, std::nullopt, false, true, false, KeyAction::back},
        {Key::enter, search, false, true, false, KeyAction::submitSearch},
        {Key::enter, list, false, true, true, KeyAction::startRide},
        {Key::enter, list, false, true, false, KeyAction::passThrough},
        {Key::enter, list, true, false, true, KeyAction::startRide},
        {Key::up, list, true, false, true, KeyAction::passThrough},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyAction(c.key, KeyContext{c.focus, c.previewing, c.wide, c.hasPick}), c.action)
            << int(c.key) << " focus " << (c.focus ? int(*c.focus) : -1) << " preview " << c.previewing << " wide "
            << c.wide << " pick " << c.hasPick;
    }
    // The width of 640 itself already counts as wide.
    EXPECT_FALSE(isWide(639.5));
    EXPECT_TRUE(isWide(640));
}

TEST(WorkoutBrowserText, Texts)
{
    using namespace WorkoutBrowserText;
    EXPECT_EQ(lengthName(std::nullopt), QString("Any length"));
    EXPECT_EQ(lengthName(45), QString("Up to 45 min"));
    EXPECT_EQ(filterCount(0, 13), QString("0 of 13 workouts"));
    EXPECT_EQ(estimatedTss(55), QString("est. TSS 55"));
    EXPECT_EQ(ftp(250), QString("FTP 250 W"));
    // Always two decimals, rounded: 0.8249 becomes 0.82, and a whole 1 keeps its zeros.
    EXPECT_EQ(intensity(0.8249), QString("0.82"));
    EXPECT_EQ(intensity(1), QString("1.00"));

    // 2970 seconds are 49.5 minutes, which round up to 50.
    CatalogWorkout w = builtIn("x", 2970);
    w.summary = QStringLiteral("Long and steady");
    EXPECT_EQ(builtInDetail(w), QString("50 min \u00B7 Long and steady"));
    WorkoutPick planned;
    // Missing minutes and 0 minutes are different: without a value the text falls back to the
    // sport, while 0 is shown as a length.
    EXPECT_EQ(plannedDetail(planned), QString("Bike"));
    planned.minutes = 0;
    EXPECT_EQ(plannedDetail(planned), QString("0 min"));

    EXPECT_EQ(planNote(std::nullopt),
              QString("Not on your plan. It saves as an extra ride and does not count toward the plan."));
    // The flag, not the name, chooses the wording: with true the day's own name, Friday, is
    // ignored. Otherwise the long name is used and not the short "Sat".
    EXPECT_EQ(planNote(WorkoutPick::Day{true, "Today", "Friday"}),
              QString("Today's ride from your Corvanta plan. It counts toward the plan."));
    EXPECT_EQ(planNote(WorkoutPick::Day{false, "Sat", "Saturday"}),
              QString("Saturday's ride from your Corvanta plan. It counts toward the plan."));

    // The pick still has 0 minutes from above and no estimate, so the length comes from the
    // minutes alone.
    EXPECT_EQ(seconds(planned), 0);
    planned.minutes = 60;
    EXPECT_EQ(seconds(planned), 3600);

    const std::optional<QString> strap = QStringLiteral("HRM");
    EXPECT_EQ(strapLine(strap, Link::connected, 80), QString("HRM \u00B7 80 %"));
    // The level of 80 is passed here too, but while connecting the progress text takes its place.
    EXPECT_EQ(strapLine(strap, Link::connecting, 80), QString("HRM \u00B7 Connecting\u2026"));
    EXPECT_EQ(strapLine(strap, Link::none, std::nullopt), QString("HRM"));
    EXPECT_EQ(strapLine(std::nullopt, Link::none, std::nullopt), QString("No strap"));
    const std::optional<QString> trainer = QStringLiteral("Kickr");
    EXPECT_EQ(trainerLine(std::nullopt, Link::none, false), QString("No trainer yet"));
    EXPECT_EQ(trainerLine(trainer, Link::none, false), QString("Kickr"));
    // The last argument matters once the trainer is connected: true turns "ERG ready" into "ERG
    // unavailable".
    EXPECT_EQ(trainerLine(trainer, Link::connected, true), QString("Kickr \u00B7 ERG unavailable"));
    EXPECT_EQ(trainerLine(trainer, Link::connected, false), QString("Kickr \u00B7 ERG ready"));
}

TEST(WorkoutBrowserText, PaneStatisticsFollowWhatThePickHas)
{
    using WorkoutBrowserText::Stat;
    PlanEstimate estimate;
    estimate.seconds = 2700;
    estimate.intensityFactor = 0.8249;
    estimate.tss = 48;
    estimate.kilojoules = 612;
    const Stat duration45{"Duration", "45:00", std::nullopt};
    const Stat work{"Est. work", "612", QString("kJ")};
    const Stat intensity{"Intensity", "0.82", QString("IF")};
    struct Case {
        const char* what;
        std::optional<PlanEstimate> estimate;
        std::optional<qint64> minutes;
        std::optional<qint64> tss;
        std::vector<Stat> expected;
    };
    // The TSS row comes from the pick alone. The estimate has a tss of 48 as well, yet the last
    // case, whose pick has none, shows no such row. Hours appear from one hour on: 60 minutes give
    // 1:00:00, while the estimate's 2700 seconds give 45:00.
    const Case cases[] = {
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, {}},
        {"planned minutes only", std::nullopt, 60, std::nullopt, {{"Duration", "1:00:00", std::nullopt}}},
        {"planned minutes of 0 still show", std::nullopt, 0, std::nullopt, {{"Duration", "0:00", std::nullopt}}},
        {"planned minutes and the plan's TSS", std::nullopt, 60, 55,
         {{"Duration", "1:00:00", std::nullopt}, {"Est. TSS", "55", std::nullopt}}},
        {"a TSS alone", std::nullopt, std::nullopt, 55, {{"Est. TSS", "55", std::nullopt}}},
        // The estimate's length wins over the planned minutes.
        {"estimate", estimate, 60, 48, {duration45, {"Est. TSS", "48", std::nullopt}, work, intensity}},
        {"estimate without a TSS", estimate, std::nullopt, std::nullopt, {duration45, work, intensity}},
    };
    for (const Case& c : cases) {
        WorkoutPick pick;
        pick.estimate = c.estimate;
        pick.minutes = c.minutes;
        pick.tss = c.tss;
        EXPECT_EQ(WorkoutBrowserText::stats(pick), c.expected) << c.what;
    }
}

TEST(WorkoutBrowserText, FullCatalogueFilterNote)
{
    State s;
    s.kind = WorkoutKind::threshold;
    s.maxMinutes = 45;
    Inputs in;
    const auto shown = workouts(s, in);
    // The total is read from the built-in catalogue, so adding or removing a workout there changes
    // the 13 in this text.
    EXPECT_EQ(WorkoutBrowserText::filterCount(qint64(shown.size()), qint64(WorkoutCatalog::all().size())),
              QString("0 of 13 workouts"));
}

TEST(WorkoutBrowser, UpcomingCutsDaysAsTheSessionDoes)
{
    // Whatever the date text, a ride is upcoming exactly when its day, cut by
    // characters as the rider sees them, is not before today.
    const QString dates[] = {
        QStringLiteral("2025-03-07T06:00:00"), QStringLiteral("2025-03-06T23:00:00"), QStringLiteral("2025-03-07"),
        QStringLiteral("2025-03"), QString(), QStringLiteral("2025-03-0\r\n7T06:00"),
        QStringLiteral("2025-03-07\u0301T06:00"), QStringLiteral("2025-03-0\u0661"),
        QStringLiteral("\U0001F6B2025-03-07"),
    };
    // These days end in the middle of what the rider sees as one character, or just after it. With
    // today as 7 plus an accent, the date with the same accent is today. Cut after ten UTF-16
    // units it would lose the accent, sort before today and wrongly disappear.
    const QString todays[] = {kToday, QStringLiteral("2025-03-0\r\n"), QStringLiteral("2025-03-07\u0301"),
                              QStringLiteral("2025-03-0\r")};
    for (const QString& today : todays) {
        Snapshot model;
        PlanCalendar plan;
        for (const QString& date : dates) {
            PlannedSession s = ride("r", kToday);
            // The date text doubles as the id, so a failure prints the very dates that differ. An
            // empty date still adds an empty entry to the list.
            s.id = date;
            s.scheduledDate = date;
            plan.workouts.push_back(s);
        }
        model.plan = plan;
        model.today = today;
        QStringList expected;
        // day() serves as the reference here, and upcoming must return the same sessions in the
        // same order as the plan.
        for (const PlannedSession& s : plan.workouts)
            if (!(s.day() < today))
                expected << s.id;
        QStringList listed;
        for (const PlannedSession& s : upcoming(model))
            listed << s.id;
        EXPECT_EQ(listed, expected) << today.toStdString();
    }
}
