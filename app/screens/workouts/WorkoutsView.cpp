/*
 * Runs the workout browser screen: a tabbed, filtered list beside a detail pane when wide, or
 * above a bottom bar with a preview sheet when narrow. User input changes m_state directly or
 * through a Step from the WorkoutBrowser functions, which apply() stores and carries out on the
 * model. react() then follows up on what changed until nothing more does, and render() pushes
 * state and model into the widgets. Model signals enter by the same two calls. An effect may
 * destroy the screen, so code that goes on after one checks a QPointer first.
 */
#include "screens/workouts/WorkoutsView.h"

#include "base/Text.h"
#include "model/AppModel.h"
#include "screens/WorkoutBrowserTexts.h"
#include "screens/workouts/BrowserControls.h"
#include "screens/workouts/BrowserLook.h"
#include "screens/workouts/PickRowDelegate.h"
#include "screens/workouts/StartRideButton.h"
#include "screens/workouts/WorkoutDetailPane.h"
#include "screens/workouts/WorkoutListModel.h"
#include "shell/FocusRingView.h"
#include "shell/Fonts.h"
#include "shell/Look.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

namespace veltrano {

using namespace WorkoutBrowser;

// --- BrowserList ---

BrowserList::BrowserList(QWidget* parent)
    : QListView(parent)
{
    // The view keeps no selection of its own: the selected row is a flag in the row data, set by
    // WorkoutsView::render().
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // The selected row shows where the rider is; the ring shows only once Tab
    // brought the keyboard here.
    FocusRingView::attach(this, FocusRingView::roundedRect(8, FocusRing::Placement::inside),
                          FocusRingView::Shows::fromKeyboard);
    setStyleSheet(QStringLiteral("QListView { background: transparent; outline: none; }"));
    viewport()->setAutoFillBackground(false);

    // The row buttons paint nothing: the delegate paints their rows.
    const auto paintsNothing = [](QPainter&, const QRectF&, bool) {};
    // Children of the viewport, so visualRect() gives positions in their own parent's coordinates.
    // The 1 by 1 size lasts only until placeButtons() fits them to a row.
    auto* freeRide = new PlainButton(QSize(1, 1), paintsNothing,
                                     FocusRingView::roundedRect(9, FocusRing::Placement::inside), viewport());
    // A throwaway row, so that the button is read out with exactly the words of the Free ride row.
    BrowserRow freeRow;
    freeRow.type = BrowserRow::Type::freeRide;
    freeRide->setAccessibleName(WorkoutListModel::accessibleText(freeRow));
    connect(freeRide, &QAbstractButton::clicked, this, &BrowserList::freeRideChosen);
    auto* clear = new PlainButton(QSize(1, 1), paintsNothing, FocusRingView::roundedRect(4), viewport());
    clear->setAccessibleName(text("Clear filters"));
    connect(clear, &QAbstractButton::clicked, this, &BrowserList::clearFiltersChosen);
    // Both stay hidden until a row exists for them. The event filter tells the list when one of
    // them gets the focus.
    for (PlainButton* button : {freeRide, clear}) {
        button->hide();
        button->installEventFilter(this);
    }
    m_freeRide = freeRide;
    m_clearFilters = clear;
}

QAbstractButton* BrowserList::freeRideButton() const { return m_freeRide; }
QAbstractButton* BrowserList::clearFiltersButton() const { return m_clearFilters; }

// Finds the row a button stands for, or -1. Without a model, or with one of another class, the
// cast gives null and the loop does not run.
int BrowserList::rowFor(const PlainButton* button) const
{
    const auto* rows = qobject_cast<const WorkoutListModel*>(model());
    // Any button other than m_freeRide is taken for the filter note's.
    const BrowserRow::Type type = button == m_freeRide ? BrowserRow::Type::freeRide : BrowserRow::Type::filterNote;
    for (int i = 0; rows && i < int(rows->rows().size()); ++i)
        if (rows->rows()[std::size_t(i)].type == type)
            return i;
    return -1;
}

// Must run again whenever rows or geometry change, since the buttons do not follow their rows by
// themselves.
void BrowserList::placeButtons()
{
    if (!m_freeRide)
        return; // still being made
    for (PlainButton* button : {m_freeRide, m_clearFilters}) {
        const int row = rowFor(button);
        // Without a row the index is invalid, its data holds no pointer and the box is empty, so
        // one test below hides the button in each of these cases.
        const QModelIndex index = row >= 0 ? model()->index(row, 0) : QModelIndex();
        const auto* data = index.data(WorkoutListModel::RowRole).value<const BrowserRow*>();
        const QRect box = data ? PickRowDelegate::buttonRect(QRectF(visualRect(index)), *data).toAlignedRect() : QRect();
        if (box.isEmpty()) {
            button->hide();
            continue;
        }
        // The button takes its size from the content size, so that is set before it is moved to
        // the box.
        button->setFixedContentSize(box.size());
        button->move(box.topLeft());
        button->show();
    }
}

void BrowserList::updateGeometries()
{
    // The base class goes first, because the places of the buttons are read from the row
    // rectangles it keeps.
    QListView::updateGeometries();
    placeButtons();
}

bool BrowserList::eventFilter(QObject* watched, QEvent* event)
{
    // Tab reaches a row button scrolled out of view: the list shows its row.
    if (event->type() == QEvent::FocusIn && (watched == m_freeRide || watched == m_clearFilters))
        if (const int row = rowFor(static_cast<PlainButton*>(watched)); row >= 0)
            scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
    return QListView::eventFilter(watched, event);
}

// An ignored key event goes on to the parent widget, which is how Space pressed in the list
// arrives at the event filter of WorkoutsView.
void BrowserList::keyPressEvent(QKeyEvent* event)
{
    // The screen handles the keys.
    event->ignore();
}

// Accepted and otherwise unused: the press starts no selection or drag in the base class, and the
// click is decided on release.
void BrowserList::mousePressEvent(QMouseEvent* event) { event->accept(); }

void BrowserList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The position is in viewport coordinates and is sent along, because a click on the filter
    // note counts only on part of the row. A release over empty space finds no index and is
    // dropped.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit rowClicked(index, event->position().toPoint());
}

