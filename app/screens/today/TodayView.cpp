#include "screens/today/TodayView.h"

#include "base/Text.h"
#include "model/AppModel.h"
#include "platform/Clock.h"
#include "platform/Motion.h"
#include "screens/ErrorText.h"
#include "screens/Formats.h"
#include "screens/account/AccountParts.h"
#include "screens/account/ProfileButton.h"
#include "screens/devices/DevicesCard.h"
#include "screens/stats/Glyph.h"
#include "screens/stats/PlainLabel.h"
#include "screens/today/TodayCards.h"
#include "shell/CapsuleButton.h"
#include "shell/Caption.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/RootView.h"
#include "shell/SpringHeight.h"
#include "shell/ViewMotion.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace veltrano {

namespace {

constexpr double kLoadingHeight = 220;

} // namespace

TodayView::TodayView(AppModel& model, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(clock)
    , m_motion(viewMotion())
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(32, 8, 32, 32);
    stack->setSpacing(24);

    auto* header = new QHBoxLayout;
    m_date = new Caption(QString(), QString(), Look::color(Theme::Color::tertiaryText), this);
    header->addWidget(m_date, 0, Qt::AlignVCenter);
    header->addStretch();
    m_profile = new ProfileButton(model, 32, this);
    header->addWidget(m_profile, 0, Qt::AlignVCenter);
    stack->addLayout(header);

    m_cardFrame = new QWidget(this);
    m_cardArea = new QVBoxLayout(m_cardFrame);
    m_cardArea->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_cardFrame);
    m_cardHeight = new QVariantAnimation(this);
    m_cardHeight->setDuration(Look::springDurationMs());
    m_cardHeight->setEasingCurve(Look::springCurve());
    connect(m_cardHeight, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& height) { m_cardFrame->setFixedHeight(height.toInt()); });
    connect(m_cardHeight, &QVariantAnimation::finished, this, [this] {
        m_cardFrame->setProperty(RootView::restingHeightProperty, QVariant());
        m_cardFrame->setMinimumHeight(0);
        m_cardFrame->setMaximumHeight(QWIDGETSIZE_MAX);
    });

    m_devices = new DevicesCard(model, clock, this);
    stack->addWidget(m_devices);

    m_errorRow = new QWidget(this);
    auto* error = new QHBoxLayout(m_errorRow);
    error->setContentsMargins(0, 0, 0, 0);
    error->setSpacing(8);
    error->addWidget(new Glyph(QStringLiteral("exclamationmark.circle.fill"), 13, Look::color(Theme::Color::red), 0,
                               m_errorRow),
                     0, Qt::AlignVCenter);
    // The message wraps rather than widen the screen past its window.
    m_errorText = new WrapLabel(m_errorRow);
    m_errorText->setFont(Fonts::text(13));
    setLabelColor(m_errorText, Theme::Color::secondaryText);
    error->addWidget(m_errorText, 0, Qt::AlignVCenter);
    m_retry = new TextButton(text("Retry"), 13, QFont::Normal, Look::color(Theme::Color::link), m_errorRow);
    error->addWidget(m_retry, 0, Qt::AlignVCenter);
    error->addStretch();
    stack->addWidget(m_errorRow);
    connect(static_cast<QAbstractButton*>(m_retry), &QAbstractButton::clicked, this, [this] { m_model.loadPlan(); });

    auto* actions = new QHBoxLayout;
    m_choose = new CapsuleButton(text("Choose another ride"), CapsuleButton::Kind::secondary);
    m_start = new StartButton(this);
    m_startSpinner = m_start->spinner();
    actions->addWidget(m_choose, 0, Qt::AlignVCenter);
    actions->addStretch();
    actions->addWidget(m_start, 0, Qt::AlignVCenter);
    // 8 points above the actions, besides the stack's spacing.
    auto* actionsFrame = new QVBoxLayout;
    actionsFrame->setContentsMargins(0, 8, 0, 0);
    actionsFrame->addLayout(actions);
    stack->addLayout(actionsFrame);
    stack->addStretch();
    m_start->makeDefault(this);
    // Tab goes left to right, as the row reads.
    setTabOrder(m_choose, m_start);
    connect(m_choose, &CapsuleButton::clicked, this, [this] { m_model.setScreen(Screen::chooseRide()); });
    connect(m_start, &CapsuleButton::clicked, this, [this] {
        if (m_state.canStart)
            m_model.startRide();
    });

    // Changes of the workout and of the built-in pick move the screen; others
    // apply at once.
    connect(&model, &AppModel::workoutChanged, this, [this] { m_animateNext = true; });
    connect(&model, &AppModel::catalogPickChanged, this, [this] { m_animateNext = true; });
    for (auto signal : {&AppModel::todayCardChanged, &AppModel::catalogPickChanged, &AppModel::selectedChanged,
                        &AppModel::workoutChanged, &AppModel::ftpChanged, &AppModel::lastRideChanged,
                        &AppModel::errorTextChanged, &AppModel::startingChanged, &AppModel::sessionChanged,
                        &AppModel::isFreeRideChanged, &AppModel::busyChanged, &AppModel::tokenChanged})
        connect(&model, signal, this, &TodayView::renderModel);
    renderModel();
}

void TodayView::renderModel() { render(TodayState::of(m_model)); }

bool TodayView::cardChanged(const TodayState& state) const
{
    if (!m_rendered || !m_card)
        return true;
    return state.card != m_state.card || state.workout != m_state.workout || state.session != m_state.session
           || state.catalog != m_state.catalog || state.finished != m_state.finished || state.ftp != m_state.ftp;
}

