#pragma once

#include "shell/Fonts.h"

#include <QApplication>

namespace veltrano::bench {

// One offscreen application with the app's fonts, made on first use. It is
// never destroyed: a static QApplication would be torn down after Qt's
// thread storage at exit and crash.
inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "veltrano-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        Fonts::load();
        return created;
    }();
    return *app;
}

} // namespace veltrano::bench