void BrowserList::mouseMoveEvent(QMouseEvent* event)
{
    // Hover (from the viewport's hover events) only; no drag selection.
    event->accept();
}

// Keeps the base class from acting on a double click. Both releases still emit rowClicked(), so
// the same row is chosen twice.
void BrowserList::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void BrowserList::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    emit focused();
}

// --- WorkoutsView ---

WorkoutsView::WorkoutsView(AppModel& model, const Clock& clock, QWidget* parent)
    : WorkoutsView(model, clock, Options{}, parent)
{
}

// The order matters: the state exists before the widgets, and the widgets before the model's
// signals are connected, since modelChanged() uses both.
WorkoutsView::WorkoutsView(AppModel& model, const Clock& clock, Options options, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(clock)
    , m_makeClient(options.makeClient)
{
    // The options can supply another way to make clients; without one, a plain APIClient is made
    // from the token.
    if (!m_makeClient)
        m_makeClient = [](std::optional<QString> token) { return APIClient(std::move(token)); };
    setFocusPolicy(Qt::NoFocus);
    m_state = initial(inputs(), std::move(options.details), options.kind, options.maxMinutes);
    build();

    for (auto signal : {&AppModel::selectedChanged, &AppModel::workoutChanged, &AppModel::catalogPickChanged,
                        &AppModel::isFreeRideChanged, &AppModel::planChanged, &AppModel::windowChanged,
                        &AppModel::ftpChanged, &AppModel::errorTextChanged})
        connect(&m_model, signal, this, &WorkoutsView::modelChanged);

    // The browser appears: the entry choice is taken and a row picked.
    m_observed = observe(m_state, inputs());
    QPointer<WorkoutsView> self(this);
    if (!apply(appear(m_state, inputs())) || !self)
        return;
    react();
    render();
}

WorkoutsView::~WorkoutsView()
{
    // A fetch still under way finds the generation changed and the screen gone.
    ++m_fetchGeneration;
}

// Takes a fresh snapshot of the model. Callers ask again after each step instead of keeping one,
// because an effect may have changed the model in between.
Inputs WorkoutsView::inputs() const
{
    Inputs in;
    in.model.choice = Choice{m_model.selected(), m_model.workout(), m_model.workoutID(), m_model.catalogPick(),
                             m_model.isFreeRide()};
    in.model.plan = m_model.plan();
    in.model.today = m_model.window().today;
    in.model.ftp = m_model.ftp();
    return in;
}

// Both switches exist all the time and are kept on the same tab; this gives the one shown at the
// present width.
TabSwitch* WorkoutsView::tabs() const { return isWide() ? m_wideTabs : m_narrowTabs; }

bool WorkoutsView::isWide() const { return WorkoutBrowser::isWide(width()); }

std::optional<WorkoutPick> WorkoutsView::pick() const { return WorkoutBrowser::pick(m_state, inputs()); }

// Makes the widgets and connections once. Positions come later from layoutParts(), and visibility
// and contents from render().
void WorkoutsView::build()
{
    // Toolbar: Back, title, and the tab switch (trailing when narrow, centred
    // over the row when wide).
    m_toolbar = new QWidget(this);
    m_back = makeBackButton(m_toolbar);
    connect(m_back, &QAbstractButton::clicked, this, &WorkoutsView::goBack);
    m_title = BrowserLook::heading(text("Workouts"), 15, Theme::Color::primaryText, QFont::DemiBold, m_toolbar);
    // Two switches because the label padding and the place differ between the narrow and the wide
    // toolbar. Both lead to the same handler.
    m_narrowTabs = new TabSwitch(m_toolbar);
    m_narrowTabs->setLabelPadding(9);
    m_wideTabs = new TabSwitch(m_toolbar);
    m_wideTabs->setLabelPadding(12);
    for (TabSwitch* t : {m_narrowTabs, m_wideTabs})
        connect(t, &TabSwitch::tabChosen, this, &WorkoutsView::chooseTab);

    // The list column: header, list, error row.
    m_listColumn = new QWidget(this);
    auto* column = new QVBoxLayout(m_listColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QWidget;
    auto* header = new QVBoxLayout(m_header);
    header->setContentsMargins(14, 2, 12, 10);
    header->setSpacing(8);
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    m_search = new SearchField;
    searchRow->addWidget(m_search, 1);
    m_length = new LengthMenu;
    searchRow->addWidget(m_length);
    header->addLayout(searchRow);
    m_chips = new KindChips;
    header->addWidget(m_chips);
    m_planLine = BrowserLook::label(text("From your Corvanta plan. Changes you make in the app show up here."), 11,
                                    Theme::Color::tertiaryText);
    m_planLine->setWordWrap(true);
    header->addWidget(m_planLine);
    column->addWidget(m_header);

    m_list = new BrowserList;
    // A view does not take ownership of its model or delegate, so both are made children of the
    // list to be deleted with it.
    m_rows = new WorkoutListModel(m_list);
    m_delegate = new PickRowDelegate(m_list);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(m_delegate);
    column->addWidget(m_list, 1);
    m_error = new ErrorRow;
    column->addWidget(m_error);

    m_rule = new QWidget(this);
    // Not closable, so this pane has no Done and its Start ride button asks for no closing. The
    // preview sheet makes a closable one of its own.
    m_pane = new WorkoutDetailPane(m_model, m_clock, false, this);
    m_bottom = new BottomBar(m_model, this);

    connect(m_search, &SearchField::queryEdited, this, &WorkoutsView::editQuery);
    // m_state.focus is the screen's own record of who has the keys, and key() chooses an action by
    // it.
    connect(m_search->edit(), &SearchLineEdit::focused, this, [this] { m_state.focus = Focus::search; });
    // Return and Escape claimed by the field are sent through key() as well, so one set of rules
    // decides what they do.
    connect(m_search->edit(), &SearchLineEdit::submitted, this, [this] { key(Key::enter); });
    connect(m_search->edit(), &SearchLineEdit::cancelled, this, [this] { key(Key::escape); });
    connect(m_length, &LengthMenu::chosen, this, &WorkoutsView::chooseLength);
    connect(m_chips, &KindChips::kindChosen, this, &WorkoutsView::chooseKind);
    connect(m_list, &BrowserList::focused, this, [this] { m_state.focus = Focus::list; });
    connect(m_list, &BrowserList::rowClicked, this, &WorkoutsView::rowClicked);
    connect(m_list, &BrowserList::freeRideChosen, this, [this] {
        m_model.chooseFreeRide(); // shows Today: this screen goes
    });
    connect(m_list, &BrowserList::clearFiltersChosen, this, [this] {
        // The note goes with the filters; the keys go back to the list.
        const bool keyed = m_list->clearFiltersButton()->hasFocus();
        QPointer<WorkoutsView> self(this);
        clearFilters();
        if (self && keyed)
            setFocusTo(Focus::list);
    });
    // Another control of the screen took the keys: neither the list nor the
    // search field has them.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A null `now`, as when the application loses the focus, changes nothing. Nor does a
        // control in the preview sheet, because isAncestorOf() counts only widgets in the same
        // window.
        if (now && now != m_list && now != m_search->edit() && isAncestorOf(now))
            m_state.focus.reset();
    });
    connect(m_error, &ErrorRow::retry, this, [this] { m_model.loadPlan(); });

    // The screen's keys. Up, Down and Ctrl+F work from the search field too:
    // the field claims none of them.
    const auto shortcut = [this](QKeySequence sequence, Key k) {
        auto* s = new QShortcut(sequence, this);
        // The shortcuts work only while the focus is in this screen or a child of it, so they do
        // not answer in the preview, which is a window of its own.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [this, k] { key(k); });
    };
    shortcut(QKeySequence(Qt::Key_Up), Key::up);
    shortcut(QKeySequence(Qt::Key_Down), Key::down);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), Key::find);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), Key::back);
    // Escape is Back; the search field claims its own first, to empty itself.
    shortcut(QKeySequence(Qt::Key_Escape), Key::escape);
    // One Return for the screen: the Start ride button shown. The search field
    // claims its own Return, so one press starts one ride; a focused button
    // claims it too, to press itself.
    shortcut(QKeySequence(Qt::Key_Return), Key::enter);
    // Qt treats the keypad's Enter as a key apart from Return, so it needs its own shortcut.
    shortcut(QKeySequence(Qt::Key_Enter), Key::enter);
    // Space reaches the screen from the list (which takes no keys itself).
    installEventFilter(this);
    // Needs every control it names, so it runs when all of them have been made.
    orderTabStops();
}

