/*
 * Hands out the build's settings as strings; each macro must expand to a quoted literal, because
 * QStringLiteral accepts nothing else, and an undefined one stops the compilation.
 */
#include "base/BuildSettings.h"

namespace veltrano::BuildSettings {

QString productionAPIBase() { return QStringLiteral(VELTRANO_API_PRODUCTION); }
QString websiteBase() { return QStringLiteral(VELTRANO_WEBSITE_BASE); }
QString googleClientID() { return QStringLiteral(VELTRANO_GOOGLE_CLIENT_ID); }
QString googleClientSecret() { return QStringLiteral(VELTRANO_GOOGLE_CLIENT_SECRET); }
QString googleAuthorizationEndpoint() { return QStringLiteral(VELTRANO_GOOGLE_AUTH_ENDPOINT); }
QString googleTokenEndpoint() { return QStringLiteral(VELTRANO_GOOGLE_TOKEN_ENDPOINT); }

} // namespace veltrano::BuildSettings
