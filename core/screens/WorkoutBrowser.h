#pragma once

// The rules of the workout browser: its state as a value, everything shown
// derived from that state and a snapshot of the app model, and the operations
// (selection, keys, Back, change handlers) as pure functions that return the
// new state and the effects the view applies to the model, in order.
//
// A row id is a planned session's id on the "This week" tab and a built-in
// workout's id on the "Ready-made" tab. The browser writes its selection into
// the app model at once; it remembers the model's choice from when it appeared
// and puts it back on Back unless the rider picked a row himself.

#include "screens/WorkoutPick.h"
#include "workout/LoadedWorkout.h"
#include "workout/Models.h"
#include "workout/WorkoutCatalog.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace veltrano::WorkoutBrowser {

enum class Tab { week, ready };
enum class Focus { list, search };

// The app model's ride choice: the planned session, its document with the
// session it was fetched for, the built-in workout and the free-ride flag.
struct Choice {
    std::optional<PlannedSession> selected;
    std::optional<LoadedWorkout> workout;
    std::optional<QString> workoutFor;
    std::optional<CatalogWorkout> catalog;
    bool free = false;

    bool operator==(const Choice&) const = default;
};

// What the browser reads of the app model.
struct Snapshot {
    Choice choice;
    std::optional<PlanCalendar> plan;
    QString today; // the plan window's day text
    std::optional<qint64> ftp;
};

// A text looked up in the shown language, with the text itself as key.
using Lookup = std::function<QString(const QString&)>;

// Everything a derived value depends on besides the state: the model snapshot,
// the built-in workouts and the look-up of their texts.
struct Inputs {
    Snapshot model;
    const std::vector<CatalogWorkout>* catalog = nullptr; // the catalogue when null
    Lookup lookup;                                         // the app's translations when empty

    const std::vector<CatalogWorkout>& workouts() const;
    QString lookedUp(const QString& text) const;
};

struct State {
    QHash<QString, LoadedWorkout> details; // planned-session id -> fetched document
    Tab tab = Tab::ready;
    QString query;
    std::optional<qint64> maxMinutes;
    std::optional<WorkoutKind> kind;
    std::array<std::optional<QString>, 2> remembered; // by tab
    std::optional<Choice> entry;
    bool touched = false;
    bool previewing = false;
    std::optional<Focus> focus;

    std::optional<QString>& rememberedOn(Tab t) { return remembered[std::size_t(t)]; }
    const std::optional<QString>& rememberedOn(Tab t) const { return remembered[std::size_t(t)]; }

    bool operator==(const State&) const = default;
};

// What the view does to the app model (and the preview), in order.
struct Effect {
    enum class Kind {
        chooseBuiltIn, // the model's choice becomes `workout`
        selectSession, // the model selects `session`, staying on this screen
        restore,       // the model's choice becomes `choice`
        close,         // back to Today
        startRide,
        openPreview,
        closePreview,
        restartFetch,  // the documents of the upcoming rides are fetched afresh
    };
    Kind kind;
    std::optional<CatalogWorkout> workout;
    std::optional<PlannedSession> session;
    std::optional<Choice> choice;

    bool operator==(const Effect&) const = default;
};

struct Step {
    State state;
    std::vector<Effect> effects;
};

// --- derived values ---

// The state of a browser that appears now: filters as given, the first tab.
State initial(const Inputs& in, QHash<QString, LoadedWorkout> details = {}, std::optional<WorkoutKind> kind = {},
              std::optional<qint64> maxMinutes = {});
// "week" when the model's planned session is among the upcoming rides, else "ready".
Tab firstTab(const Snapshot& model);
// The plan's bike sessions from today on that are neither completed nor skipped.
std::vector<PlannedSession> upcoming(const Snapshot& model);
// The search text without blanks (spaces, tabs) at either end.
QString trimmedQuery(const QString& query);
// The upcoming rides whose name holds the search text.
std::vector<PlannedSession> rides(const State& state, const Inputs& in);
// The built-in workouts that pass the kind, the length and the search.
std::vector<CatalogWorkout> workouts(const State& state, const Inputs& in);
// A kind, a length or a search text is in force.
bool filtered(const State& state);
QStringList rowIDs(const State& state, const Inputs& in);
// The row of the model's choice on the current tab.
std::optional<QString> selectedID(const State& state, const Inputs& in);
// The document known for a planned ride.
const LoadedWorkout* loaded(const State& state, const Snapshot& model, const PlannedSession& ride);
// What the detail pane shows: nothing while the choice is hidden.
std::optional<WorkoutPick> pick(const State& state, const Inputs& in);

// --- operations ---

Step select(State state, const Inputs& in, const QString& id, bool byRider);
Step pickFirstIfNone(State state, const Inputs& in);
Step move(State state, const Inputs& in, int rows);
// The screen appears: the entry choice is taken, then a row picked.
Step appear(State state, const Inputs& in);
// Back: the entry choice again unless the rider picked a row, then Today.
Step back(State state, const Inputs& in);
// The choice Back puts back. A document that arrived after the browser
// appeared, for the entry's own planned session, is kept.
Choice restored(const Choice& entry, const Choice& current);
// The search field's Escape: the text emptied, the list focused.
State cancelSearch(State state);
// "Clear filters": no search text, no kind, no length.
State clearFilters(State state);
// The search field's Return: the ride starts when something is picked.
Step submitSearch(State state, const Inputs& in);

// What the change handlers compare between two updates.
struct Observed {
    QStringList rowIDs;
    Tab tab = Tab::ready;
    QStringList rideIDs;     // searched
    QStringList upcomingIDs; // not searched

    bool operator==(const Observed&) const = default;
};
Observed observe(const State& state, const Inputs& in);

// The change handlers, run by the view in this order, each on the model as the
// previous one left it:
// 1. new rows that hide the choice move it to the first row, as the rider's
//    own choice. Not when the tab changed: the rows changed with the tab, no
//    search hid the choice (and the search is about to be emptied).
Step rowsChanged(State state, const Inputs& in, const Observed& before, const Observed& now);
// 2. a new tab empties the search and picks a row;
Step tabChanged(State state, const Inputs& in);
// 3. new searched rides pick a row (pickFirstIfNone);
// 4. new upcoming rides fetch the documents again.
bool fetchesAgain(const Observed& before, const Observed& now);

// --- keys ---

enum class Key { up, down, find, space, escape, enter, back };
enum class KeyAction {
    passThrough,  // the focused control takes the key
    moveUp,
    moveDown,
    focusSearch,
    openPreview,
    closePreview,
    cancelSearch,
    submitSearch,
    startRide,
    back,
};
struct KeyContext {
    std::optional<Focus> focus;
    bool previewing = false;
    bool wide = false;
    bool hasPick = false;
};
KeyAction keyAction(Key key, const KeyContext& context);

// --- layout figures ---

// The width from which the list and the detail pane stand side by side.
inline constexpr double wideWidth = 640;
inline constexpr double listWidth = 344;
inline constexpr double maxWidth = 1000;
inline constexpr double previewWidth = 420;
inline constexpr double previewHeight = 540;
inline constexpr double toolbarHeight = 44;
// The toolbar's insets: the desktop keeps its own title bar, so no room is
// left for window buttons on the leading side.
inline constexpr double toolbarLeading = 14;
inline constexpr double toolbarTrailing = 14;
inline constexpr std::array<qint64, 4> lengthChoices{30, 45, 60, 90};

bool isWide(double width);

} // namespace veltrano::WorkoutBrowser
