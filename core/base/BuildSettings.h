#pragma once

// Values fixed when the program is built (CMake cache variables of the same
// names, see core/CMakeLists.txt). The defaults are placeholders that reach no
// real service; a release build passes the real ones.

#include <QString>

namespace veltrano::BuildSettings {

// The coaching service's production address, "https://<host>/api/v1".
QString productionAPIBase();
// The coaching service's website, an https address ending in "/".
QString websiteBase();
// Google sign-in: the OAuth client of this application and Google's endpoints.
QString googleClientID();
QString googleClientSecret();
QString googleAuthorizationEndpoint();
QString googleTokenEndpoint();

} // namespace veltrano::BuildSettings
