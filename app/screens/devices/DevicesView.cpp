/*
 * Runs the device screen: it turns Bluetooth browsing on while its screen is the current one and
 * keeps a list of rows in step with the devices found. A change of the found devices goes to
 * refreshList, which reuses, adds and drops rows by id and then calls refreshLinks to fill them.
 * Changes of a link or a name go to refreshLinks alone. Pressing a row's button looks its device
 * up again by id and passes it to connectDevice, which remembers it and asks for a connection.
 */
#include "screens/devices/DevicesView.h"

#include "base/Text.h"
#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "platform/Motion.h"
#include "screens/DeviceStatus.h"
#include "screens/account/AccountParts.h"
#include "screens/devices/DeviceLinks.h"
#include "screens/devices/DeviceRow.h"
#include "screens/devices/ScreenHeader.h"
#include "screens/stats/Glyph.h"
#include "screens/stats/PlainLabel.h"
#include "shell/CapsuleButton.h"
#include "shell/InsetSection.h"
#include "shell/Look.h"
#include "shell/ScreenKeys.h"
#include "shell/SpringHeight.h"
#include "shell/ViewMotion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veltrano {

namespace {

QWidget* smallSpinner(QWidget* parent)
{
    auto* spinner = new Spinner(12, Look::color(Theme::Color::secondaryText), parent);
    // The spinner has no text of its own, so it is given the words of the label beside it as its
    // accessible name.
    spinner->setAccessibleName(text("Looking for trainers and heart-rate straps…"));
    return spinner;
}

} // namespace

// Delegates with the shared viewMotion(); the constructor below lets the caller supply the motion
// instead.
DevicesView::DevicesView(AppModel& model, const Clock& clock, QWidget* parent)
    : DevicesView(model, clock, viewMotion(), parent)
{
}

