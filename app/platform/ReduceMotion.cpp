/*
 * Keeps one process-wide flag and emits a signal only when its value flips.
 */
#include "platform/ReduceMotion.h"

namespace veltrano {

ReduceMotion& ReduceMotion::shared()
{
    static ReduceMotion instance;
    return instance;
}

void ReduceMotion::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    emit changed(on);
}

} // namespace veltrano
