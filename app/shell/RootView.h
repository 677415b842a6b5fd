#pragma once

// The one view of the main window: it shows the view of the app model's screen
// (the Bluetooth-blocked view in place of the screens that need the radio),
// plays the transition when the shown screen's identity changes, and tells the
// window its place and the content height to fit, through the model's window
// hooks. Scrolled screens sit in a scroll area; their content height, and the
// ride window's own height, are measured on every layout change. Over the ride
// summary it lays the "Ride summary" title. Before the model exists (it is
// built after the first frame) it shows the loading screen.

#include "screens/RootRoute.h"
#include "shell/ScreenFactories.h"

#include <QPixmap>
#include <QScrollArea>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;


namespace veltrano {

class AppModel;
class Motion;

class RootView final : public QWidget {
    Q_OBJECT
public:
    // The height a part of a screen comes to rest at while a spring moves its
    // height (an int property of the part): the screen's fitted height counts
    // it in place of the passing one.
    static constexpr const char* restingHeightProperty = "veltranoRestingHeight";
    // True on a screen while it shows a passing state, one that data on its
    // way will change (a bool property of the screen's view): the window
    // keeps the height it had until the screen comes to rest.
    static constexpr const char* passingProperty = "veltranoPassing";

    RootView(ScreenFactories factories, Motion& motion, QWidget* parent = nullptr);
    ~RootView() override;

    // The factories of the screens to come; the one showing stays.
    void setFactories(ScreenFactories factories) { m_factories = std::move(factories); }
    // Once: from here on the view follows the model and reports to its window
    // hooks (the place and, when there is one, the fitted height at once).
    void setModel(AppModel& model);

    QString screenID() const { return m_screenID; }
    // The current screen's view, and its wrapping scroll area for scrolled screens.
    QWidget* screen() const { return m_screen; }
    QScrollArea* scrollArea() const { return m_scroll; }
    std::optional<double> scrollContentHeight() const { return m_scrollContentHeight; }
    std::optional<double> rideHeight() const { return m_rideHeight; }
    // The "Ride summary" title; hidden at every other place.
    QLabel* summaryTitle() const { return m_title; }
    bool transitioning() const;
    // Whether the window last drew the current screen at least as much as the
    // one it replaces: always without a transition, during one from the frame
    // half way along it. The live screen takes the pointer and keys all along.
    bool screenInSight() const;
    // The view that draws the transition's frames over the live screen.
    const QWidget* transitionView() const;
    // Where along the spring the transition's last painted frame stood (0 at
    // its start, 1 at rest); none before its first frame or without one.
    std::optional<double> transitionProgress() const;
    // How long a transition over `size` (in points) plays: until its frames
    // look as at rest.
    static double transitionSeconds(const QSize& size, double devicePixelRatio);

signals:
    // A new screen's view came in.
    void screenEntered(const QString& screenID);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Transition;

    RouteFacts facts() const;
    // Follows a change of the model: a new screen when the identity changed,
    // then the title and the reports.
    void refresh();
    void enter(const RouteFacts& facts);
    QWidget* build(RootRoute::View view);
    void scheduleMeasure();
    void measure();
    // Measures the screen's content height (scrolled screens) or the ride
    // window's height at the width the screen is laid out at.
    void measureScreen();
    void report();
    // Whether the screen shows a passing state (passingProperty).
    bool screenPassing() const;
    // Tells the window a new place, and learns the width it takes for it.
    void reportPlace(Place place);
    void layoutChildren();
    // What the stage shows now, as the transition draws it.
    QPixmap stagePicture() const;
    // Its size in device pixels.
    QSize stagePixels() const;
    // Where the screens start: below the summary's title while it shows.
    double contentTop() const;

    ScreenFactories m_factories;
    Motion& m_motion;

    // What the joined model gives: the facts of the route, the screens' views
    // and the window hooks. Set by setModel(); the view itself knows nothing
    // of the model, so that it can show before the model's code is loaded.
    // Each answers as without a model once the model has gone.
    struct Link {
        std::function<bool()> alive;
        std::function<RouteFacts()> facts;
        std::function<QWidget*(RootRoute::View view)> build;
        std::function<void(Place place)> placeWindow;
        std::function<void(double height)> fitWindow;
        // The content width the window is to have; none: the width it has.
        std::function<std::optional<double>()> windowContentWidth;
    };
    Link m_link;
    bool joined() const { return m_link.alive && m_link.alive(); }

    // Holds the current screen's container; under the transition and the title.
    QWidget* m_stage;
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_screen;
    QPointer<QScrollArea> m_scroll;
    RootRoute::Route m_route;
    // The place of the shown screen: where in the window it lies.
    Place m_place = Place::loading;
    Transition* m_transition;
    QLabel* m_title;

    QString m_screenID;
    std::optional<double> m_scrollContentHeight;
    std::optional<double> m_rideHeight;
    bool m_measurePending = false;
    bool m_incomingChanged = false; // the incoming screen's content changed during the transition

    // What was last told to the window.
    std::optional<Place> m_reportedPlace;
    std::optional<double> m_reportedHeight;
    bool m_reportedOnce = false;
    // The content width the window is on its way to for the place last told
    // it, where that differs from the width it has: the screens are laid out
    // and measured at it until the window's width changes.
    std::optional<double> m_comingWidth;
    // The height the window keeps while the screen shows a passing state:
    // the outgoing screen's, or the screen's own from before the state began.
    std::optional<double> m_keptHeight;
    // The screen came in and the event loop has not turned since: the model
    // may still be starting what the screen is to show as passing (a plan
    // load follows the change to Today), so the height kept stays.
    bool m_entering = false;
};

} // namespace veltrano