void WorkoutsView::orderTabStops()
{
    // As the screen reads: the toolbar; the list column from its header down
    // to the error row; then the pane beside it (wide) or the bar below it
    // (narrow). Hidden and disabled stops are passed over.
    std::vector<QWidget*> chain{m_back};
    // Both switches are in the chain, so the order need not be set again when the width passes
    // between narrow and wide.
    for (TabSwitch* t : {m_narrowTabs, m_wideTabs}) {
        chain.push_back(t->button(Tab::week));
        chain.push_back(t->button(Tab::ready));
    }
    chain.push_back(m_search->edit());
    chain.push_back(m_search->clearButton());
    chain.push_back(m_length);
    for (QAbstractButton* chip : m_chips->chipButtons())
        chain.push_back(chip);
    chain.push_back(m_list);
    chain.push_back(m_list->freeRideButton());
    chain.push_back(m_list->clearFiltersButton());
    chain.push_back(m_error->retryButton());
    chain.push_back(m_pane->startButton());
    chain.push_back(m_bottom->startButton());
    // Each call puts one widget after another, so the pairs must be linked from front to back: a
    // before b, then b before c.
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void WorkoutsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Waits for the first show, when the list can really take the keys. Later shows leave the
    // focus where it is.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        setFocusTo(Focus::list);
    }
    // The constructor's render() could not scroll, since it scrolls only a visible screen.
    // Forgetting m_scrolledTo and rendering again brings the selected row into view once.
    if (!m_scrolledOnce) {
        m_scrolledOnce = true;
        m_scrolledTo.reset();
        render();
    }
}

void WorkoutsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The sheet is for narrow windows only.
    if (isWide() && m_state.previewing) {
        QPointer<WorkoutsView> self(this);
        // Closing goes through apply() like any other step, with the new state and its effect
        // together. Once the screen is wide the pane shows the same pick.
        Step step{m_state, {}};
        step.state.previewing = false;
        step.effects.push_back(Effect{Effect::Kind::closePreview, {}, {}, {}});
        if (!apply(std::move(step)) || !self)
            return;
    }
    render();
}

// Places the parts by hand for the present width. It is called at the end of render(), when the
// widgets have their contents and their size hints are up to date.
void WorkoutsView::layoutParts()
{
    const double w = std::min<double>(width(), maxWidth);
    // Centres the content when the window is wider than maxWidth: with 200 to spare, `left` is
    // 100.
    const int left = int((width() - w) / 2);
    const int content = int(w);
    const int top = int(toolbarHeight);
    // Held at 0 or more, so a window lower than the toolbar gives no negative heights.
    const int below = std::max(0, height() - top);

    m_toolbar->setGeometry(left, 0, content, top);
    m_back->move(int(toolbarLeading), (top - m_back->height()) / 2);
    // The title gets its natural size before that size is used to centre it.
    m_title->adjustSize();
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge and 8
    // for the gap.
    m_title->move(m_back->geometry().right() + 1 + 8, (top - m_title->height()) / 2);
    const bool wide = isWide();
    m_narrowTabs->setVisible(!wide);
    m_wideTabs->setVisible(wide);
    m_narrowTabs->move(content - int(toolbarTrailing) - m_narrowTabs->width(), (top - m_narrowTabs->height()) / 2);
    m_wideTabs->move((content - m_wideTabs->width()) / 2, (top - m_wideTabs->height()) / 2);

    m_header->layout()->setContentsMargins(14, 2, wide ? 12 : 14, 10);
    if (wide) {
        m_listColumn->setGeometry(left, top, int(listWidth), below);
        m_rule->setGeometry(left + int(listWidth), top, 1, below);
        // The list, the rule's single pixel and the pane together fill `content` exactly.
        m_pane->setGeometry(left + int(listWidth) + 1, top, content - int(listWidth) - 1, below);
        m_rule->show();
        m_pane->show();
        m_bottom->hide();
    } else {
        // The bar gets its wanted height but no more than there is. With 500 below the toolbar and
        // a bar of 80, the list column keeps 420.
        const int bar = std::min(below, m_bottom->sizeHint().height());
        m_listColumn->setGeometry(left, top, content, below - bar);
        m_bottom->setGeometry(left, top + below - bar, content, bar);
        m_rule->hide();
        m_pane->hide();
        m_bottom->show();
    }
}

void WorkoutsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Look::color(Theme::Color::background));
    // The rule is an empty widget that only marks the place. The line is painted here, and not at
    // all in a narrow window, where the rule is hidden.
    if (m_rule->isVisible())
        painter.fillRect(m_rule->geometry(), BrowserLook::hairline());
}

// Stores the step's state and then carries out its effects in order. False means that the screen
// is gone, and the caller must return without touching a member. The step is taken by value, so
// the list of effects outlives the screen if one of them destroys it.
bool WorkoutsView::apply(Step step)
{
    QPointer<WorkoutsView> self(this);
    // Stored before the effects run: the model's signals come back into modelChanged() during
    // them, and that reads m_state.
    m_state = std::move(step.state);
    for (const Effect& e : step.effects) {
        switch (e.kind) {
        case Effect::Kind::chooseBuiltIn:
            // Each kind carries its own payload: chooseBuiltIn needs `workout`, selectSession
            // `session` and restore `choice`. They are used without a test, so whoever makes the
            // effect must fill them in.
            m_model.chooseBuiltIn(*e.workout);
            break;
        case Effect::Kind::selectSession:
            // Runs to its first wait at once: the model's selection changes
            // before this returns, and the handlers see it re-entrantly.
            m_model.select(*e.session, true);
            break;
        case Effect::Kind::restore: {
            const Choice& c = *e.choice;
            m_model.restoreChoice(AppModel::RidePick{c.selected, c.workout, c.catalog, c.free}, c.workoutFor);
            break;
        }
        case Effect::Kind::close:
            m_model.closeWorkouts();
            break;
        case Effect::Kind::startRide:
            m_model.startRide();
            break;
        case Effect::Kind::openPreview:
            openPreview();
            break;
        case Effect::Kind::closePreview:
            closePreview();
            break;
        case Effect::Kind::restartFetch:
            restartFetch();
            break;
        }
        // Checked after each effect and not just at the end, because the next one would already
        // use members.
        if (!self)
            return false;
    }
    return true;
}

// Brings state and model to rest after a change. It compares what is observed now with the last
// observation, runs the handlers for the differences, and looks again because those handlers can
// cause further changes.
void WorkoutsView::react()
{
    if (m_reacting)
        return; // the running pass looks again
    // Signals raised by the handlers return here and leave at once. The early returns below do not
    // reset the flag, because they are taken only when the screen no longer exists.
    m_reacting = true;
    QPointer<WorkoutsView> self(this);
    // Each handler reads the model as the previous one left it.
    for (int pass = 0; pass < 8; ++pass) {
        const Observed now = observe(m_state, inputs());
        if (now == m_observed)
            break;
        // The new observation is stored before the handlers run, so whatever they change shows up
        // as a difference in the next pass.
        const Observed before = std::exchange(m_observed, now);
        if (!apply(rowsChanged(m_state, inputs(), before, now)) || !self)
            return;
        // After a tab change the first pass runs rowsChanged() and then tabChanged(). If these
        // move the selection, a second pass deals with that.
        if (before.tab != now.tab && (!apply(tabChanged(m_state, inputs())) || !self))
            return;
        if (before.rideIDs != now.rideIDs && (!apply(pickFirstIfNone(m_state, inputs())) || !self))
            return;
        if (fetchesAgain(before, now))
            restartFetch();
    }
    m_reacting = false;
}

