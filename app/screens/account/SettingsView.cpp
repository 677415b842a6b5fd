#include "screens/account/SettingsView.h"

#include "base/Text.h"
#include "model/AppModel.h"
#include "platform/Clock.h"
#include "screens/AccountTexts.h"
#include "screens/SettingsFlow.h"
#include "screens/account/AccountParts.h"
#include "screens/account/ProfileMarkView.h"
#include "screens/account/SettingsCard.h"
#include "screens/battery/BatteryMark.h"
#include "screens/common/StatusDot.h"
#include "shell/Caption.h"
#include "shell/FocusRingView.h"
#include "shell/Look.h"
#include "shell/SettingsHairline.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#ifndef VELTRANO_BUILD_NUMBER
#define VELTRANO_BUILD_NUMBER ""
#endif

namespace veltrano {

namespace {

QWidget* section(const QString& title, SettingsCard* card)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new Caption(title, {}, Look::color(Theme::Color::tertiaryText)), 0, Qt::AlignLeft);
    column->addWidget(card);
    return box;
}

// The text with a zero-width space after each "@", "." and "-", so that a long
// e-mail address can wrap inside it instead of widening the screen.
QString wrappable(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        out += c;
        if (c == QLatin1Char('@') || c == QLatin1Char('.') || c == QLatin1Char('-'))
            out += QChar(0x200B);
    }
    return out;
}

void setProfileLine(QLabel* label, const std::optional<QString>& text)
{
    label->setText(wrappable(text.value_or(QString())));
    label->setAccessibleName(text.value_or(QString()));
    label->setVisible(text.has_value());
}

QWidget* paddedRow(QLayout* content)
{
    auto* row = new QWidget;
    content->setContentsMargins(14, 12, 14, 12);
    row->setLayout(content);
    return row;
}

} // namespace

// --- DeviceRow ---

SettingsView::DeviceRow::DeviceRow(const QString& symbol, const QColor& tint, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    FocusRingView::attach(this, FocusRingView::roundedRect(10, FocusRing::Placement::inside));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(14, 10, 14, 10);
    m_row->setSpacing(12);
    auto* glyph = new SymbolGlyph(symbol, 16, tint);
    glyph->setBox(22, 22);
    m_row->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = AccountParts::label(title, 14, QFont::DemiBold, Theme::Color::primaryText);
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(titleLabel);
    m_subtitle = new ElidedLabel(QString(), 12, QFont::Normal, Look::color(Theme::Color::tertiaryText),
                                 Qt::ElideRight);
    texts->addWidget(m_subtitle);
    m_row->addLayout(texts, 1);
    m_row->addSpacing(8);
    // The link state's dot, then the battery mark 4 points after it.
    m_status = new QHBoxLayout;
    m_status->setSpacing(4);
    m_dot = new StatusDot;
    m_dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_status->addWidget(m_dot);
    m_row->addLayout(m_status);
    auto* chevron = new SymbolGlyph(QStringLiteral("chevron.right"), 12, Look::color(Theme::Color::tertiaryText));
    m_row->addWidget(chevron);
}

void SettingsView::DeviceRow::showState(const QString& subtitle, LinkState link,
                                   const std::optional<BatteryDisplay>& battery)
{
    m_subtitle->setText(subtitle);
    switch (link) {
    case LinkState::connecting:
        m_dot->set(veltrano::text("Connecting…"), Look::color(Theme::Color::yellow), true);
        m_dot->setVisible(true);
        break;
    case LinkState::connected:
        m_dot->set(veltrano::text("Connected"), Look::color(Theme::Color::green), false);
        m_dot->setVisible(true);
        break;
    case LinkState::none:
        m_dot->set(QString(), Look::color(Theme::Color::tertiaryText), false);
        m_dot->setVisible(false);
        break;
    }
    if (battery) {
        if (!m_battery) {
            m_battery = new BatteryMark(*battery, true, 12);
            m_battery->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_status->addWidget(m_battery);
        } else {
            m_battery->setDisplay(*battery);
        }
    } else if (m_battery) {
        delete m_battery;
        m_battery = nullptr;
    }
    QString name = text();
    if (!status().isEmpty())
        name += SettingsTexts::joiner() + status();
    setAccessibleName(name);
    setAccessibleDescription(subtitle);
}

QString SettingsView::DeviceRow::subtitle() const { return m_subtitle->text(); }

