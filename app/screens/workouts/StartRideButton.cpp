#include "screens/workouts/StartRideButton.h"

#include "base/Text.h"
#include "model/AppModel.h"
#include "screens/account/AccountParts.h"

#include <QPointer>

namespace veltrano {

namespace {
// The spinner before the text, 8 points from it. The button widens by the
// spinner and its gap on both sides, so that the text stays centred.
constexpr double kSpinner = 12;
constexpr double kSpinnerGap = 8;
constexpr double kSpinnerRoom = 2 * (kSpinner + kSpinnerGap);
constexpr int kSpinnerLeft = 16; // the capsule's padding
} // namespace

StartRideButton::StartRideButton(AppModel& model, QWidget* parent)
    : CapsuleButton(veltrano::text("Start ride"), Kind::primary, Size::large, parent)
    , m_model(model)
    , m_spinner(new Spinner(kSpinner, Qt::white, this))
{
    m_spinner->hide();
    setFocusPolicy(Qt::NoFocus);
    setShowsReturnKeyHint(true);
    connect(this, &QAbstractButton::clicked, this, &StartRideButton::start);
    connect(&m_model, &AppModel::startingChanged, this, &StartRideButton::refresh);
    connect(&m_model, &AppModel::sessionChanged, this, &StartRideButton::refresh);
    refresh();
}

void StartRideButton::setPickEnabled(bool enabled)
{
    m_pickEnabled = enabled;
    refresh();
}

void StartRideButton::refresh()
{
    const bool starting = m_model.starting();
    setEnabled(m_pickEnabled && !starting && !m_model.session());
    if (starting != !m_spinner->isHidden()) {
        m_spinner->setVisible(starting);
        updateGeometry();
        placeSpinner();
    }
    update();
}

void StartRideButton::start()
{
    QPointer<AppModel> model(&m_model);
    if (m_before)
        m_before(); // may close the preview that holds this button
    if (model)
        model->startRide();
}

QSize StartRideButton::sizeHint() const
{
    QSize size = CapsuleButton::sizeHint();
    if (!m_spinner->isHidden())
        size.rwidth() += int(kSpinnerRoom);
    return size;
}

void StartRideButton::resizeEvent(QResizeEvent* event)
{
    CapsuleButton::resizeEvent(event);
    placeSpinner();
}

void StartRideButton::placeSpinner()
{
    const QSize s = m_spinner->sizeHint();
    m_spinner->setGeometry(QRect(QPoint(kSpinnerLeft, (rect().height() - s.height()) / 2), s));
}

} // namespace veltrano
