/*
 * Reads the user id out of a token's middle piece: base64url is turned into padded standard
 * base64, decoded strictly and parsed as JSON, and its "user_id" text is checked by
 * isValidUserID(). Each step that fails gives none, so a caller gets a well-formed id or nothing.
 * The other two pieces are counted but not read.
 */
#include "service/JWTClaims.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace veltrano::JWTClaims {

namespace {

bool isBase64Alphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict base64: only the alphabet, then at most two "=" at the very end, and a
// length that is a multiple of four.
std::optional<QByteArray> decodeStrictBase64(const QByteArray& text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype end = text.size();
    int padding = 0;
    while (end > 0 && text.at(end - 1) == '=') {
        --end;
        ++padding;
    }
    if (padding > 2)
        return std::nullopt;
    // "=" is outside the alphabet, so one before the trailing padding is refused here.
    for (qsizetype i = 0; i < end; ++i)
        if (!isBase64Alphabet(text.at(i)))
            return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

bool isValidUserID(const QString& id)
{
    if (id.isEmpty())
        return false;
    // Only ASCII passes, so accented letters, dots and slashes are refused.
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<QString> userID(const QString& token)
{
    const QStringList pieces = token.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return std::nullopt;
    // Only ASCII can be base64; anything else fails below.
    QByteArray payload = pieces.at(1).toUtf8();
    payload.replace('-', '+').replace('_', '/');
    // A length of 10 leaves 2 and gets two "="; a length of 9 leaves 1, gets three and is refused
    // as too much padding.
    const qsizetype remainder = payload.size() % 4;
    if (remainder != 0)
        payload.append(QByteArray(4 - remainder, '='));
    const auto bytes = decodeStrictBase64(payload);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue value = document.object().value(QStringLiteral("user_id"));
    // A missing "user_id" is undefined and a number is not converted; both give none.
    if (!value.isString())
        return std::nullopt;
    const QString id = value.toString();
    if (!isValidUserID(id))
        return std::nullopt;
    return id;
}

} // namespace veltrano::JWTClaims