QString SettingsView::DeviceRow::status() const { return m_dot->isVisibleTo(this) ? m_dot->text() : QString(); }

void SettingsView::DeviceRow::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SettingsView::DeviceRow::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SettingsView::DeviceRow::paintEvent(QPaintEvent*)
{
    if (!isDown() && !m_hovered && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::continuousRect(rect(), 10), Look::white(isDown() ? 0.06 : 0.03));
}

// --- SettingsView ---

SettingsView::SettingsView(AppModel& model, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(clock)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: Back at the leading edge, the title centred on the whole row.
    auto* header = new QGridLayout;
    header->setContentsMargins(32, 4, 32, 8);
    m_back = new BackButton;
    connect(m_back, &QAbstractButton::clicked, this, [this] { m_model.closeSettings(); });
    header->addWidget(m_back, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* title = AccountParts::label(veltrano::text("Settings"), 22, QFont::Bold, Theme::Color::primaryText);
    header->addWidget(title, 0, 0, Qt::AlignCenter);
    column->addLayout(header);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { m_model.closeSettings(); });

    m_scroll = Look::verticalScrollArea();
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(32, 4, 32, 28);
    sections->setSpacing(22);

    // Profile.
    auto* profile = new QHBoxLayout;
    profile->setSpacing(14);
    m_mark = new ProfileMarkView(std::nullopt, std::nullopt, 52);
    profile->addWidget(m_mark, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    m_headline = AccountParts::label(QString(), 17, QFont::DemiBold, Theme::Color::primaryText);
    m_headline->setWordWrap(true);
    names->addWidget(m_headline);
    m_detail = AccountParts::label(QString(), 13, QFont::Normal, Theme::Color::secondaryText);
    m_detail->setWordWrap(true);
    names->addWidget(m_detail);
    profile->addLayout(names, 1);
    sections->addLayout(profile);

    // Devices.
    auto* devices = new SettingsCard;
    m_trainer = new DeviceRow(QStringLiteral("bicycle"), Look::color(Theme::Color::accent), veltrano::text("Smart trainer"));
    m_strap = new DeviceRow(QStringLiteral("heart.fill"), Look::color(Theme::Color::red), veltrano::text("Heart-rate strap"));
    for (DeviceRow* row : {m_trainer, m_strap}) {
        connect(row, &QAbstractButton::clicked, this, [this] { m_model.openDevices(); });
        devices->rows()->addWidget(row);
        devices->rows()->addWidget(new SettingsHairline);
    }
    auto* ftp = new QHBoxLayout;
    ftp->setSpacing(12);
    m_ftpGauge = new SymbolGlyph(QStringLiteral("gauge.with.dots.needle.67percent"), 16,
                                 Look::color(Theme::Color::yellow));
    m_ftpGauge->setBox(22, 22);
    ftp->addWidget(m_ftpGauge);
    ftp->addWidget(AccountParts::label(veltrano::text("FTP"), 14, QFont::DemiBold, Theme::Color::primaryText));
    ftp->addSpacing(8);
    m_ftpValue = AccountParts::label(QString(), 13, QFont::Normal, Theme::Color::secondaryText);
    m_ftpValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ftpValue->setWordWrap(true);
    ftp->addWidget(m_ftpValue, 1);
    devices->rows()->addWidget(paddedRow(ftp));
    sections->addWidget(section(veltrano::text("Devices"), devices));

    // About.
    auto* about = new SettingsCard;
    auto* version = new QHBoxLayout;
    version->addWidget(AccountParts::label(veltrano::text("Version"), 14, QFont::DemiBold, Theme::Color::primaryText));
    version->addStretch();
    m_version = AccountParts::label(
        AppVersionLabel::display(QCoreApplication::applicationVersion(), QStringLiteral(VELTRANO_BUILD_NUMBER)), 13,
        QFont::Normal, Theme::Color::secondaryText);
    version->addWidget(m_version);
    about->rows()->addWidget(paddedRow(version));
    sections->addWidget(section(veltrano::text("About"), about));

    // Account.
    auto* account = new SettingsCard;
    auto* email = new QHBoxLayout;
    email->setSpacing(0);
    email->addWidget(AccountParts::label(veltrano::text("Email"), 13, QFont::Normal, Theme::Color::primaryText));
    email->addSpacing(12);
    email->addStretch();
    m_email = new ElidedLabel(QString(), 13, QFont::Normal, Look::color(Theme::Color::secondaryText),
                              Qt::ElideMiddle);
    email->addWidget(m_email, 1, Qt::AlignRight);
    m_emailRow = paddedRow(email);
    account->rows()->addWidget(m_emailRow);
    m_emailHairline = new SettingsHairline;
    account->rows()->addWidget(m_emailHairline);
    auto* signOut = new TextButton(veltrano::text("Sign out"), 13, QFont::Normal, Look::color(Theme::Color::link));
    signOut->setPadding(QMargins(14, 12, 14, 12), true);
    m_signOut = signOut;
    connect(signOut, &QAbstractButton::clicked, this, [this] {
        // A deletion or a plan load in flight ends with this rider's session;
        // signing out meanwhile would let it reach the next rider.
        if (canSignOut(m_model.busy()))
            m_model.signOut(AccountNotices::afterSignOut());
    });
    account->rows()->addWidget(signOut);
    account->rows()->addWidget(new SettingsHairline);
    auto* remove = new TextButton(DeleteConfirmCopy::destructiveTitle(), 13, QFont::Normal,
                                  Look::color(Theme::Color::red));
    remove->setPadding(QMargins(14, 12, 14, 12), true);
    m_delete = remove;
    connect(remove, &QAbstractButton::clicked, this, [this] {
        if (m_model.canDeleteAccount())
            m_model.deleteAccount();
    });
    account->rows()->addWidget(remove);
    auto* accountSection = section(veltrano::text("Account"), account);
    auto* footnote = AccountParts::label(veltrano::text("Your account and its data on every device are deleted within 30 days."),
                                         12, QFont::Normal, Theme::Color::tertiaryText);
    footnote->setWordWrap(true);
    accountSection->layout()->addWidget(footnote);
    sections->addWidget(accountSection);
    sections->addStretch();

    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);

    connect(&m_model, &AppModel::shownProfileChanged, this, &SettingsView::followProfile);
    connect(&m_model, &AppModel::ftpChanged, this, &SettingsView::followDevices);
    connect(&m_model, &AppModel::busyChanged, this, &SettingsView::followAccount);
    connect(&m_model, &AppModel::canDeleteAccountChanged, this, &SettingsView::followAccount);
    Bluetooth& bluetooth = m_model.bluetooth();
    for (auto signal : {&Bluetooth::trainerNameChanged, &Bluetooth::strapNameChanged, &Bluetooth::trainerLinkChanged,
                        &Bluetooth::strapLinkChanged, &Bluetooth::ergUnavailableChanged, &Bluetooth::batteryChanged})
        connect(&bluetooth, signal, this, &SettingsView::followDevices);
    followProfile();
    followDevices();
    followAccount();
}

