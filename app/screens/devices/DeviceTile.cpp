/*
 * Shows one device with its link status and battery mark, and presents it to screen readers either
 * as one element or as a group. set pushes the values into the child widgets, and name, link and
 * spokenText read them back from there, so the children are the state. The accessible object at
 * the top asks the tile for its link at each call and therefore changes form with it.
 */
#include "screens/devices/DeviceTile.h"

#include "platform/ReduceMotion.h"
#include "screens/account/AccountParts.h"
#include "screens/battery/BatteryMark.h"
#include "screens/devices/LinkStatus.h"
#include "screens/stats/Glyph.h"
#include "shell/Look.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace veltrano {

namespace {

// One element with a combined name while linked; while not linked, a group of
// its parts so that the Pair button is reachable.
class DeviceTileAccessible : public QAccessibleWidget {
public:
    explicit DeviceTileAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Grouping)
    {
    }
    // The cast holds because deviceTileFactory creates this object only when the class name is
    // that of DeviceTile.
    const DeviceTile* tile() const { return static_cast<const DeviceTile*>(widget()); }
    bool combined() const { return DeviceStatus::tileCombinesForAccessibility(tile()->link()); }

    QAccessible::Role role() const override { return combined() ? QAccessible::StaticText : QAccessible::Grouping; }
    // With no children reported, the parts are not read a second time after the combined name.
    // childCount, child and indexOfChild must switch together, or a reader would be told of
    // children it cannot fetch.
    int childCount() const override { return combined() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        return combined() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return combined() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return combined() ? tile()->spokenText() : tile()->name();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* deviceTileFactory(const QString& className, QObject* object)
{
    // The name is the one Qt's meta-object gives, namespace included. Returning null leaves other
    // widgets to the remaining factories and Qt's defaults.
    if (className == QLatin1String("veltrano::DeviceTile") && object && object->isWidgetType())
        return new DeviceTileAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

DeviceTile::DeviceTile(const QString& symbol, QWidget* parent)
    : QWidget(parent)
{
    // A function-local static runs its initialiser once, so the first tile registers the factory
    // for all later ones. The comma expression is there to give the bool a value.
    static const bool installed = (QAccessible::installFactory(deviceTileFactory), true);
    (void)installed;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_symbol = new Glyph(symbol, 18, Look::color(Theme::Color::tertiaryText), 22, this);
    row->addWidget(m_symbol, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    // One line each, shortened with an ellipsis where the tile is too narrow;
    // the tiles share the card's width whatever their texts.
    m_name = new ElidedLabel(QString(), 13, QFont::DemiBold, Look::color(Theme::Color::primaryText), Qt::ElideRight,
                             this);
    m_detail = new ElidedLabel(QString(), 11, QFont::Normal, Look::color(Theme::Color::tertiaryText), Qt::ElideRight,
                               this);
    // Ignored makes the layout disregard the text's width, so a long name cannot widen its tile at
    // the cost of the others.
    for (ElidedLabel* label : {m_name, m_detail})
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(m_name);
    column->addWidget(m_detail);
    m_statusRow = new QHBoxLayout;
    m_statusRow->setSpacing(8);
    m_link = new LinkStatus(this);
    m_statusRow->addWidget(m_link, 0, Qt::AlignVCenter);
    m_statusRow->addStretch();
    column->addSpacing(2);
    column->addLayout(m_statusRow);
    row->addLayout(column, 1);
    connect(m_link, &LinkStatus::pair, this, &DeviceTile::pair);
}

void DeviceTile::set(const QString& name, const QString& detail, DeviceStatus::Link link,
                     const std::optional<BatteryDisplay>& battery)
{
    m_name->setText(name);
    m_detail->setText(DeviceStatus::tileDetail(detail, battery));
    m_link->setLink(link);
    // Unlike the fixed texts' colours, the symbol's colour depends on the link and is worked out
    // anew at each set.
    m_symbol->setColor(Look::color(DeviceStatus::tileSymbolColor(m_symbol->symbol(), link)));
    const bool bounceFlag = DeviceStatus::bounces(link, ReduceMotion::isOn());
    // Each change of the flag bounces once; the first value shown does not.
    if (m_bounceFlag && bounceFlag != *m_bounceFlag)
        m_symbol->bounce();
    m_bounceFlag = bounceFlag;
    // m_battery starts empty, so a first set without a battery does nothing here; an equal reading
    // later leaves the mark untouched.
    if (battery != m_battery) {
        m_battery = battery;
        showBattery();
    }
    // Comes last because spokenText reads the labels, the link and m_battery, all of which were
    // just updated above.
    setAccessibleName(spokenText());
}

void DeviceTile::showBattery()
{
    if (!m_battery) {
        // Deleting the widget also takes it out of m_statusRow. The pointer is cleared because
        // batteryMark() promises null without a reading.
        delete m_batteryMark;
        m_batteryMark = nullptr;
        return;
    }
    if (m_batteryMark) {
        m_batteryMark->setDisplay(*m_battery);
        return;
    }
    // The tile speaks for the mark: the mark says nothing of its own.
    m_batteryMark = new BatteryMark(*m_battery, true, 12, QString(), this);
    // Index 1 lies between the link status at 0 and the stretch, so the mark sits right beside the
    // status.
    m_statusRow->insertWidget(1, m_batteryMark, 0, Qt::AlignVCenter);
}

QString DeviceTile::name() const { return m_name->text(); }
QString DeviceTile::shownDetail() const { return m_detail->text(); }
DeviceStatus::Link DeviceTile::link() const { return m_link->link(); }

QString DeviceTile::spokenText() const
{
    // While the status is a button its text is an action, not a state, so an empty string is
    // passed in its place.
    return DeviceStatus::tileAccessibleName(name(), shownDetail(), m_link->look().isButton ? QString() : m_link->look().text,
                                            m_battery);
}

} // namespace veltrano