void WorkoutsView::modelChanged()
{
    // Nothing is lost by leaving: the running react() observes the model again, and its caller
    // renders afterwards. A signal raised by apply() outside react() does the whole job here, and
    // the caller's own react() then finds nothing left to do.
    if (m_reacting)
        return;
    QPointer<WorkoutsView> self(this);
    react();
    if (self)
        render();
}

// Writes state and model into the widgets and decides nothing itself. It does not run during
// react(), when the state may be half changed, nor inside itself when a widget signals back.
void WorkoutsView::render()
{
    if (m_reacting || m_rendering)
        return;
    m_rendering = true;
    // One snapshot for the whole pass, so the selection, the rows and the shown pick belong
    // together.
    const Inputs in = inputs();
    const std::optional<QString> selected = selectedID(m_state, in);
    const std::optional<WorkoutPick> shown = WorkoutBrowser::pick(m_state, in);

    for (TabSwitch* t : {m_narrowTabs, m_wideTabs})
        t->setTab(m_state.tab);
    m_search->setQuery(m_state.query);
    const bool ready = m_state.tab == Tab::ready;
    m_length->setVisible(ready);
    m_length->setMaxMinutes(m_state.maxMinutes);
    m_chips->setVisible(ready);
    m_chips->setKind(m_state.kind);
    m_planLine->setVisible(!ready);

    std::vector<BrowserRow> rows;
    if (ready) {
        for (const CatalogWorkout& w : workouts(m_state, in)) {
            BrowserRow row;
            row.id = w.id;
            row.pick = WorkoutPick::of(w, in.model.ftp);
            row.ftp = in.model.ftp;
            row.detail = WorkoutBrowserText::builtInDetail(w);
            // Comparing an empty optional with an id gives false, so without a selection no row is
            // marked.
            row.selected = selected == w.id;
            rows.push_back(std::move(row));
        }
        if (filtered(m_state)) {
            BrowserRow note;
            note.type = BrowserRow::Type::filterNote;
            // Counted before the note is added, so rows.size() is the number of workouts left.
            // With 12 of 40 workouts left, the note is given 12 and 40.
            note.detail = WorkoutBrowserText::filterCount(qint64(rows.size()), qint64(in.workouts().size()));
            rows.push_back(std::move(note));
        }
    } else {
        for (const PlannedSession& s : rides(m_state, in)) {
            // Null until the ride's document has been fetched. The row is then made from the
            // session alone, and the render after the fetch fills in the rest.
            const LoadedWorkout* document = loaded(m_state, in.model, s);
            BrowserRow row;
            row.id = s.id;
            row.pick = WorkoutPick::of(s, document ? &document->detail : nullptr, in.model.ftp, in.model.today);
            row.ftp = in.model.ftp;
            row.detail = WorkoutBrowserText::plannedDetail(row.pick);
            row.selected = selected == s.id;
            rows.push_back(std::move(row));
        }
        BrowserRow free;
        // Added last whether or not there are rides, so this tab is never an empty list.
        free.type = BrowserRow::Type::freeRide;
        rows.push_back(std::move(free));
    }
    m_rows->setRows(std::move(rows));
    // Asked for explicitly, because rows of the same shape are only repainted in place, and the
    // buttons need their positions checked even then.
    m_list->placeButtons();
    m_error->setError(m_model.errorText());

    // The pane and the bar both get the pick, though only one of them is shown, so a change of
    // width needs no catching up.
    m_pane->setPick(shown);
    m_bottom->setPick(shown);
    if (m_previewPane)
        m_previewPane->setPick(shown);
    layoutParts();

    // The list shows the selection, scrolling the least it takes.
    if (selected && selected != m_scrolledTo && isVisible()) {
        // m_scrolledTo is set only when the row was found, so a selection not yet listed is tried
        // again at a later render. One already scrolled to is left alone, so rendering does not
        // undo the rider's own scrolling.
        if (const int row = m_rows->rowOf(*selected); row >= 0) {
            m_list->scrollTo(m_rows->index(row), QAbstractItemView::EnsureVisible);
            m_scrolledTo = selected;
        }
    } else if (!selected) {
        // Forgotten with the selection, so choosing the same workout again later scrolls to it
        // again.
        m_scrolledTo.reset();
    }
    update();
    m_rendering = false;
}

