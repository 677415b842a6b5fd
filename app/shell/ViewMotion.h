#pragma once

// The motion a view plays its springs through when whoever built it handed it
// none: Qt's own animations, one for the process.

namespace veltrano {

class Motion;

Motion& viewMotion();

} // namespace veltrano
