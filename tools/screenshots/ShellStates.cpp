// The shell's states: the theme sheet (every shared piece of the look), the
// symbol sheet (every symbol with its icon and codepoint), the app's icon at
// the sizes desktops show it, the main window's root view at loading, with
// Bluetooth off and on a ride summary, the Ride and View menus without a ride
// and during a paused ride with ERG off, and the About window.

#include "Screenshots.h"

#include "bluetooth/Bluetooth.h"
#include "model/AppModel.h"
#include "platform/FakeAlertPresenter.h"
#include "platform/FakeHotkeyRegistrar.h"
#include "platform/FakeMotion.h"
#include "platform/FakePowerEvents.h"
#include "platform/InMemoryTokenStore.h"
#include "platform/ManualClock.h"
#include "platform/Preferences.h"
#include "platform/SimCentral.h"
#include "service/SocialSignIn.h"
#include "service/UploadService.h"
#include "shell/AboutDialog.h"
#include "shell/MainMenu.h"
#include "shell/RootView.h"

#include "screens/Symbols.h"
#include "screens/Theme.h"
#include "shell/CapsuleButton.h"
#include "shell/Caption.h"
#include "shell/Fonts.h"
#include "shell/InsetSection.h"
#include "shell/Look.h"
#include "shell/SettingsHairline.h"
#include "shell/Tag.h"
#include "shell/TabularText.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace veltrano::screenshots {

namespace {

// No browser is asked for a picture.
QCoro::Task<bool> noBrowser()
{
    // The co_return makes this a coroutine, so callers get a task to await like that of a real
    // browser call. It finishes with false and opens nothing.
    co_return false;
}

// The opaque window background every screen stands on.
class Sheet : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Look::color(Theme::Color::background)); }
};

// The label has no parent yet; the layout it is added to passes it to the widget that owns the
// layout.
QLabel* label(const QString& text, double points, Theme::Color color, QFont::Weight weight = QFont::Normal)
{
    auto* l = new QLabel(text);
    // Keeps Qt from guessing the format, so text that looks like markup would be shown as written.
    l->setTextFormat(Qt::PlainText);
    l->setFont(Fonts::text(points, weight));
    // Only the text role changes, in a copy of the label's palette; the other colours stay as
    // inherited.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Look::color(color));
    l->setPalette(p);
    return l;
}

// Widgets and layout are parentless until the caller adds the row to a layout installed on a
// widget, which then takes them over.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, int spacing = 12)
{
    auto* r = new QHBoxLayout;
    r->setSpacing(spacing);
    for (QWidget* w : widgets)
        r->addWidget(w, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the widgets keep their own sizes and stay packed to
    // the left.
    r->addStretch();
    return r;
}

// Each colour as a swatch with its name and 8-bit values.
class Swatches : public QWidget {
public:
    static constexpr int columns = 4;
    static constexpr QSize cell{150, 64};

    // Whole rows only: twelve colours would give 12 / 4 = 3 rows and a size of 600 by 192. The
    // division drops a remainder, so the number of colours must be a multiple of `columns`.
    Swatches() { setFixedSize(cell.width() * columns, cell.height() * int(Theme::allColors.size() / columns)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < Theme::allColors.size(); ++i) {
            const Theme::Color c = Theme::allColors[i];
            // Filled row by row: colour 5 has column 5 % 4 = 1 and row 5 / 4 = 1, so its cell
            // starts at (150, 64).
            const QPointF origin((int(i) % columns) * cell.width(), (int(i) / columns) * cell.height());
            const QRectF swatch(origin, QSizeF(40, 40));
            painter.fillPath(Look::continuousRect(swatch, 8), Look::color(c));
            painter.setPen(Look::white(0.12));
            // Half a pixel inwards, the one-pixel outline lies wholly inside the swatch and on
            // pixel centres, so it stays sharp on straight edges.
            painter.drawPath(Look::continuousRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), 8));
            const Theme::Rgb8 v = Theme::rgb(c);
            painter.setPen(Look::color(Theme::Color::primaryText));
            painter.setFont(Fonts::text(12, QFont::DemiBold));
            // Text starts at 48, which is the 40 wide swatch and a gap of 8. Both lines are placed
            // by their baselines, 16 and 33 below the top of the cell.
            painter.drawText(origin + QPointF(48, 16), Theme::name(c));
            painter.setPen(Look::color(Theme::Color::tertiaryText));
            TabularText::draw(painter, origin + QPointF(48, 33), Fonts::text(11),
                              QStringLiteral("%1 %2 %3").arg(v.red).arg(v.green).arg(v.blue));
        }
    }
};