// The one way in for the keys. keyAction() turns the key into an action by the focus, the open
// preview, the width and whether there is a pick; most actions then share the react and render at
// the end.
void WorkoutsView::key(Key k)
{
    const KeyContext context{m_state.focus, m_state.previewing, isWide(), pick().has_value()};
    QPointer<WorkoutsView> self(this);
    switch (keyAction(k, context)) {
    case KeyAction::passThrough:
        return;
    case KeyAction::moveUp:
    case KeyAction::moveDown:
        // The context is a constant copy, so asking keyAction() again gives the same answer and
        // tells up from down.
        if (!apply(WorkoutBrowser::move(m_state, inputs(), keyAction(k, context) == KeyAction::moveUp ? -1 : 1)) || !self)
            return;
        break;
    case KeyAction::focusSearch:
        setFocusTo(Focus::search);
        break;
    case KeyAction::openPreview:
        openPreview();
        break;
    case KeyAction::closePreview:
        closePreview();
        break;
    case KeyAction::cancelSearch:
        // Changes only the state. The field gets its new text from render() at the end.
        m_state = cancelSearch(m_state);
        setFocusTo(Focus::list);
        break;
    case KeyAction::submitSearch:
        if (!apply(submitSearch(m_state, inputs())) || !self)
            return;
        break;
    case KeyAction::startRide: {
        // The Start ride button shown takes it, so its disabled state holds.
        StartRideButton* button = isWide() ? m_pane->startButton() : m_bottom->startButton();
        if (button->isEnabled())
            button->click();
        // Returns without rendering: the ride may already have taken this screen away, and model
        // changes arrive through modelChanged().
        return;
    }
    case KeyAction::back:
        goBack();
        return;
    }
    if (!self)
        return;
    react();
    if (self)
        render();
}

void WorkoutsView::setFocusTo(Focus focus)
{
    // Set here as well as by the focused signals, because setFocus() on a widget that already has
    // the focus sends no event.
    m_state.focus = focus;
    if (focus == Focus::search)
        m_search->edit()->setFocus(Qt::ShortcutFocusReason);
    else
        m_list->setFocus(Qt::OtherFocusReason);
}

