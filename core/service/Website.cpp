/*
 * Joins the configured base address, a page path and a fixed query into a link.
 */
#include "service/Website.h"

#include "base/BuildSettings.h"

namespace veltrano::Website {

QString base()
{
    return BuildSettings::websiteBase();
}

QString domain()
{
    return QUrl(base(), QUrl::StrictMode).host();
}

QUrl url(const QString& path)
{
    const QUrl url(base() + path + QStringLiteral("?from=app"), QUrl::StrictMode);
    // QUrl also accepts a relative address such as "register?from=app" as valid, so scheme and
    // host are tested separately.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return {};
    return url;
}

QUrl url(Page page)
{
    switch (page) {
    case Page::createAccount:
        break;
    case Page::resetPassword:
        return url(QStringLiteral("forgot-password"));
    }
    return url(QStringLiteral("register"));
}

} // namespace veltrano::Website
