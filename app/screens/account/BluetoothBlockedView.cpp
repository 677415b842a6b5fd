/*
 * Explains why Bluetooth cannot be used and offers ways out of it. The availability is turned into
 * a title and a message once at construction and again whenever it changes. One button asks the
 * Bluetooth object for a new central; the other starts the desktop's settings program, and gives
 * way to a line of text where none is installed.
 */
#include "screens/account/BluetoothBlockedView.h"

#include "bluetooth/Bluetooth.h"
#include "screens/AccountTexts.h"
#include "screens/account/AccountParts.h"
#include "screens/account/Hero.h"
#include "shell/CapsuleButton.h"
#include "shell/Look.h"

#include <QHBoxLayout>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace veltrano {

namespace {

// Whatever is neither off nor unsupported counts as not allowed, even ready, so there is a text
// for every value.
BluetoothBlock blockOf(BluetoothAvailability availability)
{
    switch (availability) {
    case BluetoothAvailability::off:
        return BluetoothBlock::off;
    case BluetoothAvailability::unsupported:
        return BluetoothBlock::unsupported;
    // Listed by name instead of under a default, so compilers can warn when a new value is added.
    case BluetoothAvailability::unauthorized:
    case BluetoothAvailability::unknown:
    case BluetoothAvailability::ready:
        break;
    }
    return BluetoothBlock::notAllowed;
}

// The settings program of this desktop, among those installed.
std::optional<BluetoothBlocked::Panel> installedPanel()
{
    // An unset variable gives an empty desktop name. The callback reports whether a program can be
    // found on the search path.
    return BluetoothBlocked::panel(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), [](const QString& program) {
        return !QStandardPaths::findExecutable(program).isEmpty();
    });
}

} // namespace

// Bluetooth is held by reference and must outlive the view.
BluetoothBlockedView::BluetoothBlockedView(Bluetooth& bluetooth, QWidget* parent)
    : QWidget(parent)
    , m_bluetooth(bluetooth)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(48, 48, 48, 48);
    column->setSpacing(24);
    m_hero = new Hero(QStringLiteral("antenna.radiowaves.left.and.right.slash"), Look::color(Theme::Color::yellow),
                      QString(), QString());
    column->addWidget(m_hero);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addStretch();
    m_open = new CapsuleButton(BluetoothBlocked::openSettingsTitle(), CapsuleButton::Kind::secondary);
    connect(m_open, &QAbstractButton::clicked, this, &BluetoothBlockedView::openSettings);
    row->addWidget(m_open);
    auto* retry = new CapsuleButton(BluetoothBlocked::retryTitle(), CapsuleButton::Kind::primary);
    retry->makeDefault(this);
    m_retry = retry;
    // The texts are not touched here; they change once availabilityChanged arrives.
    connect(retry, &QAbstractButton::clicked, this, [this] { m_bluetooth.replaceCentral(); });
    row->addWidget(retry);
    row->addStretch();
    column->addLayout(row);

    m_noPanel = AccountParts::label(BluetoothBlocked::noPanelLine(), 13, QFont::Normal, Theme::Color::secondaryText);
    m_noPanel->setAlignment(Qt::AlignHCenter);
    m_noPanel->setWordWrap(true);
    column->addWidget(m_noPanel);
    column->addStretch();

    // Looked up once for the life of the view, so exactly one of the button and the line is shown.
    const bool panel = installedPanel().has_value();
    m_open->setVisible(panel);
    m_noPanel->setVisible(!panel);

    connect(&m_bluetooth, &Bluetooth::availabilityChanged, this, &BluetoothBlockedView::follow);
    // The signal reports only later changes, so the first texts are set by hand.
    follow();
}

void BluetoothBlockedView::follow()
{
    const BluetoothBlock block = blockOf(m_bluetooth.availability());
    m_hero->setTitle(BluetoothBlocked::title(block));
    m_hero->setMessage(BluetoothBlocked::message(block));
}

void BluetoothBlockedView::openSettings()
{
    // Looked up again on each click, since programs may have been removed after the view was
    // built.
    const auto panel = installedPanel();
    if (!panel)
        return;
    const QString program = QStandardPaths::findExecutable(panel->program);
    // Started detached, so the settings window neither blocks this program nor closes with it.
    if (!program.isEmpty())
        QProcess::startDetached(program, panel->arguments);
}

} // namespace veltrano
