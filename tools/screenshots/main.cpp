// veltrano-screenshots: renders every registered state offscreen into PNG files,
// at pixel ratios 1 and 2, for looking at the screens without running a ride.
//
//   veltrano-screenshots [--list] [--only NAME] OUTPUT-FOLDER
//
// Runs with a fixed locale (en_US), time zone (UTC) and Reduce Motion on.
// --list prints each state's name and size in points instead of rendering.

#include "Screenshots.h"

#include "shell/Fonts.h"
#include "platform/ManualClock.h"
#include "shell/VeltranoApp.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include <cstdio>
#include <ctime>

using namespace veltrano;

int main(int argc, char** argv)
{
    qputenv("TZ", "UTC");
    tzset();
    qputenv("VELTRANO_REDUCE_MOTION", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "en_US.UTF-8");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Veltrano"));
    QApplication::setApplicationName(QStringLiteral("Veltrano"));
    QApplication::setApplicationVersion(QStringLiteral(VELTRANO_VERSION));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    applyDarkAppearance(app);
    // As the program sets it once its first frame is up: the sign-in screen and
    // About show it.
    QApplication::setWindowIcon(appIcon());
    if (!Fonts::load())
        std::fprintf(stderr, "veltrano-screenshots: the carried fonts did not load\n");

    QStringList args = app.arguments().mid(1);
    const bool list = args.removeAll(QStringLiteral("--list")) > 0;
    QString only;
    if (const qsizetype at = args.indexOf(QStringLiteral("--only")); at >= 0 && at + 1 < args.size()) {
        only = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.size() != 1 && !list) {
        std::fprintf(stderr, "usage: veltrano-screenshots [--list] [--only NAME] OUTPUT-FOLDER\n");
        return 2;
    }

    ManualClock clock;
    ManualScheduler scheduler(clock);
    const screenshots::Context context{clock, scheduler};
    screenshots::States states;
    screenshots::addShellStates(states, context);
    screenshots::addAccountStates(states, context);
    screenshots::addRideStates(states, context);
    screenshots::addTodayStates(states, context);
    screenshots::addWorkoutsStates(states, context);
    screenshots::addSummaryStates(states, context);
    screenshots::addStripStates(states, context);

    const QDir out(list ? QString() : args.first());
    if (!list && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "veltrano-screenshots: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    int rendered = 0;
    for (const auto& state : states) {
        if (!only.isEmpty() && state.name != only)
            continue;
        const std::unique_ptr<QWidget> widget = state.build();
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        widget->show();
        QApplication::processEvents();
        const QSize size = widget->size();
        if (list) {
            std::printf("%s %d %d\n", qPrintable(state.name), size.width(), size.height());
            continue;
        }
        for (const int ratio : {1, 2}) {
            QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            widget->render(&image);
            const QString file = out.filePath(QStringLiteral("%1@%2x.png").arg(state.name).arg(ratio));
            if (!image.save(file)) {
                std::fprintf(stderr, "veltrano-screenshots: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
        ++rendered;
    }
    if (!list)
        std::printf("veltrano-screenshots: %d states in %s\n", rendered, qPrintable(out.path()));
    return 0;
}
