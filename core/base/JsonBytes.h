#pragma once

// Helpers for splicing JSON written straight into bytes (thousands of samples
// every ten seconds, where a QJsonObject per element is too slow) into an
// object, and for reading integers that must fit the program's int fields.

#include "base/JsonCodec.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace veltrano::jsonbytes {

// Appends the compact text of `object` without its closing brace, followed by
// the start of one more member, `"key":`. The caller then writes the member's
// value and the closing '}'.
void appendObjectUpToMember(QByteArray& out, const QJsonObject& object, const QString& key);

// An int field: fails decoding when the number is not an integer or does not fit an int.
int toInt(const QJsonValue& value, const QString& path);
int requiredInt(const json::Reader& reader, const QString& key);
std::optional<int> optionalInt(const json::Reader& reader, const QString& key);

} // namespace veltrano::jsonbytes
