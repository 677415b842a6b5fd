#include "shell/VeltranoApp.h"

#include "shell/AppServices.h"
#include "shell/MainWindow.h"
#include "platform/Clock.h"
#include "platform/TerminationSignal.h"
#include "ride/QuitCoordinator.h"
#include "base/Text.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QPalette>
#include <QStyleFactory>

#include <cstdio>
#include <cstring>

namespace veltrano {

void applyDarkAppearance(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    const QColor window(0x1c, 0x1c, 0x1e);
    const QColor base(0x2c, 0x2c, 0x2e);
    const QColor text(0xf2, 0xf2, 0xf7);
    const QColor accent(0x0a, 0x84, 0xff);
    const QColor disabled(0x8e, 0x8e, 0x93);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, base);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    app.setPalette(p);
}

void installTexts(QApplication& app)
{
    installTranslation(app, QLocale().uiLanguages(), QStringLiteral(":/i18n"));
}

int runVeltrano(int argc, char** argv)
{
    // --version answers without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("Veltrano %s\n", VELTRANO_VERSION);
            return 0;
        }
    }

    catchTerminationSignals();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Veltrano"));
    QApplication::setApplicationName(QStringLiteral("Veltrano"));
    QApplication::setApplicationVersion(QStringLiteral(VELTRANO_VERSION));
    SystemClock clock;
    QtScheduler scheduler(clock);
    // Termination signals quit as the rider's Quit does: a running ride is saved
    // and the trainer released first. Whoever starts ride sessions tells the
    // quitter each one (QuitCoordinator::setSession).
    QuitCoordinator quitter(scheduler, [] { QCoreApplication::quit(); });
    onTerminationSignals(quitter, [&quitter] { quitter.requestQuit(); });
    installTexts(app);
    applyDarkAppearance(app);

    MainWindow window;
    window.show();
    // The layers behind the model open D-Bus, the keyring and the radio: only
    // once the window is up. launch() waits for none of them.
    std::unique_ptr<AppServices> services;
    AppServices::whenFirstFramed(window, [&] {
        services = std::make_unique<AppServices>(window, clock, scheduler, quitter);
        services->model().launch();
    });
    const int code = app.exec();
    services.reset();
    return code;
}

} // namespace veltrano