// Coloured stripes with glass on top: a capsule and a rounded rectangle, each
// with a line of text, as the ride displays put their panels over a chart.
class GlassOverStripes : public QWidget {
public:
    // As wide as the sheet's content: 648 less two margins of 24. Swatches and Digits have the
    // same width.
    GlassOverStripes() { setFixedSize(600, 120); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Theme::Color stripes[] = {Theme::Color::accent, Theme::Color::green, Theme::Color::yellow,
                                        Theme::Color::orange, Theme::Color::red, Theme::Color::cyan};
        // Clip and rotation are for the stripes alone; restore() takes both back before the glass
        // is drawn. The clip is set before rotating, so the rounded frame itself stays upright.
        painter.save();
        painter.setClipPath(Look::continuousRect(rect(), 14));
        painter.rotate(-20);
        // Stripes start every 24 and are 12 wide, leaving equal gaps. In rotated coordinates the
        // widget spans about -41 to 564 across and 0 to 318 down, well within what is filled. The
        // +12 keeps the index from going negative: i = -12 takes colour 0 and i = -5 takes 7 % 6 =
        // 1.
        for (int i = -12; i < 40; ++i)
            painter.fillRect(QRectF(i * 24, -200, 12, 600), Look::color(stripes[(i + 12) % 6]));
        painter.restore();

        // Glass comes after the stripes so that it lies on top of them, and each text after its
        // glass so that it is not covered.
        const QRectF pill(24, 24, 220, 36);
        Look::paintGlass(painter, Look::capsule(pill));
        painter.setPen(Look::color(Theme::Color::primaryText));
        painter.setFont(Fonts::text(13, QFont::DemiBold));
        painter.drawText(pill, Qt::AlignCenter, QStringLiteral("Glass capsule"));

        const QRectF panel(280, 20, 296, 80);
        Look::paintGlass(painter, Look::continuousRect(panel, 16));
        // The glyph below is a character of the symbol font, so that font must be set before it is
        // drawn; a text font would not have the icon.
        painter.setFont(Fonts::symbol(18));
        painter.setPen(Look::color(Theme::Color::red));
        painter.drawText(QRectF(panel.left() + 16, panel.top(), 24, panel.height()), Qt::AlignCenter,
                         Symbols::glyph(u"heart.fill"));
        painter.setPen(Look::color(Theme::Color::primaryText));
        // The baseline sits 10 below the panel's middle, at 60 + 10 = 70, which centres the large
        // digits by eye. The text starts at 332, 12 after the icon's box ends at 320.
        TabularText::draw(painter, QPointF(panel.left() + 52, panel.center().y() + 10), Fonts::text(28, QFont::DemiBold),
                          QStringLiteral("142 bpm"));
    }
};

