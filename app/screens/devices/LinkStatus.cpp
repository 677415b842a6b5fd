/*
 * Shows a device's link through one of two children, a status dot or a capsule button, both built
 * once and swapped by visibility. The setters store a changed value and call refresh(), which
 * works out the look from link and label together and fills the child on show. sizeHint() reads
 * that same look, so the widget is as large as the visible child.
 */
#include "screens/devices/LinkStatus.h"

#include "screens/common/StatusDot.h"
#include "shell/CapsuleButton.h"
#include "shell/Look.h"

#include <QHBoxLayout>

namespace veltrano {

LinkStatus::LinkStatus(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_dot = new StatusDot(QString(), Qt::white, false, this);
    m_pair = new CapsuleButton(QString(), CapsuleButton::Kind::secondary, CapsuleButton::Size::small, this);
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    layout->addWidget(m_pair, 0, Qt::AlignVCenter);
    connect(m_pair, &CapsuleButton::clicked, this, &LinkStatus::pair);
    // Without this first refresh both children would show at once, since setLink() returns early
    // for the link a new widget already has.
    refresh();
}

void LinkStatus::setLink(DeviceStatus::Link link)
{
    if (link == m_link)
        return;
    m_link = link;
    refresh();
}

void LinkStatus::setPairLabel(const std::optional<QString>& label)
{
    if (label == m_pairLabel)
        return;
    m_pairLabel = label;
    refresh();
}

void LinkStatus::refresh()
{
    m_look = DeviceStatus::link(m_link, m_pairLabel);
    m_pair->setVisible(m_look.isButton);
    m_dot->setVisible(!m_look.isButton);
    if (m_look.isButton) {
        m_pair->setText(m_look.text);
        m_pair->setAccessibleName(m_look.text);
        m_dot->set(QString(), Qt::white, false);
    } else {
        m_dot->set(m_look.text, Look::color(m_look.color), m_look.pulsing);
    }
    // The size is fixed to the hint, which may now come from the other child or a new text, so the
    // parent's layout has to ask again.
    updateGeometry();
}

QSize LinkStatus::sizeHint() const
{
    return m_look.isButton ? m_pair->sizeHint() : m_dot->sizeHint();
}

} // namespace veltrano
