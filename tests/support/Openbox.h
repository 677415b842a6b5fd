#pragma once

// The openbox window manager, with the xcompmgr compositor unless told not to,
// on the test's X server: a stacking desktop whose compositor makes
// translucent windows see-through.

#include "TestHelpers.h"
#include "XDisplay.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace veltrano::test {

class OpenboxDesktop {
public:
    // Starts openbox, waits until it has come up, then the compositor, and
    // waits until it owns the screen's compositing selection.
    explicit OpenboxDesktop(bool compositor = true)
    {
        const QString ready = m_dir.filePath(QStringLiteral("openbox-ready"));
        start(*m_openbox, QStringLiteral("openbox"),
              {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        EXPECT_TRUE(processEventsUntil([&] { return QFile::exists(ready); }, 10000)) << "openbox did not come up";
        if (!compositor)
            return;
        start(*m_compositor, QStringLiteral("xcompmgr"), {});
        const XDisplay x11("run-with-xvfb.sh");
        EXPECT_TRUE(processEventsUntil([&] { return x11.selectionOwned("_NET_WM_CM_S0"); }, 10000))
            << "no compositor";
    }
    ~OpenboxDesktop()
    {
        for (QProcess* process : {m_compositor.get(), m_openbox.get()}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            process->waitForFinished(10000);
        }
    }
    OpenboxDesktop(const OpenboxDesktop&) = delete;
    OpenboxDesktop& operator=(const OpenboxDesktop&) = delete;

private:
    static void start(QProcess& process, const QString& program, const QStringList& arguments)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted(10000)) << program.toStdString();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_openbox = std::make_unique<QProcess>();
    std::unique_ptr<QProcess> m_compositor = std::make_unique<QProcess>();
};

} // namespace veltrano::test