QWidget* TodayView::makeCard(const TodayState& state)
{
    switch (state.card) {
    case TodayCard::freeRide:
        return new FreeRideCardView(this);
    case TodayCard::readyMade:
        if (state.catalog)
            return new CatalogCardView(*state.catalog, state.ftp, this);
        break;
    case TodayCard::planned:
        if (state.workout && state.session)
            return new WorkoutCardView(*state.workout, *state.session, state.ftp, this);
        break;
    case TodayCard::finished:
        if (state.finished)
            return new FinishedRideCardView(*state.finished, this);
        break;
    case TodayCard::loading: {
        auto* frame = new QWidget(this);
        frame->setMinimumHeight(int(kLoadingHeight));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* spinner = new Spinner(20, Look::color(Theme::Color::secondaryText), frame);
        spinner->setAccessibleName(text("Loading"));
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        return frame;
    }
    case TodayCard::empty:
        break;
    }
    return new EmptyRideCardView([this] { m_model.chooseFreeRide(); }, this);
}

void TodayView::leave(QWidget* card, Presence::Move move)
{
    m_cardArea->removeWidget(card);
    if (card == m_leaving)
        m_leaving = nullptr;
    if (move != Presence::Move::fadeOut) {
        // A card may go because of its own button (the empty card's Free
        // ride): it leaves once that press is over.
        card->hide();
        card->deleteLater();
        return;
    }
    // It fades where it stands, under the card that replaces it, and takes
    // neither clicks nor the keyboard focus meanwhile.
    if (card->isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    card->setFocusPolicy(Qt::NoFocus);
    for (QWidget* part : card->findChildren<QWidget*>()) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        part->setFocusPolicy(Qt::NoFocus);
    }
    card->lower();
    m_leaving = card;
    springFade(card, 0, m_motion, {}, [this, card] {
        if (m_leaving == card)
            m_leaving = nullptr;
        card->hide();
        card->deleteLater();
    });
}

void TodayView::moveCardHeight(int from)
{
    if (!isVisible())
        return;
    const int to = m_card->hasHeightForWidth() ? m_card->heightForWidth(m_cardFrame->width())
                                               : m_card->sizeHint().height();
    m_cardHeight->stop();
    const int resting = std::max(to, m_card->minimumHeight());
    // The window whose height follows Today's asks for the card's resting
    // height, never a passing one.
    m_cardFrame->setProperty(RootView::restingHeightProperty, resting);
    m_cardHeight->setStartValue(from);
    m_cardHeight->setEndValue(resting);
    m_cardHeight->start();
}

void TodayView::render(const TodayState& state)
{
    m_date->setText(Formats::longDay(m_clock.now()));

    // Only a change of the workout or the built-in pick moves, and only on
    // screen.
    const bool animate =
        std::exchange(m_animateNext, false) && m_rendered && !m_motion.reduceMotion() && isVisible();
    bool focusWent = false;
    if (cardChanged(state)) {
        // A card may go with the keyboard on it (the empty card's Free ride).
        focusWent = m_card && m_card->isAncestorOf(QApplication::focusWidget());
        const Presence::Swap swap = Presence::swap(animate);
        if (m_leaving)
            leave(m_leaving, swap.earlier);
        const int before = m_cardFrame->height();
        if (m_card)
            leave(m_card, swap.outgoing);
        m_card = makeCard(state);
        m_cardArea->addWidget(m_card);
        // Shown now, not from the event loop as a layout shows what it takes
        // in: the screen measured before then would count the card area
        // without its card.
        m_card->setVisible(true);
        orderCardStops();
        if (swap.incoming == Presence::Move::fadeIn)
            springFadeIn(m_card, m_motion);
        if (animate)
            moveCardHeight(before);
    }

    m_devices->setRiderState(state.ftp, state.riding);

    m_errorRow->setVisible(state.errorText.has_value());
    m_errorText->setText(ErrorText::wrappable(state.errorText.value_or(QString())));
    m_errorText->setAccessibleName(state.errorText.value_or(QString()));
    m_errorText->setVisible(state.errorText && !state.errorText->isEmpty());

    m_start->setEnabled(state.canStart);
    m_start->setStarting(state.starting);

    m_state = state;
    m_rendered = true;
    // While a load is on its way the window keeps the height it has: what
    // shows may change when the load ends.
    setProperty(RootView::passingProperty, state.busy);
    if (focusWent)
        focusAfterCard();
}

QList<QWidget*> TodayView::cardStops() const
{
    QList<QWidget*> stops;
    for (QWidget* w = m_card->nextInFocusChain(); w != m_card; w = w->nextInFocusChain())
        if (m_card->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
            stops << w;
    return stops;
}

void TodayView::orderCardStops()
{
    // The card is made after the rest of the screen, so its controls would
    // come last; they come where the card stands, after the profile button.
    QWidget* previous = m_profile;
    for (QWidget* stop : cardStops()) {
        setTabOrder(previous, stop);
        previous = stop;
    }
}

void TodayView::focusAfterCard()
{
    // Start ride when the new card can be ridden, else the next stop down the
    // screen from the card: never back up to the profile button.
    if (m_start->isEnabled() && m_start->isVisibleTo(this)) {
        m_start->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* last = m_profile;
    for (QWidget* stop : cardStops())
        last = stop;
    for (QWidget* w = last->nextInFocusChain(); w != last && w != m_profile; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)
            && !(m_leaving && m_leaving->isAncestorOf(w))) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

} // namespace veltrano