DevicesView::DevicesView(AppModel& model, const Clock&, Motion& motion, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_motion(motion)
    , m_bluetooth(&model.bluetooth())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 8, 32, 32);
    column->setSpacing(24);

    m_done = new CapsuleButton(text("Done"), CapsuleButton::Kind::primary);
    column->addWidget(new ScreenHeader(
        text("Devices"), text("Wake your trainer by turning the pedals. Bluetooth only, no USB stick needed."), m_done,
        this));
    connect(m_done, &CapsuleButton::clicked, &model, &AppModel::closeDevices);
    ScreenKeys::escapeClicks(m_done, this);

    auto* scanning = new QHBoxLayout;
    scanning->setSpacing(8);
    scanning->addWidget(smallSpinner(this), 0, Qt::AlignVCenter);
    scanning->addWidget(plainLabel(text("Looking for trainers and heart-rate straps…"), 13, QFont::Medium,
                                   Theme::Color::secondaryText, this),
                        0, Qt::AlignVCenter);
    scanning->addStretch();
    column->addLayout(scanning);

    // The list has a frame of its own so that m_listHeight can move its height apart from the rest
    // of the column.
    m_listFrame = new QWidget(this);
    m_list = new QVBoxLayout(m_listFrame);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(2);
    m_nothingFound = plainLabel(text("Nothing found yet."), 13, QFont::Normal, Theme::Color::tertiaryText, m_listFrame);
    m_nothingFound->setContentsMargins(12, 12, 12, 12);
    // Stays in the layout at index 0 for good and is only shown or hidden; refreshList counts on
    // it when it places the rows.
    m_list->addWidget(m_nothingFound, 0, Qt::AlignHCenter);
    column->addWidget(m_listFrame);
    m_listHeight = new HeightSpring(m_listFrame, motion);

    m_hint = new QWidget(this);
    auto* hint = new QHBoxLayout(m_hint);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(6);
    hint->addWidget(new Glyph(QStringLiteral("questionmark.circle.fill"), 13, Look::color(Theme::Color::yellow), 0,
                              m_hint),
                    0, Qt::AlignTop);
    QLabel* hintText = plainLabel(
        text("Not finding your trainer? Quit Zwift or the Wahoo app; trainers talk to one app at a time."), 13,
        QFont::Normal, Theme::Color::yellow, m_hint);
    hintText->setWordWrap(true);
    hint->addWidget(hintText, 1);
    column->addWidget(m_hint);

    auto* help = new InsetSection(this);
    auto* helpRow = new QHBoxLayout;
    helpRow->setSpacing(12);
    helpRow->addWidget(new Glyph(QStringLiteral("exclamationmark.triangle.fill"), 18,
                                 Look::color(Theme::Color::yellow), 0, help),
                       0, Qt::AlignTop);
    auto* helpTexts = new QVBoxLayout;
    helpTexts->setSpacing(4);
    helpTexts->addWidget(
        plainLabel(text("Only one app can steer the trainer"), 14, QFont::DemiBold, Theme::Color::primaryText, help));
    QLabel* helpText = plainLabel(text("Stop any workout on your Edge, Zwift or the Wahoo app first. Your Edge can "
                                       "still record, but Veltrano saves the ride, so you don't need it."),
                                  13, QFont::Normal, Theme::Color::secondaryText, help);
    helpText->setWordWrap(true);
    helpTexts->addWidget(helpText);
    helpRow->addLayout(helpTexts, 1);
    help->layout()->addLayout(helpRow);
    column->addWidget(help);
    column->addStretch();

    Bluetooth& bluetooth = model.bluetooth();
    connect(&bluetooth, &Bluetooth::foundChanged, this, &DevicesView::refreshList);
    // None of these changes which devices are listed, so the rows are updated in place without
    // adding, removing or moving any.
    for (auto signal : {&Bluetooth::trainerLinkChanged, &Bluetooth::strapLinkChanged, &Bluetooth::trainerNameChanged,
                        &Bluetooth::strapNameChanged})
        connect(&bluetooth, signal, this, &DevicesView::refreshLinks);
    connect(&bluetooth, &Bluetooth::trainerNotFoundChanged, this,
            [this] { m_hint->setVisible(m_model.bluetooth().trainerNotFound()); });
    // The signal tells only of later changes, so the starting value is read here.
    m_hint->setVisible(bluetooth.trainerNotFound());
    connect(&model, &AppModel::screenChanged, this, &DevicesView::followScreen);
    refreshList();
    // The screen may already be the current one when the view is built, in which case no
    // screenChanged would come to start browsing.
    followScreen();
}

DevicesView::~DevicesView()
{
    // A view destroyed while its screen is up ends the browsing it began; if it is not browsing,
    // setBrowsing returns without a call.
    setBrowsing(false);
}

void DevicesView::followScreen()
{
    setBrowsing(m_model.screen().is(Screen::Kind::devices));
}

void DevicesView::setBrowsing(bool browsing)
{
    // Only the transitions: browsing that another screen turned on is not this
    // view's to turn off.
    if (browsing == m_browsing)
        return;
    m_browsing = browsing;
    if (m_bluetooth)
        m_bluetooth->setBrowsing(browsing);
}

bool DevicesView::listMoving() const
{
    return m_listHeight->running();
}

std::vector<DeviceRow*> DevicesView::rows() const
{
    std::vector<DeviceRow*> out;
    for (const auto& [id, row] : m_rows)
        out.push_back(row);
    return out;
}

