#pragma once

// Links from the app to pages of the coaching service's website.

#include <QString>
#include <QUrl>

namespace veltrano::Website {

// The website's base address (a build setting): https, ending in "/".
QString base();

// The host of the base address, as named in texts ("www.example.org").
QString domain();

// base + path + "?from=app", for paths without a leading "/" such as "register"
// and "forgot-password". An invalid URL (nothing to open) when the base setting
// and the path do not form one.
QUrl url(const QString& path);

// The pages the account screens link to.
enum class Page { createAccount, resetPassword };
// url("register") and url("forgot-password").
QUrl url(Page page);

} // namespace veltrano::Website
