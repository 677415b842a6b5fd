#pragma once

#include <QtGlobal>

#include <cmath>
#include <limits>

namespace veltrano {

// Integer arithmetic held within the range of qint64. Values read back from a
// file (times, lengths, watts) or sent by the service (an FTP) can be anything;
// these keep the sums and products of such values defined.

inline qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

inline qint64 saturatingSubtract(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return difference;
}

inline qint64 saturatingMultiply(qint64 a, qint64 b)
{
    qint64 product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) == (b < 0) ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return product;
}

// A real that holds a whole number, as an integer held within the range of
// qint64; not a number gives 0.
inline qint64 saturatingInteger(double whole)
{
    if (std::isnan(whole))
        return 0;
    // 2^63 is exactly representable; every double below it fits.
    if (whole >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (whole < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

} // namespace veltrano
