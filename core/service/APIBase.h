#pragma once

// Which service address a client talks to: the production address, or the
// override from ZORV_API_BASE when that uses https, or plain http to this machine.

#include <QString>
#include <QUrl>

#include <optional>

namespace veltrano::APIBase {

inline constexpr char overrideVariable[] = "ZORV_API_BASE";

// The production address, a build setting.
QString production();

// Never fails: a refused or unparsable override gives the production address
// (or "file:///" should the build setting itself not parse).
QUrl resolve(const std::optional<QString>& override);

// resolve() with the process environment's ZORV_API_BASE, read afresh.
QUrl fromEnvironment();

} // namespace veltrano::APIBase
