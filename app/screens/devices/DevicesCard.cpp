/*
 * Gathers the trainer, strap and FTP into three columns and adds a battery nudge below them when
 * one is due. Signals of the Bluetooth manager and calls of setRiderState both lead to refresh,
 * which reads everything again and pushes it into the tiles. showNudge then compares the outcome
 * with what is on show and replaces the nudge row only on a difference. The pair signals of both
 * tiles go to the model, which opens the device screen.
 */
#include "screens/devices/DevicesCard.h"

#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "platform/Clock.h"
#include "screens/DeviceStatus.h"
#include "screens/battery/BatteryNudgeRow.h"
#include "screens/devices/DeviceLinks.h"
#include "screens/devices/DeviceTile.h"
#include "screens/stats/Glyph.h"
#include "screens/stats/PlainLabel.h"
#include "shell/InsetSection.h"
#include "shell/Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace veltrano {

// The FTP and the riding flag are taken from the model once, so that the refresh at the end has
// values to show. Later ones arrive only through setRiderState.
DevicesCard::DevicesCard(AppModel& model, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(clock)
    , m_ftp(model.ftp())
    , m_riding(model.session() != nullptr)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_section = new InsetSection(this);
    outer->addWidget(m_section);
    m_section->layout()->setSpacing(0);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(24);
    m_trainer = new DeviceTile(QStringLiteral("bicycle"), m_section);
    m_strap = new DeviceTile(QStringLiteral("heart.fill"), m_section);
    // All three columns have stretch 1 and so share the width evenly where their minimum widths
    // allow: 648 points less two gaps of 24 leave 200 for each.
    tiles->addWidget(m_trainer, 1, Qt::AlignTop);
    tiles->addWidget(m_strap, 1, Qt::AlignTop);

    auto* ftp = new QWidget(m_section);
    ftp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* ftpRow = new QHBoxLayout(ftp);
    ftpRow->setContentsMargins(0, 0, 0, 0);
    ftpRow->setSpacing(12);
    m_ftpSymbol = new Glyph(QStringLiteral("gauge.with.dots.needle.67percent"), 18,
                            Look::color(Theme::Color::yellow), 22, ftp);
    ftpRow->addWidget(m_ftpSymbol, 0, Qt::AlignTop);
    auto* ftpTexts = new QVBoxLayout;
    ftpTexts->setSpacing(3);
    // The request, the FTP line and its source are all created here; refresh only switches which
    // of them are visible.
    m_ftpRequest = plainLabel(QString(), 12, QFont::Normal, Theme::Color::yellow, ftp);
    m_ftpRequest->setWordWrap(true);
    m_ftpLine = new TabularLabel(QString(), 13, QFont::DemiBold, Theme::Color::primaryText, ftp);
    m_ftpSource = plainLabel(QString(), 11, QFont::Normal, Theme::Color::tertiaryText, ftp);
    ftpTexts->addWidget(m_ftpRequest);
    ftpTexts->addWidget(m_ftpLine);
    ftpTexts->addWidget(m_ftpSource);
    ftpTexts->addStretch();
    ftpRow->addLayout(ftpTexts, 1);
    tiles->addWidget(ftp, 1, Qt::AlignTop);
    m_section->layout()->addLayout(tiles);

    connect(m_trainer, &DeviceTile::pair, &model, &AppModel::openDevices);
    connect(m_strap, &DeviceTile::pair, &model, &AppModel::openDevices);
    Bluetooth& bluetooth = model.bluetooth();
    // The braced list compiles only while these signals have the same pointer-to-member type. A
    // signal with other parameters needs a connect of its own.
    for (auto signal : {&Bluetooth::trainerNameChanged, &Bluetooth::strapNameChanged, &Bluetooth::trainerLinkChanged,
                        &Bluetooth::strapLinkChanged, &Bluetooth::ergUnavailableChanged, &Bluetooth::batteryChanged})
        connect(&bluetooth, signal, this, &DevicesCard::refresh);
    // The signals report changes only, so the present state is fetched once here.
    refresh();
}

