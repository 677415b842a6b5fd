/*
 * Sums a text's width over the runs from forEachRun, asking advance just for the non-digit ones.
 */
#include "screens/TabularWidth.h"

namespace veltrano::TabularWidth {

double of(QStringView text, double cell, const std::function<double(QStringView)>& advance)
{
    double total = 0;
    forEachRun(text, [&](QStringView run, bool digit) { total += digit ? cell : advance(run); });
    return total;
}

} // namespace veltrano::TabularWidth
