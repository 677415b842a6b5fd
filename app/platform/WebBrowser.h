#pragma once

// Opening a web page in the rider's browser.

#include <QUrl>

#include <functional>

namespace veltrano {

// Opens a URL in the rider's web browser; false when no browser could be asked.
using BrowserOpener = std::function<bool(const QUrl&)>;
bool openInDesktopBrowser(const QUrl& url); // QDesktopServices::openUrl

} // namespace veltrano