void SettingsView::followProfile()
{
    const ShownProfile shown = m_model.shownProfile();
    m_mark->setProfile(shown.name, shown.email);
    const SettingsTexts::ProfileColumn lines = SettingsTexts::profileColumn(shown.name, shown.email);
    setProfileLine(m_headline, lines.headline);
    setProfileLine(m_detail, lines.detail);
    m_email->setText(shown.email.value_or(QString()));
    m_emailRow->setVisible(shown.email.has_value());
    m_emailHairline->setVisible(shown.email.has_value());
}

void SettingsView::followDevices()
{
    const Bluetooth& bluetooth = m_model.bluetooth();
    const Instant now = m_clock.now();
    const auto trainerBattery = bluetooth.batteryDisplay(BatterySlot::trainer, now);
    const auto strapBattery = bluetooth.batteryDisplay(BatterySlot::strap, now);
    m_trainer->showState(SettingsTexts::trainerSubtitle(bluetooth.trainerName(), bluetooth.ergUnavailable(), trainerBattery),
                    bluetooth.trainerLink(), trainerBattery);
    m_strap->showState(SettingsTexts::strapSubtitle(bluetooth.strapName(), strapBattery), bluetooth.strapLink(),
                  strapBattery);
    const auto ftp = m_model.ftp();
    m_ftpGauge->setColor(Look::color(SettingsTexts::ftpGaugeColor(ftp)));
    m_ftpValue->setText(SettingsTexts::ftpValue(ftp));
}

void SettingsView::followAccount()
{
    m_signOut->setEnabled(canSignOut(m_model.busy()));
    m_delete->setEnabled(m_model.canDeleteAccount());
}

} // namespace veltrano
