#include "ride/Sample.h"

#include "base/JsonCodec.h"

#include <cstring>
#include "base/JsonBytes.h"

namespace veltrano {

QJsonObject Sample::toJson() const
{
    json::Writer w;
    w.set(QStringLiteral("t"), t)
        .setOptional(QStringLiteral("power"), power)
        .setOptional(QStringLiteral("cadence"), cadence)
        .setOptional(QStringLiteral("hr"), hr);
    return w.object();
}

namespace {
// Writes the decimal digits of `value` at `out` and returns the end.
char* writeInteger(char* out, qint64 value)
{
    char digits[24];
    int n = 0;
    // Work on the negative value so that the smallest qint64 needs no special case.
    const bool negative = value < 0;
    qint64 rest = negative ? value : -value;
    do {
        digits[n++] = char('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative)
        *out++ = '-';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

char* writeKey(char* out, const char* quotedKeyAndColon, size_t length)
{
    std::memcpy(out, quotedKeyAndColon, length);
    return out + length;
}
} // namespace

void Sample::appendJson(QByteArray& out) const
{
    // Keys in the order QJsonDocument writes them, so both forms give the same bytes.
    // Longest form: four keys (28 bytes), four numbers (at most 20 bytes each), braces.
    char buffer[128];
    char* p = buffer;
    *p++ = '{';
    if (cadence) {
        p = writeInteger(writeKey(p, "\"cadence\":", 10), *cadence);
        *p++ = ',';
    }
    if (hr) {
        p = writeInteger(writeKey(p, "\"hr\":", 5), *hr);
        *p++ = ',';
    }
    if (power) {
        p = writeInteger(writeKey(p, "\"power\":", 8), *power);
        *p++ = ',';
    }
    p = writeInteger(writeKey(p, "\"t\":", 4), t);
    *p++ = '}';
    out.append(buffer, p - buffer);
}

Sample Sample::fromJson(const QJsonValue& value, const QString& path)
{
    const json::Reader r(value, path);
    Sample sample;
    sample.t = r.integer(QStringLiteral("t"));
    sample.power = jsonbytes::optionalInt(r, QStringLiteral("power"));
    sample.cadence = jsonbytes::optionalInt(r, QStringLiteral("cadence"));
    sample.hr = jsonbytes::optionalInt(r, QStringLiteral("hr"));
    return sample;
}

} // namespace veltrano
