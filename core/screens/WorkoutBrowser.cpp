/*
 * Turns searches, filters, selections and keys into a new browser state and a list of effects,
 * leaving the model itself alone. The rows, the choice's row and the pick are worked out again
 * from State and Inputs on each call. A row id becomes an effect in select(), which
 * pickFirstIfNone(), move() and rowsChanged() go through. Since the model changes only when the
 * effects are applied, the next call needs a fresh Snapshot. appear() has to come before back(),
 * because it takes the choice that back() restores.
 */
#include "screens/WorkoutBrowser.h"

#include "ride/TodayCard.h"
#include "screens/Formats.h"

#include <algorithm>

namespace veltrano::WorkoutBrowser {

namespace {

// The payloads start empty; the caller fills in the one its kind needs.
Effect effect(Effect::Kind kind) { return Effect{kind, std::nullopt, std::nullopt, std::nullopt}; }

// False for no id, so a caller may dereference the id once this holds.
bool holds(const QStringList& ids, const std::optional<QString>& id) { return id && ids.contains(*id); }

// The result points into `sessions`, so the vector has to outlive it.
const PlannedSession* findSession(const std::vector<PlannedSession>& sessions, const QString& id)
{
    for (const PlannedSession& s : sessions)
        if (s.id == id)
            return &s;
    return nullptr;
}

const CatalogWorkout* findWorkout(const std::vector<CatalogWorkout>& all, const QString& id)
{
    for (const CatalogWorkout& w : all)
        if (w.id == id)
            return &w;
    return nullptr;
}

// Whether the session's day, as PlannedSession::day() cuts it, comes before
// `today`. A date of printable ASCII characters, the usual form, needs no
// grapheme walk and no copy: between two such characters every position is a
// boundary, so its day is its first ten characters.
bool dayBefore(const PlannedSession& session, const QString& today)
{
    const QString& date = session.scheduledDate;
    // Eleven characters, not ten: a combining mark in the eleventh place would join the tenth
    // character and move the end of the day. A shorter date is checked whole.
    const qsizetype checked = std::min<qsizetype>(date.size(), 11);
    for (qsizetype i = 0; i < checked; ++i) {
        const char16_t c = date.at(i).unicode();
        if (c < 0x20 || c > 0x7e)
            return session.day() < today;
    }
    return QStringView(date).left(10) < QStringView(today);
}

// A bike session from today on that is neither completed nor skipped.
bool isUpcoming(const PlannedSession& s, const Snapshot& model)
{
    // Days compare as text: both are "yyyy-MM-dd".
    return s.isBike() && !dayBefore(s, model.today) && !s.isFinished();
}

// The first upcoming ride with the id, without copying the rides.
const PlannedSession* findUpcoming(const Snapshot& model, const QString& id)
{
    // The result points into the snapshot's plan. A finished or past session with the same id is
    // passed over and the search goes on.
    if (!model.plan)
        return nullptr;
    for (const PlannedSession& s : model.plan->workouts)
        if (s.id == id && isUpcoming(s, model))
            return &s;
    return nullptr;
}

template <typename T>
QStringList idsOf(const std::vector<T>& items)
{
    QStringList ids;
    ids.reserve(qsizetype(items.size()));
    for (const T& item : items)
        ids << item.id;
    return ids;
}

} // namespace

const std::vector<CatalogWorkout>& Inputs::workouts() const { return catalog ? *catalog : WorkoutCatalog::all(); }

QString Inputs::lookedUp(const QString& text) const { return lookup ? lookup(text) : Formats::lookedUp(text); }

State initial(const Inputs& in, QHash<QString, LoadedWorkout> details, std::optional<WorkoutKind> kind,
              std::optional<qint64> maxMinutes)
{
    // The entry choice and the touched flag stay unset here; appear() and select() set them later.
    State state;
    state.details = std::move(details);
    state.kind = kind;
    state.maxMinutes = maxMinutes;
    state.tab = firstTab(in.model);
    return state;
}

Tab firstTab(const Snapshot& model)
{
    // A selected session that has since been finished, or has dropped out of the plan, no longer
    // counts, so the browser then opens on the ready-made workouts.
    const auto& selected = model.choice.selected;
    if (selected && findUpcoming(model, selected->id))
        return Tab::week;
    return Tab::ready;
}

std::vector<PlannedSession> upcoming(const Snapshot& model)
{
    std::vector<PlannedSession> out;
    if (!model.plan)
        return out;
    for (const PlannedSession& s : model.plan->workouts) {
        if (isUpcoming(s, model))
            out.push_back(s);
    }
    return out;
}

QString trimmedQuery(const QString& query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // Blanks inside the text stay: "  long ride " becomes "long ride". For a text of blanks only,
    // start reaches end, the second loop does not run and the result is empty.
    while (start < end && blank(query.at(start)))
        ++start;
    while (end > start && blank(query.at(end - 1)))
        --end;
    return query.mid(start, end - start);
}

std::vector<PlannedSession> rides(const State& state, const Inputs& in)
{
    const QString q = trimmedQuery(state.query);
    if (q.isEmpty())
        return upcoming(in.model);
    std::vector<PlannedSession> out;
    if (!in.model.plan)
        return out;
    for (const PlannedSession& s : in.model.plan->workouts) {
        if (isUpcoming(s, in.model) && s.name.contains(q, Qt::CaseInsensitive))
            out.push_back(s);
    }
    return out;
}

namespace {

// The kind, the length and the search, each as the rider reads it.
bool passes(const CatalogWorkout& w, const State& state, const Inputs& in, const QString& q)
{
    // An unset filter lets every workout through. The length limit is inclusive: with 45 set, a
    // 45-minute workout passes and a 46-minute one does not.
    if (state.kind && *state.kind != w.kind)
        return false;
    if (state.maxMinutes && w.minutes() > *state.maxMinutes)
        return false;
    // Each text is searched on its own, so a query that begins in the name and ends in the summary
    // finds nothing.
    return q.isEmpty() || in.lookedUp(w.name).contains(q, Qt::CaseInsensitive)
        || in.lookedUp(w.summary).contains(q, Qt::CaseInsensitive)
        || in.lookedUp(rawValue(w.kind)).contains(q, Qt::CaseInsensitive);
}

} // namespace

std::vector<CatalogWorkout> workouts(const State& state, const Inputs& in)
{
    const QString q = trimmedQuery(state.query);
    std::vector<CatalogWorkout> out;
    for (const CatalogWorkout& w : in.workouts())
        if (passes(w, state, in, q))
            out.push_back(w);
    return out;
}

bool filtered(const State& state) { return state.kind || state.maxMinutes || !trimmedQuery(state.query).isEmpty(); }

QStringList rowIDs(const State& state, const Inputs& in)
{
    if (state.tab == Tab::ready)
        return idsOf(workouts(state, in));
    // The ids of rides(), without copying the rides.
    QStringList ids;
    if (!in.model.plan)
        return ids;
    // This condition has to stay the same as in rides(): select() looks its id up there, and an id
    // listed only here would give no effect. The kind and the length do not narrow planned rides.
    const QString q = trimmedQuery(state.query);
    for (const PlannedSession& s : in.model.plan->workouts) {
        if (isUpcoming(s, in.model) && (q.isEmpty() || s.name.contains(q, Qt::CaseInsensitive)))
            ids << s.id;
    }
    return ids;
}

// The search and the filters are not consulted, so the id may belong to a row that is not listed
// now. Callers that need a visible row check the id against the rows, or use pick().
std::optional<QString> selectedID(const State& state, const Inputs& in)
{
    const Choice& choice = in.model.choice;
    if (state.tab == Tab::ready) {
        if (choice.catalog)
            return choice.catalog->id;
        return std::nullopt;
    }
    if (choice.selected && findUpcoming(in.model, choice.selected->id))
        return choice.selected->id;
    return std::nullopt;
}

// Documents held in the state win over the model's. The pointer leads into `state` or `model` and
// is good only while that object lives unchanged.
const LoadedWorkout* loaded(const State& state, const Snapshot& model, const PlannedSession& ride)
{
    if (const auto it = state.details.constFind(ride.id); it != state.details.constEnd())
        return &*it;
    const Choice& choice = model.choice;
    if (!choice.selected || choice.selected->id != ride.id || !choice.workout)
        return nullptr;
    // The model's document belongs to the session it was fetched for, which
    // may lag behind the selection: the rule of the Today card.
    const bool belongs = plannedWorkoutCounts(&choice.workout->detail, choice.workoutFor, &ride);
    return belongs ? &*choice.workout : nullptr;
}

std::optional<WorkoutPick> pick(const State& state, const Inputs& in)
{
    // The choice, when its row is listed (neither hidden by the search nor by
    // the filters). Worked out for the one row, without building the lists.
    const QString q = trimmedQuery(state.query);
    if (state.tab == Tab::ready) {
        const auto& catalog = in.model.choice.catalog;
        if (!catalog)
            return std::nullopt;
        // The listed workout only decides whether the row shows; the pick is made from the model's
        // own copy of the choice.
        const CatalogWorkout* listed = findWorkout(in.workouts(), catalog->id);
        if (!listed || !passes(*listed, state, in, q))
            return std::nullopt;
        return WorkoutPick::of(*catalog, in.model.ftp);
    }
    const auto& selected = in.model.choice.selected;
    if (!selected)
        return std::nullopt;
    const PlannedSession* session = findUpcoming(in.model, selected->id);
    if (!session || (!q.isEmpty() && !session->name.contains(q, Qt::CaseInsensitive)))
        return std::nullopt;
    // A ride without a document still gives a pick, so it can be shown before its document
    // arrives.
    const LoadedWorkout* document = loaded(state, in.model, *session);
    return WorkoutPick::of(*session, document ? &document->detail : nullptr, in.model.ftp, in.model.today);
}

Step select(State state, const Inputs& in, const QString& id, bool byRider)
{
    Step step{std::move(state), {}};
    // Once set, back() no longer restores the entry choice. It is set even when the id turns out
    // to match no row.
    if (byRider)
        step.state.touched = true;
    // Remembered per tab, so pickFirstIfNone() can return to this row after a visit to the other
    // tab.
    step.state.rememberedOn(step.state.tab) = id;
    if (step.state.tab == Tab::ready) {
        if (const CatalogWorkout* w = findWorkout(in.workouts(), id)) {
            Effect e = effect(Effect::Kind::chooseBuiltIn);
            e.workout = *w;
            step.effects.push_back(std::move(e));
        }
    } else {
        // Kept in a local because the pointer found below leads into it. An id hidden by the
        // search is not found and gives no effect.
        const std::vector<PlannedSession> searched = rides(step.state, in);
        if (const PlannedSession* s = findSession(searched, id)) {
            Effect e = effect(Effect::Kind::selectSession);
            e.session = *s;
            step.effects.push_back(std::move(e));
        }
    }
    return step;
}

// Prefers the model's choice, then the row remembered for this tab, then the first row. A choice
// that already exists is only remembered, with no effect, even when the search or a filter hides
// it. With no rows, nothing is picked.
Step pickFirstIfNone(State state, const Inputs& in)
{
    if (const std::optional<QString> id = selectedID(state, in)) {
        state.rememberedOn(state.tab) = id;
        return Step{std::move(state), {}};
    }
    const QStringList ids = rowIDs(state, in);
    // A copy, because the state is moved into select() while this id is still being read there.
    const std::optional<QString> remembered = state.rememberedOn(state.tab);
    if (holds(ids, remembered))
        return select(std::move(state), in, *remembered, false);
    if (!ids.isEmpty())
        return select(std::move(state), in, ids.first(), false);
    return Step{std::move(state), {}};
}

Step move(State state, const Inputs& in, int rows)
{
    const QStringList ids = rowIDs(state, in);
    if (ids.isEmpty())
        return Step{std::move(state), {}};
    // Where no listed row is chosen, moving down starts at the first row and moving up at the
    // last.
    qsizetype target = rows > 0 ? 0 : ids.size() - 1;
    if (const std::optional<QString> id = selectedID(state, in); holds(ids, id))
        target = std::clamp<qsizetype>(ids.indexOf(*id) + rows, 0, ids.size() - 1);
    return select(std::move(state), in, ids.at(target), true);
}

Step appear(State state, const Inputs& in)
{
    // Only the first appearance counts: by a later one the model may already hold a row the
    // browser picked, and Back would restore that instead.
    if (!state.entry)
        state.entry = in.model.choice;
    Step step = pickFirstIfNone(std::move(state), in);
    step.effects.push_back(effect(Effect::Kind::restartFetch));
    return step;
}

Choice restored(const Choice& entry, const Choice& current)
{
    Choice out = entry;
    // A document the entry already had is kept. The newer one is taken only when it was fetched
    // for the entry's own session, so another ride's document cannot be attached to it.
    if (!entry.workout && entry.selected && current.workout && current.workoutFor == entry.selected->id) {
        out.workout = current.workout;
        out.workoutFor = current.workoutFor;
    }
    return out;
}

Step back(State state, const Inputs& in)
{
    Step step{std::move(state), {}};
    // Without an entry choice, when appear() has not run, there is nothing to put back and Back
    // only closes.
    if (!step.state.touched && step.state.entry) {
        Effect e = effect(Effect::Kind::restore);
        e.choice = restored(*step.state.entry, in.model.choice);
        step.effects.push_back(std::move(e));
    }
    step.effects.push_back(effect(Effect::Kind::close));
    return step;
}

State cancelSearch(State state)
{
    // The kind and the length stay in force; clearFilters() resets those as well.
    state.query.clear();
    state.focus = Focus::list;
    return state;
}

State clearFilters(State state)
{
    state.query.clear();
    state.kind.reset();
    state.maxMinutes.reset();
    return state;
}

Step submitSearch(State state, const Inputs& in)
{
    Step step{std::move(state), {}};
    // Asks pick() and not selectedID(), so a choice the search has hidden does not start a ride.
    if (pick(step.state, in))
        step.effects.push_back(effect(Effect::Kind::startRide));
    return step;
}

Observed observe(const State& state, const Inputs& in)
{
    Observed o;
    o.tab = state.tab;
    // Taken once, before the search, and used for both id lists. The searched rides are filled in
    // on either tab, while the row ids follow the current one.
    const std::vector<PlannedSession> all = upcoming(in.model);
    o.upcomingIDs = idsOf(all);
    const QString q = trimmedQuery(state.query);
    if (q.isEmpty()) {
        o.rideIDs = o.upcomingIDs;
    } else {
        for (const PlannedSession& s : all)
            if (s.name.contains(q, Qt::CaseInsensitive))
                o.rideIDs << s.id;
    }
    o.rowIDs = state.tab == Tab::week ? o.rideIDs : idsOf(workouts(state, in));
    return o;
}

Step rowsChanged(State state, const Inputs& in, const Observed& before, const Observed& now)
{
    // With no rows left the choice stays as it is, so a search that finds nothing on the way to a
    // longer text does not lose it.
    if (before.tab != now.tab || before.rowIDs == now.rowIDs || now.rowIDs.isEmpty())
        return Step{std::move(state), {}};
    const std::optional<QString> id = selectedID(state, in);
    if (!id || now.rowIDs.contains(*id))
        return Step{std::move(state), {}};
    // Passing true marks the state touched, so Back keeps this row instead of restoring the entry
    // choice.
    return select(std::move(state), in, now.rowIDs.first(), true);
}

Step tabChanged(State state, const Inputs& in)
{
    // Emptied before the pick, because the rows are worked out from the query and the old text
    // would still narrow the new tab.
    state.query.clear();
    return pickFirstIfNone(std::move(state), in);
}

// Compares the unsearched ids, so typing in the search field fetches nothing. A change in their
// order counts as a change.
bool fetchesAgain(const Observed& before, const Observed& now) { return before.upcomingIDs != now.upcomingIDs; }

KeyAction keyAction(Key key, const KeyContext& c)
{
    const bool inSearch = c.focus == Focus::search;
    if (c.previewing) {
        // The preview is a sheet: only its own keys reach it.
        switch (key) {
        case Key::space:
        case Key::escape:
            return KeyAction::closePreview;
        // Up, down, find and back have no effect on the browser while the preview is open.
        case Key::enter:
            return c.hasPick ? KeyAction::startRide : KeyAction::passThrough;
        default:
            return KeyAction::passThrough;
        }
    }
    switch (key) {
    case Key::up:
        return KeyAction::moveUp;
    case Key::down:
        return KeyAction::moveDown;
    case Key::find:
        return KeyAction::focusSearch;
    case Key::back:
        return KeyAction::back;
    case Key::space:
        // In the search field a space is text to type, and in the wide layout the detail pane
        // already stands beside the list.
        if (c.wide || inSearch || !c.hasPick)
            return KeyAction::passThrough;
        return KeyAction::openPreview;
    case Key::escape:
        // The search field empties first; elsewhere Escape is Back.
        return inSearch ? KeyAction::cancelSearch : KeyAction::back;
    case Key::enter:
        // Returned even without a pick; submitSearch() makes that check itself.
        if (inSearch)
            return KeyAction::submitSearch;
        return c.hasPick ? KeyAction::startRide : KeyAction::passThrough;
    }
    return KeyAction::passThrough;
}

// The limit itself counts as wide: 640 is wide, 639.5 is not.
bool isWide(double width) { return width >= wideWidth; }

} // namespace veltrano::WorkoutBrowser