// The screen filters its own events to catch the Space that BrowserList passed up. If keyAction()
// does not answer with the preview, or a modifier is held, the key goes on as usual.
bool WorkoutsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        if (press->key() == Qt::Key_Space && press->modifiers() == Qt::NoModifier) {
            const KeyContext context{m_state.focus, m_state.previewing, isWide(), pick().has_value()};
            if (keyAction(Key::space, context) == KeyAction::openPreview) {
                openPreview();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WorkoutsView::rowClicked(const QModelIndex& index, const QPoint& position)
{
    // Points into the list model's rows, so it holds only until they are next replaced.
    const auto* row = index.data(WorkoutListModel::RowRole).value<const BrowserRow*>();
    if (!row)
        return;
    QPointer<WorkoutsView> self(this);
    switch (row->type) {
    case BrowserRow::Type::workout: {
        setFocusTo(Focus::list);
        // Copied before apply(), because the model's signals can render new rows during the call
        // and leave `row` dangling.
        const QString id = row->id;
        if (!apply(select(m_state, inputs(), id, true)) || !self)
            return;
        break;
    }
    case BrowserRow::Type::freeRide:
        m_model.chooseFreeRide(); // shows Today: this screen goes
        return;
    case BrowserRow::Type::filterNote:
        // The note's row is wider than its link, and a click beside the link does nothing.
        if (!PickRowDelegate::clearFiltersRect(QRectF(m_list->visualRect(index)), *row).contains(position))
            return;
        m_state = WorkoutBrowser::clearFilters(m_state);
        break;
    }
    react();
    if (self)
        render();
}

void WorkoutsView::chooseTab(Tab tab)
{
    if (tab == m_state.tab)
        return;
    // Only the state is set. react() finds the tab different from the last observation and runs
    // what a tab change needs.
    m_state.tab = tab;
    QPointer<WorkoutsView> self(this);
    react();
    if (self)
        render();
}

void WorkoutsView::editQuery(const QString& query)
{
    // Stored as typed. Whether the selection has to move is left to react(), and render() filters
    // the list anew.
    m_state.query = query;
    QPointer<WorkoutsView> self(this);
    react();
    if (self)
        render();
}

void WorkoutsView::chooseKind(std::optional<WorkoutKind> kind)
{
    // Choosing the present kind again leaves the observation unchanged, so react() has nothing to
    // do for it.
    m_state.kind = kind;
    QPointer<WorkoutsView> self(this);
    react();
    if (self)
        render();
}

void WorkoutsView::chooseLength(std::optional<qint64> minutes)
{
    // The same path as the kind: state first, then react() for the consequences, then render().
    m_state.maxMinutes = minutes;
    QPointer<WorkoutsView> self(this);
    react();
    if (self)
        render();
}

void WorkoutsView::clearFilters()
{
    // The qualified name calls the function that returns a cleared state; without it this method
    // would call itself.
    m_state = WorkoutBrowser::clearFilters(m_state);
    QPointer<WorkoutsView> self(this);
    react();
    if (self)
        render();
}

void WorkoutsView::goBack()
{
    // The sheet is closed first, while the screen that owns it still exists. Nothing follows
    // apply(), so its result is not needed.
    closePreview();
    apply(back(m_state, inputs())); // this screen may be gone after
}

void WorkoutsView::openPreview()
{
    // One sheet at a time, so a second Space or shortcut does not open another over it.
    if (m_preview)
        return;
    m_state.previewing = true;
    auto* dialog = new QDialog(this);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFixedSize(int(previewWidth), int(previewHeight));
    dialog->setAccessibleName(text("Preview"));
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, Look::color(Theme::Color::background));
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 14, 0, 0);
    m_previewPane = new WorkoutDetailPane(m_model, m_clock, true, dialog);
    // The sheet starts with the present pick, and render() keeps it up to date through
    // m_previewPane while it is open.
    m_previewPane->setPick(pick());
    column->addWidget(m_previewPane);
    m_previewPane->startButton()->makeDefault(dialog);
    // Space without modifiers closes the sheet unless a focused button takes
    // it; Escape closes it as the dialog's own cancel.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), dialog);
    space->setContext(Qt::WindowShortcut);
    connect(space, &QShortcut::activated, dialog, &QDialog::reject);
    connect(m_previewPane, &WorkoutDetailPane::closeRequested, dialog, &QDialog::reject);
    QPointer<WorkoutsView> self(this);
    // Every way of closing the sheet ends here: Done, Space, Escape and closePreview(). With
    // `this` as the context, the handler no longer runs once the screen is gone.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        // Clears the records only if they still belong to this dialog, so a late signal cannot
        // clear those of a newer sheet.
        if (m_preview == dialog) {
            m_preview.clear();
            m_previewPane = nullptr;
            m_state.previewing = false;
            // The keys come back to the screen.
            window()->activateWindow();
            m_list->setFocus(Qt::OtherFocusReason);
        }
        // Deleted later because this code runs inside a signal of the dialog itself.
        dialog->deleteLater();
    });
    // Set before open(), so the finished handler recognises the dialog however soon it closes.
    // open() returns at once and does not wait for the sheet to close.
    m_preview = dialog;
    // The keys go to the sheet, no control of it: Return starts the ride as its
    // hint says, Space closes the sheet, and Tab brings the ring to Done first.
    dialog->setFocusPolicy(Qt::StrongFocus);
    dialog->open();
    dialog->setFocus(Qt::OtherFocusReason);
    dialog->activateWindow();
}

void WorkoutsView::closePreview()
{
    m_state.previewing = false;
    // Emits finished, whose handler clears m_preview and gives the keys back to the list. With no
    // sheet open there is nothing more to do.
    if (m_preview)
        m_preview->reject();
}

void WorkoutsView::restartFetch()
{
    QStringList ids;
    for (const PlannedSession& s : upcoming(inputs().model))
        ids << s.id;
    // The raised number makes a running fetch out of date: it stops when its present request
    // returns. The new one skips documents already held, so little is fetched twice.
    fetchDetails(++m_fetchGeneration, ids);
}

// Fetches the missing documents one after another. The ids are taken by value because the
// coroutine goes on after its caller has returned, when a reference to the caller's list would
// dangle.
QCoro::Task<> WorkoutsView::fetchDetails(quint64 generation, QStringList ids)
{
    QPointer<WorkoutsView> self(this);
    for (const QString& id : ids) {
        if (m_state.details.contains(id))
            continue;
        // A client made afresh from the token of this moment. It sends the id
        // as one path segment and refuses one that names another resource.
        const APIClient client = m_makeClient(m_model.token());
        // Kept in a named local, so the call lives on across the wait.
        auto call = client.workout(id);
        const auto answer = co_await call;
        // `self` has to be tested first, since the generation is a member and cannot be read once
        // the screen is gone.
        if (!self || generation != m_fetchGeneration)
            co_return; // the screen went, or the rides changed and a newer fetch runs
        if (answer) {
            // Shown as soon as it arrives. If the second of three requests fails, the first and
            // third are still stored and rendered.
            m_state.details.insert(id, *answer);
            render();
        }
        // A failed document is let go; the next ride is fetched all the same.
    }
}

} // namespace veltrano
