#include "shell/ViewMotion.h"

#include "platform/Motion.h"

namespace veltrano {

Motion& viewMotion()
{
    // Never destroyed: views may outlive any static's order of destruction.
    static auto* motion = new QtMotion;
    return *motion;
}

} // namespace veltrano
