#pragma once

// An `xdg-open` of the test's own, first on PATH while this object lives: a
// shell script that writes its arguments, one a line, to the file `asked()`
// beside it, then runs `body`.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>

namespace veltrano::test {

class OpenerOnPath {
public:
    explicit OpenerOnPath(const QByteArray& body)
        : m_savedPath(qgetenv("PATH"))
    {
        QFile script(m_folder.path() + QStringLiteral("/xdg-open"));
        if (!script.open(QIODevice::WriteOnly))
            qFatal("Cannot write the test's xdg-open");
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/asked\"\n" + body + "\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", m_folder.path().toLocal8Bit() + ':' + m_savedPath);
    }
    ~OpenerOnPath() { qputenv("PATH", m_savedPath); }
    OpenerOnPath(const OpenerOnPath&) = delete;
    OpenerOnPath& operator=(const OpenerOnPath&) = delete;

    // What the opener was given; empty until it ran.
    QByteArray asked() const
    {
        QFile file(m_folder.path() + QStringLiteral("/asked"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // No opener the program started is still running.
    static bool allEnded()
    {
        const auto processes = QCoreApplication::instance()->findChildren<QProcess*>();
        return std::all_of(processes.begin(), processes.end(),
                           [](const QProcess* process) { return process->state() == QProcess::NotRunning; });
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_savedPath;
};

} // namespace veltrano::test
