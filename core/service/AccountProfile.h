#pragma once

// The rider's profile, the answer of "GET auth/me".

#include "service/ServiceDecoder.h"

#include <QString>

namespace veltrano {

struct AccountProfile {
    QString id;
    QString email; // empty when the service sends none
    QString name;  // empty when the service sends none

    bool operator==(const AccountProfile&) const = default;
};

namespace service {
template <>
AccountProfile read<AccountProfile>(const ObjectReader& object);
} // namespace service

} // namespace veltrano
