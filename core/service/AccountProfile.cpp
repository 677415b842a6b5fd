#include "service/AccountProfile.h"

namespace veltrano::service {

template <>
AccountProfile read<AccountProfile>(const ObjectReader& object)
{
    return AccountProfile{object.string(QStringLiteral("id")),
                          object.optionalString(QStringLiteral("email")).value_or(QString()),
                          object.optionalString(QStringLiteral("name")).value_or(QString())};
}

} // namespace veltrano::service
