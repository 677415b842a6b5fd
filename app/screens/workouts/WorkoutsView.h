#pragma once

// The workout browser: the screen where the rider picks the next ride from the
// coming days of the plan or from the built-in workouts, reads it in the detail
// pane and starts it. Its rules are WorkoutBrowser's (core); this view keeps
// the browser's state, shows it, turns the rider's clicks and keys into the
// rules' operations and applies the effects they return to the app model.
//
// It also fetches the workout documents of the upcoming planned rides, one at
// a time, through the service client. A fetch cannot be called back: each
// answer is dropped when the screen has gone or the rides changed meanwhile.
//
// Wide (640 points and more): the list column beside the detail pane. Narrow:
// the list column above a bottom bar, and Space previews the pick in a sheet.

#include "screens/WorkoutBrowser.h"
#include "service/APIClient.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QShortcut;

namespace veltrano {

class AppModel;
class BottomBar;
class Clock;
class ErrorRow;
class KindChips;
class LengthMenu;
class PickRowDelegate;
class PlainButton;
class SearchField;
class TabSwitch;
class WorkoutDetailPane;
class WorkoutListModel;

// The browser's list: rows painted by a delegate, no selection, cursor keys or
// type-ahead of its own (keys go on to the screen), hover by mouse tracking.
// The list is one Tab stop, whose rows the cursor keys choose; the rows that
// are buttons (Free ride, the filter note's "Clear filters"), which the cursor
// keys never reach, are Tab stops of their own after it, laid over their rows.
class BrowserList : public QListView {
    Q_OBJECT
public:
    explicit BrowserList(QWidget* parent = nullptr);
    void keyboardSearch(const QString&) override {}

    QAbstractButton* freeRideButton() const;
    QAbstractButton* clearFiltersButton() const;
    // Lays the row buttons over their rows, or hides them without their row.
    void placeButtons();

signals:
    void rowClicked(const QModelIndex& index, const QPoint& position);
    void focused();
    void freeRideChosen();
    void clearFiltersChosen();

protected:
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The row of the button's kind, -1 when the list has none.
    int rowFor(const PlainButton* button) const;

    PlainButton* m_freeRide = nullptr;
    PlainButton* m_clearFilters = nullptr;
};

class WorkoutsView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Documents already known, by planned-session id.
        QHash<QString, LoadedWorkout> details;
        std::optional<WorkoutKind> kind;
        std::optional<qint64> maxMinutes;
        // The service client for one call with the given token.
        std::function<APIClient(std::optional<QString>)> makeClient;
    };

    WorkoutsView(AppModel& model, const Clock& clock, QWidget* parent = nullptr);
    WorkoutsView(AppModel& model, const Clock& clock, Options options, QWidget* parent = nullptr);
    ~WorkoutsView() override;

    const WorkoutBrowser::State& state() const { return m_state; }
    std::optional<WorkoutPick> pick() const;
    bool isWide() const;

    // The parts, for the tests and the screenshots.
    BrowserList* list() const { return m_list; }
    WorkoutListModel* rows() const { return m_rows; }
    SearchField* searchField() const { return m_search; }
    TabSwitch* tabs() const;
    LengthMenu* lengthMenu() const { return m_length; }
    KindChips* chips() const { return m_chips; }
    ErrorRow* errorRow() const { return m_error; }
    BottomBar* bottomBar() const { return m_bottom; }
    WorkoutDetailPane* pane() const { return m_pane; }
    QAbstractButton* backButton() const { return m_back; }
    QLabel* title() const { return m_title; }
    QDialog* preview() const { return m_preview; }
    WorkoutDetailPane* previewPane() const { return m_previewPane; }

    // The rider's operations (the controls call these).
    void chooseTab(WorkoutBrowser::Tab tab);
    void editQuery(const QString& query);
    void chooseKind(std::optional<WorkoutKind> kind);
    void chooseLength(std::optional<qint64> minutes);
    void clearFilters();
    void goBack();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WorkoutBrowser::Inputs inputs() const;
    void build();
    void orderTabStops();
    void layoutParts();
    // The state and effects of one step, applied in order. False when the
    // screen went away meanwhile.
    bool apply(WorkoutBrowser::Step step);
    // The change handlers, until nothing changes any more.
    void react();
    void modelChanged();
    void render();
    void key(WorkoutBrowser::Key key);
    void setFocusTo(WorkoutBrowser::Focus focus);
    void rowClicked(const QModelIndex& index, const QPoint& position);
    void openPreview();
    void closePreview();
    void restartFetch();
    QCoro::Task<> fetchDetails(quint64 generation, QStringList ids);

    AppModel& m_model;
    const Clock& m_clock;
    std::function<APIClient(std::optional<QString>)> m_makeClient;
    WorkoutBrowser::State m_state;
    WorkoutBrowser::Observed m_observed;
    bool m_reacting = false;
    bool m_rendering = false;
    quint64 m_fetchGeneration = 0;
    std::optional<QString> m_scrolledTo;
    bool m_scrolledOnce = false;
    bool m_focusedOnce = false;

    QWidget* m_toolbar = nullptr;
    QAbstractButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    TabSwitch* m_narrowTabs = nullptr;
    TabSwitch* m_wideTabs = nullptr;
    QWidget* m_listColumn = nullptr;
    QWidget* m_header = nullptr;
    SearchField* m_search = nullptr;
    LengthMenu* m_length = nullptr;
    KindChips* m_chips = nullptr;
    QLabel* m_planLine = nullptr;
    BrowserList* m_list = nullptr;
    WorkoutListModel* m_rows = nullptr;
    PickRowDelegate* m_delegate = nullptr;
    ErrorRow* m_error = nullptr;
    QWidget* m_rule = nullptr;
    WorkoutDetailPane* m_pane = nullptr;
    BottomBar* m_bottom = nullptr;
    QPointer<QDialog> m_preview;
    WorkoutDetailPane* m_previewPane = nullptr;
};

} // namespace veltrano