void DevicesCard::setRiderState(std::optional<qint64> ftp, bool riding)
{
    m_ftp = ftp;
    m_riding = riding;
    refresh();
}

void DevicesCard::refresh()
{
    const Bluetooth& bluetooth = m_model.bluetooth();
    // Taken once and used for both tiles and the nudge, so that all of them judge the age of a
    // reading at the same moment.
    const Instant now = m_clock.now();

    const auto trainer = DeviceStatus::trainerTile(bluetooth.trainerName(), bluetooth.ergUnavailable());
    m_trainer->set(trainer.name, trainer.detail, shownLink(bluetooth.trainerLink()),
                   bluetooth.batteryDisplay(BatterySlot::trainer, now));
    const auto strap = DeviceStatus::strapTile(bluetooth.strapName());
    m_strap->set(strap.name, strap.detail, shownLink(bluetooth.strapLink()),
                 bluetooth.batteryDisplay(BatterySlot::strap, now));

    const DeviceStatus::FtpTile ftp = DeviceStatus::ftpTile(m_ftp);
    m_ftpSymbol->setColor(Look::color(ftp.symbolColor));
    // With an FTP its line and source; without, the request alone.
    const bool known = ftp.source.has_value();
    // The presence of a source decides which label gets the title. The label not in use is emptied
    // as well as hidden, so its old text does not linger for callers that read it.
    m_ftpLine->setText(known ? ftp.title : QString());
    m_ftpRequest->setText(known ? QString() : ftp.title);
    m_ftpSource->setText(ftp.source.value_or(QString()));
    m_ftpLine->setVisible(known);
    m_ftpSource->setVisible(known);
    m_ftpRequest->setVisible(!known);

    // m_riding goes into the decision, which is why setRiderState has to refresh even when the FTP
    // stays the same.
    const std::optional<BatterySlot> slot = bluetooth.batteryNudge(m_riding, now);
    const std::optional<BatteryDisplay> display =
        slot ? bluetooth.batteryDisplay(*slot, now) : std::optional<BatteryDisplay>();
    // The row's text comes from the display, so a slot without one counts as no nudge. Slot and
    // display thus reach showNudge both set or both empty.
    showNudge(display ? slot : std::nullopt, display);
}

void DevicesCard::showNudge(std::optional<BatterySlot> slot, const std::optional<BatteryDisplay>& display)
{
    // refresh comes here on each signal; the same slot with the same display keeps the row already
    // there.
    if (slot == m_nudge && display == m_nudgeDisplay)
        return;
    // Stored before the row is touched, and also when both are empty, so that nudgeSlot() and the
    // next comparison match what is shown.
    m_nudge = slot;
    m_nudgeDisplay = display;
    // The row may be going because its own OK was pressed: it leaves once that
    // press is over.
    if (m_nudgeRow) {
        m_nudgeRow->hide();
        m_nudgeRow->deleteLater();
        // Cleared at once, because the hidden row lives on until the event loop deletes it and
        // nudgeRow() must not hand it out meanwhile.
        m_nudgeRow = nullptr;
    }
    if (!slot || !display)
        return;
    // Copied out of the optional so that the callback carries a plain slot of its own.
    const BatterySlot shown = *slot;
    // The callback is kept by the row and may run much later. The QPointer turns null if the
    // manager is destroyed first, and pressing then does nothing.
    QPointer<Bluetooth> bluetooth(&m_model.bluetooth());
    m_nudgeRow = new BatteryNudgeRow(DeviceStatus::nudgeDevice(shown, m_model.bluetooth().ergUnavailable()),
                                     display->text(), [bluetooth, shown] {
                                         if (bluetooth)
                                             bluetooth->dismissBatteryNudge(shown);
                                     },
                                     m_section);
    // Appended after the tiles, the only other content this card puts in the section, so the nudge
    // stands below them.
    m_section->layout()->addWidget(m_nudgeRow);
}

} // namespace veltrano
