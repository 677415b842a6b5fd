#include "service/AccountProfile.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace veltrano {

QByteArray AccountProfile::toJson() const
{
    // Written member by member: a QJsonObject would put the keys in its own order.
    const auto string = [](const QString& text) {
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return array.mid(1, array.size() - 2); // the string alone, escaped as JSON escapes it
    };
    return "{\"id\":" + string(id) + ",\"email\":" + string(email) + ",\"name\":" + string(name) + '}';
}

} // namespace veltrano

namespace veltrano::service {

template <>
AccountProfile read<AccountProfile>(const ObjectReader& object)
{
    return AccountProfile{object.string(QStringLiteral("id")),
                          object.optionalString(QStringLiteral("email")).value_or(QString()),
                          object.optionalString(QStringLiteral("name")).value_or(QString())};
}

} // namespace veltrano::service
