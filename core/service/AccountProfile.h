#pragma once

// The rider's profile, the answer of "GET auth/me".

#include "service/ServiceDecoder.h"

#include <QByteArray>
#include <QString>

namespace veltrano {

struct AccountProfile {
    QString id;
    QString email; // empty when the service sends none
    QString name;  // empty when the service sends none

    bool operator==(const AccountProfile&) const = default;

    // The profile as a JSON object with the keys "id", "email" and "name" in
    // that order, empty texts included; the service decoder reads it back.
    QByteArray toJson() const;
};

namespace service {
template <>
AccountProfile read<AccountProfile>(const ObjectReader& object);
} // namespace service

} // namespace veltrano
