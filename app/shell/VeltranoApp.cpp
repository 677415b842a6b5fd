#include "shell/VeltranoApp.h"

#include "base/Text.h"
#include "platform/Clock.h"
#include "platform/Motion.h"
#include "platform/Preferences.h"
#include "platform/TerminationSignal.h"
#include "shell/AppStart.h"
#include "shell/Fonts.h"
#include "shell/Look.h"
#include "shell/MainWindow.h"
#include "shell/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QIconEngine>
#include <QLibrary>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProcessEnvironment>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <cstdio>
#include <cstring>

#include <dlfcn.h>

namespace veltrano {

namespace {

// An icon made when it is first drawn or measured rather than when it is asked for.
class LaterIcon final : public QIconEngine {
public:
    explicit LaterIcon(std::function<QIcon()> make)
        : m_make(std::move(make))
    {
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    // As a pixmap engine paints: the pixmap for the device's pixels, into `rect`.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("LaterIcon"); }
    QIconEngine* clone() const override { return new LaterIcon(*this); }

private:
    LaterIcon(const LaterIcon&) = default;

    const QIcon& icon()
    {
        if (m_make)
            m_icon = std::exchange(m_make, nullptr)();
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
};

// Fusion, except that the menu bar's overflow arrow is read only when it is
// drawn: reading an icon file asks every image format plugin, loading each, and
// the menu bar asks for the arrow as it is made, before the first frame.
class AppStyle final : public QProxyStyle {
public:
    AppStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which != SP_ToolBarHorizontalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        // The arrow depends only on the direction of the moment.
        QStyleOption direction;
        direction.direction = option ? option->direction : QGuiApplication::layoutDirection();
        return QIcon(new LaterIcon([style = QPointer<QStyle>(baseStyle()), which, direction] {
            return style ? style->standardIcon(which, &direction) : QIcon();
        }));
    }
};

} // namespace

QStyle* makeAppStyle() { return new AppStyle; }

QIcon appIcon()
{
    return QIcon(QStringLiteral(":/icons/" VELTRANO_APP_ID ".svg"));
}

QStringList appModuleCandidates(const QString& programFolder)
{
    const QString file = QStringLiteral("veltrano-app.so");
    return {QDir(programFolder).filePath(file),
            QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(VELTRANO_INSTALLED_MODULE_DIR "/") + file))};
}

QString appModulePath()
{
    for (const QString& candidate : appModuleCandidates(QCoreApplication::applicationDirPath()))
        if (QFileInfo::exists(candidate))
            return candidate;
    return {};
}

namespace {

// The module's entry point, loaded with every symbol it needs resolved now: a
// module that does not fit this program fails here, not in the middle of a ride.
StartApp startAppFunction(QString& error)
{
    const QString path = appModulePath();
    if (path.isEmpty()) {
        error = QStringLiteral("the application's module is missing: none of %1 exists")
                    .arg(appModuleCandidates(QCoreApplication::applicationDirPath()).join(QStringLiteral(", ")));
        return nullptr;
    }
    QLibrary module(path);
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!module.load()) {
        error = module.errorString();
        return nullptr;
    }
    const auto start = reinterpret_cast<StartApp>(module.resolve(startAppSymbol));
    if (!start)
        error = module.errorString();
    return start;
}

} // namespace

void applyDarkAppearance(QApplication& app)
{
    app.setStyle(makeAppStyle());
    const QColor background = Look::color(Theme::Color::background);
    const QColor text = Look::color(Theme::Color::primaryText);
    const QColor quiet = Look::color(Theme::Color::tertiaryText);
    // Fields and buttons: the background lifted by a white veil, opaque.
    const auto lifted = [&background](double white) {
        return QColor::fromRgbF(float(background.redF() + (1 - background.redF()) * white),
                                float(background.greenF() + (1 - background.greenF()) * white),
                                float(background.blueF() + (1 - background.blueF()) * white));
    };
    QPalette p;
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, lifted(0.08));
    p.setColor(QPalette::AlternateBase, background);
    p.setColor(QPalette::ToolTipBase, lifted(0.08));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, quiet);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, lifted(0.12));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, text);
    p.setColor(QPalette::Link, Look::color(Theme::Color::link));
    p.setColor(QPalette::Highlight, Look::color(Theme::Color::selection));
    p.setColor(QPalette::HighlightedText, text);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, quiet);
    app.setPalette(p);
}

