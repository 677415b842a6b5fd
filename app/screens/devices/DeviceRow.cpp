/*
 * Lays out one device as symbol, two lines of text and link status, and passes the status's pair
 * signal on as its own. The labels and the link widget hold the shown values themselves; the row
 * keeps only the last bounce flag, to tell a change from a repeated set.
 */
#include "screens/devices/DeviceRow.h"

#include "platform/ReduceMotion.h"
#include "screens/devices/LinkStatus.h"
#include "screens/stats/Glyph.h"
#include "screens/stats/PlainLabel.h"
#include "shell/Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veltrano {

DeviceRow::DeviceRow(const QString& symbol, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    m_symbol = new Glyph(symbol, 18, Look::color(DeviceStatus::rowSymbolColor(symbol)), 24, this);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    m_name = plainLabel(QString(), 14, QFont::DemiBold, Theme::Color::primaryText, this);
    m_detail = plainLabel(QString(), 12, QFont::Normal, Theme::Color::tertiaryText, this);
    m_detail->setWordWrap(true);
    column->addWidget(m_name);
    column->addWidget(m_detail);
    // The stretch gives the texts all spare width, which pushes the link status to the trailing
    // end.
    row->addLayout(column, 1);
    m_link = new LinkStatus(this);
    row->addWidget(m_link, 0, Qt::AlignVCenter);
    connect(m_link, &LinkStatus::pair, this, &DeviceRow::pair);
}

void DeviceRow::set(const QString& name, const QString& detail, DeviceStatus::Link link)
{
    m_name->setText(name);
    m_detail->setText(detail);
    m_link->setLink(link);
    const bool bounceFlag = DeviceStatus::bounces(link, ReduceMotion::isOn());
    // The first set finds the optional empty and only stores the flag. After that a bounce needs a
    // change: false, true, true bounces once, at the second call.
    if (m_bounceFlag && bounceFlag != *m_bounceFlag)
        m_symbol->bounce();
    m_bounceFlag = bounceFlag;
}

void DeviceRow::setPairLabel(const std::optional<QString>& label) { m_link->setPairLabel(label); }

QString DeviceRow::name() const { return m_name->text(); }
QString DeviceRow::detail() const { return m_detail->text(); }

} // namespace veltrano