// Changing numbers in digit cells, each next to the same text as the font sets
// it, with a mark at the end of the cell-set text.
class Digits : public QWidget {
public:
    // One 40 high line for each of the four samples in paintEvent(); a further sample needs more
    // height here.
    Digits() { setFixedSize(600, 4 * 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = Fonts::text(28, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        // The zeros and the ones take equal cells on the left, while the right side shows how far
        // the font's own digit widths differ. The other two add a longer time and text with
        // letters.
        const QString samples[] = {QStringLiteral("00:00"), QStringLiteral("11:11"), QStringLiteral("1:07:59"),
                                   QStringLiteral("250 W")};
        // The first baseline; the others follow at 70, 110 and 150, inside the height of 160.
        double y = 30;
        for (const QString& s : samples) {
            painter.setPen(Look::color(Theme::Color::primaryText));
            TabularText::draw(painter, QPointF(0, y), font, s);
            // The mark stands where width() says the text ends, while draw() sets the text itself.
            // If the two ever disagreed, the mark would touch the text or drift away from it.
            const double w = TabularText::width(font, s);
            painter.fillRect(QRectF(w + 2, y - 22, 2, 24), Look::color(Theme::Color::accent));
            painter.setPen(Look::color(Theme::Color::tertiaryText));
            // TabularText::draw() receives its font as an argument, but drawText() uses the
            // painter's, so it is set here.
            painter.setFont(font);
            painter.drawText(QPointF(300, y), s);
            painter.fillRect(QRectF(300 + metrics.horizontalAdvance(s) + 2, y - 22, 2, 24), Look::color(Theme::Color::orange));
            y += 40;
        }
    }
};

// Stacks one section per group of pieces in a single column. Everything added to the layout
// becomes a child of the sheet, so nothing needs deleting by hand.
std::unique_ptr<QWidget> themeSheet()
{
    auto sheet = std::make_unique<Sheet>();
    // Leaves 600 for the content between the margins, the width of the painted pieces. Only the
    // height is left open, for adjustSize() at the end.
    sheet->setFixedWidth(648);
    auto* v = new QVBoxLayout(sheet.get());
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(10);
    // Adds 8 above each heading on top of the layout's spacing of 10, setting the groups apart.
    const auto heading = [&](const char* text) {
        v->addSpacing(8);
        v->addWidget(new Caption(QString::fromUtf8(text), {}, Look::color(Theme::Color::tertiaryText)));
    };

    heading("Colours");
    v->addWidget(new Swatches);

    heading("Captions");
    v->addLayout(row({new Caption(QStringLiteral("Devices"), {}, Look::color(Theme::Color::tertiaryText)),
                      new Caption(QStringLiteral("Heart rate"), QStringLiteral("heart.fill"), Look::color(Theme::Color::red)),
                      new Caption(QStringLiteral("Cadence"), QStringLiteral("arrow.triangle.2.circlepath"),
                                  Look::color(Theme::Color::cyan)),
                      new Caption(QStringLiteral("Power"), QStringLiteral("bolt.fill"), Look::color(Theme::Color::yellow))},
                     20));

    heading("Tags");
    v->addLayout(row({new Tag(QStringLiteral("Threshold"), Look::color(Theme::Color::orange)),
                      new Tag(QStringLiteral("Recovery"), Look::color(Theme::Color::cyan)),
                      new Tag(QStringLiteral("Endurance"), Look::color(Theme::Color::green)),
                      new Tag(QStringLiteral("Planned"), Look::color(Theme::Color::accent)),
                      new Tag(QStringLiteral("Failed"), Look::color(Theme::Color::red))},
                     8));

    heading("Buttons");
    auto* start = new CapsuleButton(QStringLiteral("Start ride"), CapsuleButton::Kind::primary);
    start->setShowsReturnKeyHint(true);
    auto* signIn = new CapsuleButton(QStringLiteral("Sign in"), CapsuleButton::Kind::primary);
    signIn->setShowsReturnKeyHint(true);
    // Disabled with its return key hint on, so the sheet shows the dimmed hint beside the active
    // one.
    signIn->setEnabled(false);
    v->addLayout(row({start, new CapsuleButton(QStringLiteral("Back"), CapsuleButton::Kind::secondary), signIn}));
    auto* smallDefault = new CapsuleButton(QStringLiteral("Retry"), CapsuleButton::Kind::primary, CapsuleButton::Size::small);
    smallDefault->setShowsReturnKeyHint(true);
    v->addLayout(row({smallDefault,
                      new CapsuleButton(QStringLiteral("Pair"), CapsuleButton::Kind::secondary, CapsuleButton::Size::small)}));

    heading("Inset section with hairlines");
    auto* section = new InsetSection;
    // Rows go into the section's own layout, so they lie inside its box and not straight on the
    // sheet.
    section->layout()->setSpacing(10);
    section->layout()->addWidget(label(QStringLiteral("Smart trainer"), 13, Theme::Color::primaryText, QFont::Medium));
    section->layout()->addWidget(new SettingsHairline);
    section->layout()->addWidget(label(QStringLiteral("Heart-rate strap · 80%"), 13, Theme::Color::secondaryText));
    section->layout()->addWidget(new SettingsHairline);
    section->layout()->addWidget(label(QStringLiteral("FTP 250 W"), 13, Theme::Color::secondaryText));
    v->addWidget(section);

    heading("Glass over stripes");
    v->addWidget(new GlassOverStripes);

    heading("Digits in cells (left) and as set (right)");
    v->addWidget(new Digits);
    // Only now are all the pieces in the layout, so the height found here covers the whole column.
    sheet->adjustSize();
    return sheet;
}

// Every symbol: its glyph, its name, and the icon and codepoint it draws.
class SymbolGrid : public Sheet {
public:
    static constexpr int columns = 3;
    static constexpr QSize cell{330, 34};
    static constexpr int margin = 20;

    SymbolGrid()
    {
        // Rounds up so that a part-filled last column still fits: 100 symbols would need (100 + 2)
        // / 3 = 34 rows, a grid of 1030 by 1196 with its margins.
        const int rows = int((Symbols::all().size() + columns - 1) / columns);
        setFixedSize(2 * margin + columns * cell.width(), 2 * margin + rows * cell.height());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Paints the background first; the symbols drawn afterwards would otherwise be covered.
        Sheet::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto all = Symbols::all();
        // Must be the same calculation as in the constructor, or cells would fall outside the
        // fixed size.
        const int rows = int((all.size() + columns - 1) / columns);
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Fills downwards, then across: the column is i / rows and the row i % rows. With 34
            // rows, symbol 35 goes to column 1, row 1, at (350, 54).
            const QPointF origin(margin + (int(i) / rows) * cell.width(), margin + (int(i) % rows) * cell.height());
            painter.setPen(Look::color(Theme::Color::primaryText));
            painter.setFont(Fonts::symbol(22));
            // A QChar holds one UTF-16 unit, so each codepoint has to be at most FFFF.
            painter.drawText(QRectF(origin, QSizeF(28, 28)), Qt::AlignCenter, QString(QChar(all[i].codepoint)));
            painter.setFont(Fonts::text(11, QFont::Medium));
            painter.drawText(origin + QPointF(36, 12), QString::fromLatin1(all[i].name));
            painter.setPen(Look::color(Theme::Color::tertiaryText));
            painter.setFont(Fonts::text(10));
            // Converted to uint so that number() formats it as an integer in base 16; the digits
            // are not padded.
            const QString hex = QString::number(uint(all[i].codepoint), 16).toUpper();
            painter.drawText(origin + QPointF(36, 26),
                             QStringLiteral("%1 · U+%2").arg(QString::fromLatin1(all[i].icon), hex));
        }
    }
};

// The root view on an app model of its own (signed out, no service, simulated
// Bluetooth with the given radio), at the main window's content size.
class RootState : public QWidget {
public:
    // Members are set up in the order they are declared, not in the order of this list, so each
    // service must be declared after those it is given. Settings and rides go to a temporary
    // directory, away from the user's own.
    RootState(const Context& context, BleRadioState radio, const Screen& screen)
        : m_preferences(m_dir.path() + QStringLiteral("/prefs.ini"))
        , m_store(m_dir.path())
        , m_uploads(m_store, context.clock, context.scheduler)
        , m_bluetooth(m_preferences, context.clock, context.scheduler,
                      [radio] { return std::make_unique<SimCentral>(radio); })
        , m_google(GoogleOAuthSettings{QStringLiteral("client.example.com"), QString(),
                                       QUrl(QStringLiteral("https://accounts.example.com/auth")),
                                       QUrl(QStringLiteral("http://127.0.0.1:9/token"))},
                   m_network, context.scheduler, [](const QUrl&) { return noBrowser(); })
        , m_model(AppModelServices{
              .bluetooth = m_bluetooth,
              .uploads = m_uploads,
              .tokens = m_tokens,
              .store = m_store,
              .preferences = m_preferences,
              .clock = context.clock,
              .scheduler = context.scheduler,
              .alerts = m_alerts,
              .google = m_google,
              .apple = m_apple,
              .power = m_power,
              .registrar = m_keys,
          })
        , m_root(new RootView(ScreenFactories{}, m_motion, this))
    {
        // Motion is reduced before any screen is set, so the picture cannot catch a transition
        // halfway.
        m_motion.setReduceMotion(true);
        setFixedSize(760, 720);
        // No layout manages the root view, so it gets its size by hand, after the outer size is
        // fixed.
        m_root->setGeometry(rect());
        // Delivers events queued during construction before the screen is chosen.
        QCoreApplication::processEvents();
        // Chosen before the root view gets the model, so the view meets the wanted screen at once
        // instead of passing through an earlier one.
        m_model.setScreen(screen);
        m_root->setModel(m_model);
    }

private:
    // Declared first, so it is created before the preferences and the store that keep files in it,
    // and destroyed after them; its destructor removes the directory.
    QTemporaryDir m_dir;
    SettingsPreferences m_preferences;
    RideStore m_store;
    UploadService m_uploads;
    Bluetooth m_bluetooth;
    InMemoryTokenStore m_tokens;
    FakeAlertPresenter m_alerts;
    FakePowerEvents m_power;
    FakeHotkeyRegistrar m_keys;
    QNetworkAccessManager m_network;
    GoogleSignIn m_google;
    AppleAuthorizer m_apple;
    // Declared after all the services handed to it, so they exist before the model is built and
    // outlive it.
    AppModel m_model;
    FakeMotion m_motion;
    RootView* m_root;
};

std::unique_ptr<QWidget> loadingState()
{
    // The view is given this object and outlives the function, so a plain local would be gone too
    // early. Unlike RootState, nothing here could own it.
    static FakeMotion motion;
    // No model is ever set, and that is what leaves the view at loading.
    auto root = std::make_unique<RootView>(ScreenFactories{}, motion);
    root->setFixedSize(760, 720);
    return root;
}

Screen summary()
{
    // The outcome and its recorder carry the same id. The recorder has an empty timeline, so the
    // summary stands for a ride without recorded data.
    const QString id = QStringLiteral("ride-1");
    return Screen::done(
        RideOutcome{id, std::nullopt, QStringLiteral("Threshold"), 0, {}, {}, RideRecorder(id, 0, Timeline()), false,
                    false, std::nullopt, std::nullopt, std::nullopt});
}

// The Ride and View menus, side by side as they open, for the given facts.
std::unique_ptr<QWidget> menusState(const MenuFacts& facts)
{
    auto sheet = std::make_unique<Sheet>();
    // The bar is never shown; it only gives MainMenu a place to build its menus. Turning the
    // native bar off keeps them as Qt widgets even where the platform has a menu bar of its own.
    auto* bar = new QMenuBar(sheet.get());
    bar->setNativeMenuBar(false);
    bar->hide();
    MainMenu menu(*bar);
    // Applied before the menus are grabbed, since the pictures don't change afterwards.
    menu.apply(facts);
    auto* r = new QHBoxLayout(sheet.get());
    r->setContentsMargins(20, 20, 20, 20);
    r->setSpacing(20);
    for (const Menu which : {Menu::ride, Menu::view}) {
        QMenu* m = menu.menu(which);
        // A menu that was never opened has neither its style nor its final size yet. Both are
        // settled here, or the grab could come out with the wrong dimensions.
        m->ensurePolished();
        m->adjustSize();
        auto* shot = new QLabel;
        // An open menu is a window of its own and can't be laid out beside another, so a picture
        // of it is placed instead. The pictures also remain valid once `menu` goes out of scope.
        shot->setPixmap(m->grab());
        r->addWidget(shot, 0, Qt::AlignTop);
    }
    sheet->adjustSize();
    return sheet;
}

// The app's icon as window lists, docks and launchers show it: 16, 24, 32, 48,
// 64 and 128 points side by side, on the dark background.
class IconSizes : public QWidget {
public:
    // The sides add up to 312 and the five gaps to 100, so with margins the widget is 452 by 168.
    IconSizes() { setFixedSize(kMargin * 2 + total(), kMargin * 2 + kSizes.back()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Look::color(Theme::Color::background));
        int x = kMargin;
        for (const int side : kSizes) {
            // Icons share a bottom edge at 148: the 16 point one starts at 20 + 128 - 16 = 132,
            // the 128 point one at 20.
            QGuiApplication::windowIcon().paint(&painter, QRect(x, kMargin + kSizes.back() - side, side, side));
            x += side + kGap;
        }
    }

private:
    // The largest size must stay last, because back() gives the height of the widget and the
    // common bottom edge.
    static constexpr std::array<int, 6> kSizes{16, 24, 32, 48, 64, 128};
    static constexpr int kMargin = 20;
    static constexpr int kGap = 20;
    // Counts gaps only between icons, one fewer than there are sizes. The step after the last icon
    // in paintEvent() therefore needs no room.
    static int total()
    {
        int sum = 0;
        for (const int side : kSizes)
            sum += side;
        return sum + kGap * int(kSizes.size() - 1);
    }
};

} // namespace

