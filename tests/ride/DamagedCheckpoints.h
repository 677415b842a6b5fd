#pragma once

// Checkpoints damaged in ways a reader must survive, shared by the ride tests
// and the seeds of the checkpoint reader's fuzz target.

#include <QByteArray>

namespace veltrano::test {

// Segment lengths that sum past the largest second: the last segment, and the
// sample recorded on it, start at that second.
inline const QByteArray segmentsPastTheRange =
    R"({"recorder":{"rideID":"r1","startDate":725760000,"timeline":{"segments":[)"
    R"({"label":"A","seconds":9223372036854775000,"isWork":false,"hasCadenceGuidance":false},)"
    R"({"label":"A2","seconds":9223372036854775000,"isWork":false,"hasCadenceGuidance":false},)"
    R"({"label":"B","seconds":60,"isWork":true,"hasCadenceGuidance":false}]},)"
    R"("state":{"riding":{}},"elapsed":3,"movingSeconds":2,"segmentIndex":2,"segmentElapsed":2,)"
    R"("intensityPercent":100,"samples":[{"t":0,"power":150},{"t":1,"power":210}],)"
    R"("laps":[{"segmentIndex":0,"startT":0},{"segmentIndex":2,"startT":1}],"zeroStreak":0},)"
    R"("savedAt":725760003,"title":"T","ownerID":"u1"})";

} // namespace veltrano::test
