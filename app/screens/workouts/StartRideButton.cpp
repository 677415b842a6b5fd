/*
 * Ties the button's look and its click to the app model. refresh works out the enabled state and
 * the spinner afresh from the model and the pick, and runs on construction, on each of the two
 * model signals and when the pick changes.
 */
#include "screens/workouts/StartRideButton.h"

#include "model/AppModel.h"

#include <QPointer>

namespace veltrano {

StartRideButton::StartRideButton(AppModel& model, QWidget* parent)
    : StartButton(parent)
    , m_model(model)
{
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
    setStarting(starting);
    update();
}

void StartRideButton::start()
{
    // The callback may delete this button, so after it only the local pointer may be used, no
    // member. The pointer turns null if the model itself goes.
    QPointer<AppModel> model(&m_model);
    if (m_before)
        m_before(); // may close the preview that holds this button
    if (model)
        model->startRide();
}

} // namespace veltrano
