#pragma once

// The i3 tiling window manager on the test's X server, for the tests of a
// window the window manager sizes: i3 gives a window its tile whatever it asks.

#include "TestHelpers.h"
#include "XDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace veltrano::test {

struct I3Setup {
    // Every window tiled, also one whose size hints fix its size (i3 would
    // float it), as a tiling window manager set to tile everything does.
    // Otherwise i3 floats utility windows and dialogs, as it comes.
    bool tileEverything = true;
    // i3's own bar along the bottom edge, as it comes: it keeps its height of
    // the screen through its strut, and i3 publishes no work area.
    bool bar = false;
    // The bar's background ("#rrggbb"), so that what covers it can be told
    // from its own black; i3's own when empty.
    QString barColour;
};

// Starts i3 with a configuration of its own in `folder` and waits until it
// manages the screen (and its bar, when asked for, shows); false when it does
// not come up.
inline bool startI3(QProcess& i3, const QDir& folder, const XDisplay& x11, I3Setup setup = {})
{
    QFile config(folder.filePath(QStringLiteral("i3.config")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write("# i3 config file (v4)\nfont pango:DejaVu Sans 8\n");
    if (setup.tileEverything)
        config.write("for_window [class=\".*\"] floating disable\n");
    if (setup.bar) {
        config.write("bar {\n    position bottom\n    workspace_buttons yes\n");
        if (!setup.barColour.isEmpty())
            config.write("    colors {\n        background " + setup.barColour.toLatin1() + "\n    }\n");
        config.write("}\n");
    }
    config.close();
    i3.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    i3.start(QStringLiteral("i3"), {QStringLiteral("-c"), config.fileName()});
    return i3.waitForStarted(10000)
        && processEventsUntil([&] { return !x11.property(x11.root(), "_NET_SUPPORTING_WM_CHECK").empty(); }, 10000)
        && (!setup.bar || processEventsUntil([&] { return x11.dockStrut().has_value(); }, 10000));
}

} // namespace veltrano::test
