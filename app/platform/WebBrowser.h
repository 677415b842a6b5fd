#pragma once

// Opening a web page in the rider's browser, through the desktop's opener
// (xdg-open) run as a process of its own, so that its own answer is known: the
// desktop may start an opener that then finds no browser to ask.

#include <QCoro/QCoroTask>
#include <QUrl>

#include <chrono>
#include <functional>

namespace veltrano {

// Opens a URL in the rider's web browser; the answer comes once the opener
// has given it, on the main thread: false when no browser could be asked.
using BrowserOpener = std::function<QCoro::Task<bool>(const QUrl&)>;

// How long an opener that has not ended yet is waited for. Some openers run
// the browser itself and end with it: one still running by then has opened
// the page.
inline constexpr std::chrono::milliseconds kOpenerPatience{5000};

// Runs `xdg-open` (found on PATH) with the URL: true when it ends with exit
// status 0, or still runs after `patience`; false when it is missing, cannot
// start, crashes or ends with any other status.
QCoro::Task<bool> askDesktopOpener(QUrl url, std::chrono::milliseconds patience);
// The same with kOpenerPatience: the program's opener.
QCoro::Task<bool> openInDesktopBrowser(QUrl url);

} // namespace veltrano
