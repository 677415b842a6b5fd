#include "screens/workouts/StartRideButton.h"

#include "base/Text.h"
#include "model/AppModel.h"

#include <QPainter>
#include <QPointer>

namespace veltrano {

namespace {
constexpr double kSpinner = 12;
constexpr double kSpinnerGap = 8;
} // namespace

StartRideButton::StartRideButton(AppModel& model, QWidget* parent)
    : CapsuleButton(veltrano::text("Start ride"), Kind::primary, Size::large, parent)
    , m_model(model)
{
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
    setEnabled(m_pickEnabled && !m_model.starting() && !m_model.session());
    updateGeometry();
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
    if (m_model.starting())
        size.rwidth() += int(kSpinner + kSpinnerGap);
    return size;
}

void StartRideButton::paintEvent(QPaintEvent* event)
{
    CapsuleButton::paintEvent(event);
    if (!m_model.starting())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 160), 1.6, Qt::SolidLine, Qt::RoundCap));
    const QRectF box(12, (rect().height() - kSpinner) / 2, kSpinner, kSpinner);
    painter.drawArc(box, 90 * 16, -270 * 16);
}

} // namespace veltrano
