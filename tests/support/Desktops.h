#pragma once

// The stacking window managers of the desktops riders use, besides openbox and
// i3 (Openbox.h, I3.h), started on the test's X server as they come: metacity
// (GNOME Flashback), xfwm4 (Xfce) and kwin (KDE Plasma). Each runs in a process
// group of its own, stopped whole with the desktop, xfwm4 and kwin on a session
// bus of their own (dbus-run-session), without compositing unless asked for.
// What the window manager prints goes to a file of its own and is shown only
// where the test failed: kwin alone prints a screenful each time it starts.

#include "TestHelpers.h"
#include "XDisplay.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace veltrano::test {

enum class WindowManager { metacity, xfwm4, kwin };

inline const char* programName(WindowManager manager)
{
    switch (manager) {
    case WindowManager::metacity: return "metacity";
    case WindowManager::xfwm4: return "xfwm4";
    case WindowManager::kwin: return "kwin";
    }
    return "";
}

class Desktop {
public:
    // Starts the window manager and waits until it manages the screen (it has
    // named its check window on the root window); `ready()` tells whether it did.
    Desktop(WindowManager manager, bool compositing = false)
    {
        const XDisplay x11("run-with-xvfb.sh");
        // What an earlier window manager left on the root window.
        for (const char* name : {"_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA"})
            xcb_delete_property(x11.connection(), x11.root(), x11.atom(name));
        xcb_flush(x11.connection());

        QString program;
        QStringList arguments;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        switch (manager) {
        case WindowManager::metacity:
            program = QStringLiteral("metacity");
            arguments = {QStringLiteral("--replace"),
                         compositing ? QStringLiteral("--composite") : QStringLiteral("--no-composite")};
            break;
        case WindowManager::xfwm4:
            // Its settings come from xfconfd, over a session bus.
            program = QStringLiteral("dbus-run-session");
            arguments = {QStringLiteral("--"), QStringLiteral("xfwm4"), QStringLiteral("--replace"),
                         QStringLiteral("--sm-client-disable"),
                         compositing ? QStringLiteral("--compositor=on") : QStringLiteral("--compositor=off")};
            break;
        case WindowManager::kwin:
            program = QStringLiteral("dbus-run-session");
            arguments = {QStringLiteral("--"), QStringLiteral("kwin_x11"), QStringLiteral("--replace")};
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("KWIN_COMPOSE"), compositing ? QStringLiteral("O") : QStringLiteral("N"));
            break;
        }
        m_process->setProcessEnvironment(env);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        if (m_log.open())
            m_process->setStandardOutputFile(m_log.fileName());
        m_process->setChildProcessModifier([] { ::setsid(); });
        m_process->start(program, arguments);
        m_ready = m_process->waitForStarted(10000) && processEventsUntil([&] {
            const auto check = x11.property(x11.root(), "_NET_SUPPORTING_WM_CHECK");
            return !check.empty() && !x11.property(check[0], "_NET_SUPPORTING_WM_CHECK").empty();
        }, 60000);
    }
    ~Desktop()
    {
        if (m_process->state() != QProcess::NotRunning) {
            ::kill(-pid_t(m_process->processId()), SIGTERM);
            if (!m_process->waitForFinished(20000))
                ::kill(-pid_t(m_process->processId()), SIGKILL);
            m_process->waitForFinished(10000);
        }
        if (::testing::Test::HasFailure()) {
            QFile log(m_log.fileName());
            if (log.open(QIODevice::ReadOnly)) {
                const QList<QByteArray> lines = log.readAll().split('\n');
                const qsizetype from = std::max<qsizetype>(0, lines.size() - 40);
                fprintf(stderr, "--- the window manager's last words ---\n");
                for (qsizetype i = from; i < lines.size(); ++i)
                    fprintf(stderr, "%s\n", lines[i].constData());
            }
        }
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool ready() const { return m_ready; }
    qint64 processId() const { return m_process->processId(); }

private:
    QTemporaryFile m_log;
    std::unique_ptr<QProcess> m_process = std::make_unique<QProcess>();
    bool m_ready = false;
};

} // namespace veltrano::test
