#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace veltrano {

// One recorded second of a ride: the second from startDate + t to startDate + t + 1.
struct Sample {
    qint64 t = 0;
    std::optional<int> power;   // watts
    std::optional<int> cadence; // rpm
    std::optional<int> hr;      // bpm

    bool operator==(const Sample&) const = default;

    // {"t":12,"power":200,"cadence":90,"hr":140}; absent values are left out.
    QJsonObject toJson() const;
    // Appends the same JSON text as toJson() straight to `out`, without building
    // a JSON object: the checkpoint writes thousands of samples every ten seconds.
    void appendJson(QByteArray& out) const;
    // Throws json::DecodeError on a missing "t" or a value of the wrong type.
    static Sample fromJson(const QJsonValue& value, const QString& path);
};

} // namespace veltrano
