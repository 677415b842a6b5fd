/*
 * Picks the service address: an acceptable override is returned as parsed, and in every other case
 * fallback() supplies the build's production address.
 */
#include "service/APIBase.h"

#include "base/BuildSettings.h"

#include <QtGlobal>

namespace veltrano::APIBase {

namespace {

bool usable(const QUrl& url)
{
    // An address typed as "localhost:8000" parses with "localhost" as its scheme and no host, so
    // it is turned down here.
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}

QUrl fallback()
{
    const QUrl url(production(), QUrl::StrictMode);
    if (usable(url))
        return url;
    return QUrl::fromLocalFile(QStringLiteral("/"));
}

} // namespace

QString production()
{
    return BuildSettings::productionAPIBase();
}

QUrl resolve(const std::optional<QString>& override)
{
    if (!override)
        return fallback();
    const QUrl url(*override, QUrl::StrictMode);
    if (!usable(url))
        return fallback();
    // QUrl has already lower-cased scheme and host and removed the brackets of an IPv6 host, so
    // exact comparisons suffice.
    const QString scheme = url.scheme();
    const QString host = url.host();
    if (scheme == QLatin1String("https"))
        return url;
    if (scheme == QLatin1String("http")
        && (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1")))
        return url;
    return fallback();
}

QUrl fromEnvironment()
{
    if (!qEnvironmentVariableIsSet(overrideVariable))
        return resolve(std::nullopt);
    return resolve(qEnvironmentVariable(overrideVariable));
}

} // namespace veltrano::APIBase
