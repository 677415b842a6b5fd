#pragma once

// The i3 tiling window manager on the test's X server, for the tests of a
// window the window manager sizes: i3 gives a window its tile whatever it asks.

#include "TestHelpers.h"
#include "XDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace veltrano::test {

// Starts i3 with a configuration of its own in `folder` and waits until it
// manages the screen; false when it does not come up.
inline bool startI3(QProcess& i3, const QDir& folder, const XDisplay& x11)
{
    QFile config(folder.filePath(QStringLiteral("i3.config")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    // Every window tiled, also one whose size hints fix its size (i3 would
    // float it), as a tiling window manager set to tile everything does.
    config.write("# i3 config file (v4)\nfont pango:DejaVu Sans 8\nfor_window [class=\".*\"] floating disable\n");
    config.close();
    i3.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    i3.start(QStringLiteral("i3"), {QStringLiteral("-c"), config.fileName()});
    return i3.waitForStarted(10000)
        && processEventsUntil([&] { return !x11.property(x11.root(), "_NET_SUPPORTING_WM_CHECK").empty(); }, 10000);
}

} // namespace veltrano::test
