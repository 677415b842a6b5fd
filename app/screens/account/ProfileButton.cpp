#include "screens/account/ProfileButton.h"

#include "base/Text.h"
#include "model/AppModel.h"
#include "screens/account/ProfileMarkView.h"
#include "shell/FocusRingView.h"
#include "shell/Look.h"

#include <QPainter>

#include <cmath>

namespace veltrano {

ProfileButton::ProfileButton(AppModel& model, double size, QWidget* parent)
    : QAbstractButton(parent)
    , m_model(model)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    FocusRingView::attach(this, FocusRingView::circle());
    setCursor(Qt::PointingHandCursor);
    setToolTip(veltrano::text("Settings").toHtmlEscaped());
    setAccessibleName(veltrano::text("Settings"));
    connect(this, &QAbstractButton::clicked, this, [this] { m_model.openSettings(SettingsFocus::top); });
    connect(&m_model, &AppModel::shownProfileChanged, this, &ProfileButton::follow);
    follow();
}

void ProfileButton::follow()
{
    const ShownProfile shown = m_model.shownProfile();
    m_letters = shown.letters();
    update();
}

QSize ProfileButton::sizeHint() const
{
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

void ProfileButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double side = std::min(width(), height());
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    ProfileMarkView::paint(painter, box, m_letters);
    if (isDown()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Look::white(0.5), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    }
}

} // namespace veltrano
