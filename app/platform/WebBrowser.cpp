#include "platform/WebBrowser.h"

#include <QDesktopServices>

namespace veltrano {

bool openInDesktopBrowser(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace veltrano
