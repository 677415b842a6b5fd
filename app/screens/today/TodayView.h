#pragma once

// The Today screen: the date, one card for today's ride choice, the devices
// card, the error line with Retry while the model holds an error, and the two
// actions: choose another ride, or Start ride (also Return, while enabled).
// It renders from the app model on each change it reads and acts only through
// the model; "now" is the clock's.

#include "screens/Presence.h"
#include "screens/common/StartButton.h"
#include "screens/today/TodayState.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QShortcut;
class QVBoxLayout;
class QVariantAnimation;

namespace veltrano {

class AppModel;
class CapsuleButton;
class Caption;
class Clock;
class DevicesCard;
class Motion;
class Spinner;

class TodayView : public QWidget {
    Q_OBJECT
public:
    TodayView(AppModel& model, const Clock& clock, QWidget* parent = nullptr);

    // Shows `state`; the model's state comes through here on every change. The
    // screenshot program shows made-up states with it.
    void render(const TodayState& state);
    const TodayState& shown() const { return m_state; }

    // The card on screen (a WorkoutCardView, CatalogCardView, ..., or the
    // loading spinner's frame).
    QWidget* card() const { return m_card; }
    // The card that is fading out after a change, while it does.
    QWidget* leavingCard() const { return m_leaving; }
    Caption* dateLine() const { return m_date; }
    DevicesCard* devicesCard() const { return m_devices; }
    QWidget* errorRow() const { return m_errorRow; }
    QLabel* errorLabel() const { return m_errorText; }
    QWidget* retryButton() const { return m_retry; }
    CapsuleButton* chooseButton() const { return m_choose; }
    StartButton* startButton() const { return m_start; }
    Spinner* startSpinner() const { return m_startSpinner; }

private:
    void renderModel();
    // True when the card on screen no longer shows `state`'s card.
    bool cardChanged(const TodayState& state) const;
    QWidget* makeCard(const TodayState& state);
    // Takes `card` off the card area: at once, or fading out where it stands,
    // deleted at the end of its fade.
    void leave(QWidget* card, Presence::Move move);
    // Moves the card area from `from` points high to the new card's height on
    // the spring.
    void moveCardHeight(int from);
    // The card's own Tab stops, in their order.
    QList<QWidget*> cardStops() const;
    // Puts the card's Tab stops where the card reads, after the profile button.
    void orderCardStops();
    // The keyboard was on the card that went: it goes on to Start ride, or to
    // the next stop after the card.
    void focusAfterCard();

    AppModel& m_model;
    const Clock& m_clock;
    Motion& m_motion;
    TodayState m_state;
    bool m_rendered = false;
    // The next render follows a change of the workout or the built-in pick:
    // its new card fades in.
    bool m_animateNext = false;

    Caption* m_date;
    QWidget* m_profile;
    QWidget* m_cardFrame;
    QVBoxLayout* m_cardArea;
    QVariantAnimation* m_cardHeight;
    QWidget* m_card = nullptr;
    QPointer<QWidget> m_leaving;
    DevicesCard* m_devices;
    QWidget* m_errorRow;
    QLabel* m_errorText;
    QWidget* m_retry;
    CapsuleButton* m_choose;
    StartButton* m_start;
    Spinner* m_startSpinner;
};

} // namespace veltrano