void DevicesView::refreshList()
{
    const QList<FoundDevice>& found = m_model.bluetooth().found();
    // During construction the view is not yet visible, so the first fill appears without motion.
    const bool animate = isVisible() && !m_motion.reduceMotion();
    // Read before any row is added or removed, since the spring has to start from the height the
    // user last saw.
    const int heightBefore = m_listFrame->height();
    std::vector<DeviceRow*> added;
    // Rows keep their place by id: a device seen again is updated where it is,
    // a new one is added at the end.
    std::vector<std::pair<QString, DeviceRow*>> kept;
    // Builds the new list in the order of found(). With rows A and B and found devices B and C,
    // B's row is reused, C gets a new one, and A is left over to be removed.
    for (const FoundDevice& device : found) {
        auto existing = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& r) { return r.first == device.id; });
        DeviceRow* row = nullptr;
        if (existing != m_rows.end()) {
            row = existing->second;
            // Emptied to mark the row as taken over: a pointer still set after this loop belongs
            // to a device no longer found.
            existing->second = nullptr;
        } else {
            row = new DeviceRow(DeviceStatus::rowSymbol(shownKind(device.kind)), m_listFrame);
            added.push_back(row);
            row->setPairLabel(text("Connect"));
            // The id is copied because the reference to the device does not outlast this loop. At
            // the press the device is looked up afresh, which gives its current name and kind; if
            // it has gone, nothing happens.
            const QString id = device.id;
            connect(row, &DeviceRow::pair, this, [this, id] {
                for (const FoundDevice& d : m_model.bluetooth().found())
                    if (d.id == id) {
                        connectDevice(d);
                        return;
                    }
            });
        }
        kept.emplace_back(device.id, row);
    }
    bool lost = false;
    for (const auto& [id, row] : m_rows)
        if (row) {
            // Taken out of the layout and hidden at once so that it no longer counts towards the
            // height; the deletion itself waits for the event loop.
            m_list->removeWidget(row);
            row->hide();
            row->deleteLater();
            lost = true;
        }
    // Replaces the old entries, emptied ones included, so that m_rows holds just the rows of the
    // devices now found.
    m_rows = std::move(kept);
    // Index 0 belongs to m_nothingFound, so row 0 goes to 1 and row 1 to 2. Inserting a reused row
    // again moves it to its new place.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_list->insertWidget(int(i) + 1, m_rows[i].second);
    for (DeviceRow* row : added)
        row->show();
    m_nothingFound->setVisible(found.isEmpty());
    // New rows have no name or status until this call. It must follow the assignment of m_rows,
    // where refreshLinks looks the rows up, and it runs before the spring starts so that the texts
    // are in place by then.
    refreshLinks();

    // Found or lost: the list's height moves with the spring, new rows fade in.
    const bool changedRows = !added.empty() || lost;
    if (animate && changedRows) {
        for (DeviceRow* row : added)
            springFadeIn(row, m_motion);
        m_listHeight->start(heightBefore);
    } else if (changedRows) {
        // Rows changed without animation, so a motion still running from an earlier change is
        // ended. If no row came or went, a running motion is left to finish.
        m_listHeight->stop();
    }
}

void DevicesView::refreshLinks()
{
    const Bluetooth& bluetooth = m_model.bluetooth();
    for (const FoundDevice& device : bluetooth.found()) {
        auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& r) { return r.first == device.id; });
        // A link or name signal can arrive when a device is already in found() but has no row yet;
        // refreshList will create and fill it.
        if (it == m_rows.end())
            continue;
        const DeviceStatus::Kind kind = shownKind(device.kind);
        // The manager keeps one link state for the trainer and one for the strap, so rowLink gets
        // both, along with this row's id and kind, to settle what the row shows.
        it->second->set(device.name, DeviceStatus::rowDetail(kind, device.rssi),
                        DeviceStatus::rowLink(device.id, kind, bluetooth.trainer(), shownLink(bluetooth.trainerLink()),
                                              bluetooth.strap(), shownLink(bluetooth.strapLink())));
    }
}

void DevicesView::connectDevice(const FoundDevice& device)
{
    Bluetooth& bluetooth = m_model.bluetooth();
    // Checked before anything is stored: a device whose id is not among the peripherals is neither
    // remembered nor connected.
    if (!bluetooth.peripherals().contains(device.id))
        return;
    bluetooth.remember(device.id, device.kind, device.name);
    // Without a central the device stays remembered, but no connection is requested here.
    if (BleCentral* central = bluetooth.central())
        central->connectPeripheral(device.id);
}

} // namespace veltrano
