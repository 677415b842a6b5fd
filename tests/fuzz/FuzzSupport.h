#pragma once

// Shared by the fuzz targets: the input as a byte string, and a check that aborts
// (so libFuzzer reports it) when a property of a parser does not hold.

#include <QByteArray>
#include <QHashFunctions>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline void require(bool holds)
{
    if (!holds)
        std::abort();
}

// Bytes after a well-formed value are ignored, so a longer value must parse the same.
template <typename Parse>
void requireExtraBytesIgnored(const QByteArray& value, Parse parse)
{
    const auto result = parse(value);
    if (result)
        require(parse(value + QByteArray("\xA5\x5A\xFF", 3)) == result);
}

// A byte that follows the whole input, for the choices a target makes about
// what to do with a decoded value.
inline quint8 choiceOf(const QByteArray& value)
{
    return quint8(qHash(value));
}