void installTexts(QApplication& app)
{
    installTranslation(app, QLocale().uiLanguages(), QStringLiteral(":/i18n"));
}

QByteArray platformFor(const QProcessEnvironment& environment)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    return "xcb";
}

bool runsOnX11(const QProcessEnvironment& environment)
{
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    return platform.isEmpty() || platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("xcb:"));
}

QString noX11DisplayMessage(const QProcessEnvironment& environment)
{
    const QString display = environment.value(QStringLiteral("DISPLAY"));
    const QString which = display.isEmpty() ? QStringLiteral("DISPLAY is not set")
                                            : QStringLiteral("none answers at DISPLAY=%1").arg(display);
    return QStringLiteral("Veltrano needs an X11 display, and %1. On a Wayland desktop it runs through XWayland: "
                          "start it where XWayland runs and DISPLAY is set.")
        .arg(which);
}

// Whether an X server answers at DISPLAY. The program links no X library
// itself (Qt's platform plugin loads it): it is loaded here for the question,
// as the plugin would load it next. Where it cannot be loaded, Qt is left to
// say what it finds.
bool x11DisplayReachable()
{
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb)
        return true;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    const auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool reached = true;
    if (connect && hasError && disconnect) {
        void* connection = connect(nullptr, nullptr);
        reached = connection && hasError(connection) == 0;
        if (connection)
            disconnect(connection);
    }
    dlclose(xcb);
    return reached;
}

void endEventLoop() { QCoreApplication::exit(0); }

int runVeltrano(int argc, char** argv)
{
    // --version answers without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("Veltrano %s\n", VELTRANO_VERSION);
            return 0;
        }
    }
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (const QByteArray platform = platformFor(environment); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // Qt aborts with words of its own where its platform cannot start: the
    // rider reads ours instead.
    if (runsOnX11(environment) && !x11DisplayReachable()) {
        std::fprintf(stderr, "veltrano: %s\n", qPrintable(noX11DisplayMessage(environment)));
        return 1;
    }

    catchTerminationSignals();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Veltrano"));
    QApplication::setApplicationName(QStringLiteral("Veltrano"));
    QApplication::setApplicationVersion(QStringLiteral(VELTRANO_VERSION));
    // Ties the windows to the desktop entry of the same name.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELTRANO_APP_ID));

    // One program per data folder: a second start on the same files brings the
    // first one's window back, whatever runtime folder it sees.
    SingleInstance instance(SingleInstance::dataFolder(), SingleInstance::runtimeFolder());
    switch (instance.claim()) {
    case SingleInstance::Claim::first:
    case SingleInstance::Claim::alone: break;
    case SingleInstance::Claim::shown: return 0;
    case SingleInstance::Claim::unresponsive:
        std::fprintf(stderr, "veltrano: Veltrano is already running but does not answer.\n");
        return 1;
    }

    SystemClock clock;
    QtScheduler scheduler(clock);
    installTexts(app);
    applyDarkAppearance(app);
    // The loading screen draws none of the carried fonts: they are registered
    // once it is up.
    Fonts::loadLater();

    SettingsPreferences preferences;
    QtMotion motion;
    std::unique_ptr<MainWindow> window = MainWindow::open(motion);

    // Everything behind the window opens D-Bus, the keyring and the radio, and
    // loads their libraries: only once the window is up.
    const bool exitAfterFirstFrame = qEnvironmentVariable("VELTRANO_EXIT_AFTER_FIRST_FRAME") == QLatin1String("1");
    std::unique_ptr<RunningApp> running;
    window->whenFirstFramed([&] {
        if (exitAfterFirstFrame) {
            // The benchmark times the program to this line.
            std::fputs("veltrano: first frame\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
            return;
        }
        QApplication::setWindowIcon(appIcon());
        QString error;
        const auto start = startAppFunction(error);
        if (!start) {
            std::fprintf(stderr, "veltrano: %s\n", qPrintable(error));
            QCoreApplication::exit(1);
            return;
        }
        AppStart handover{clock, scheduler, preferences, motion, instance, std::move(window)};
        running.reset(start(handover));
        // The carried fonts, while the application waits for the keyring's
        // answer: the loading screen draws none, and the first screen they
        // are for comes from the event loop.
        Fonts::load();
    });
    const int code = app.exec();
    running.reset();
    window.reset();
    return code;
}

} // namespace veltrano
