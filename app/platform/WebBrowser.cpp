#include "platform/WebBrowser.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <optional>

namespace veltrano {

namespace {

// The opener's answer, given once; the coroutine waiting for it goes on from
// the event loop, never from inside the process's signals.
struct Answer {
    std::optional<bool> opened;
    std::coroutine_handle<> waiting;

    void give(bool value)
    {
        if (opened)
            return;
        opened = value;
        if (waiting)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [waiting = waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
};

// Holds no reference of its own: GCC 12 may destroy a temporary awaiter twice
// across the suspension, so the coroutine's frame keeps the answer alive.
struct AwaitAnswer {
    Answer* answer;

    bool await_ready() const noexcept { return answer->opened.has_value(); }
    void await_suspend(std::coroutine_handle<> waiting) { answer->waiting = waiting; }
    bool await_resume() const noexcept { return *answer->opened; }
};

} // namespace

QCoro::Task<bool> openInDesktopBrowser(QUrl url)
{
    return askDesktopOpener(std::move(url), kOpenerPatience);
}

QCoro::Task<bool> askDesktopOpener(QUrl url, std::chrono::milliseconds patience)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || !url.isValid())
        co_return false;

    // Owned by the application until it ends: an opener still running when
    // this program quits is ended with it, and the browser it started, a
    // process of its own, lives on.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({QString::fromUtf8(url.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto answer = std::make_shared<Answer>();
    QObject::connect(process, &QProcess::finished, process, [process, answer](int code, QProcess::ExitStatus status) {
        answer->give(status == QProcess::NormalExit && code == 0);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        answer->give(false);
        process->deleteLater();
    });
    QTimer::singleShot(patience, process, [answer] { answer->give(true); });
    process->start();
    AwaitAnswer awaiting{answer.get()};
    const bool opened = co_await awaiting;
    co_return opened;
}

} // namespace veltrano