void addShellStates(States& states, const Context& context)
{
    states.push_back({QStringLiteral("theme-sheet"), themeSheet});
    states.push_back({QStringLiteral("symbol-sheet"), [] { return std::make_unique<SymbolGrid>(); }});
    states.push_back({QStringLiteral("app-icon"), [] { return std::make_unique<IconSizes>(); }});
    states.push_back({QStringLiteral("root-loading"), loadingState});
    // The context is captured by value, but it holds references, so the copy still means the
    // shared clock and scheduler. Both must outlive the registered states.
    states.push_back({QStringLiteral("root-bluetooth-blocked"), [context] {
                          return std::make_unique<RootState>(context, BleRadioState::poweredOff, Screen::today());
                      }});
    states.push_back({QStringLiteral("root-done"), [context] {
                          // The screen is made when the state is built, not when it is registered.
                          return std::make_unique<RootState>(context, BleRadioState::poweredOn, summary());
                      }});
    // The facts are locals, so the lambdas below take copies; a reference would dangle by the time
    // a state is built.
    MenuFacts idle;
    idle.place = Place::today;
    idle.signedIn = true;
    states.push_back({QStringLiteral("menus-no-ride"), [idle] { return menusState(idle); }});
    // Starts from the idle facts, so the rider stays signed in and the two menu pictures differ
    // only in what is set here. A paused ride still counts as riding, so both flags are true.
    MenuFacts paused = idle;
    paused.place = Place::riding;
    paused.riding = true;
    paused.paused = true;
    paused.ergOn = false;
    states.push_back({QStringLiteral("menus-paused-erg-off"), [paused] { return menusState(paused); }});
    states.push_back({QStringLiteral("about"), [] { return std::make_unique<AboutDialog>(); }});
}

} // namespace veltrano::screenshots
