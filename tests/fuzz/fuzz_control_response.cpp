/*
 * Parses arbitrary bytes as a control point indication and answers a queue with it, then checks
 * the queue's next step against the op code and result.
 */
#include "ble/ControlPoint.h"
#include "FuzzSupport.h"

using namespace veltrano;

// Parses the indication and hands it to a queue with a request in flight, as the
// Bluetooth manager does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray value = fuzzBytes(data, size);
    requireExtraBytesIgnored(value, &FTMSControl::parseResponse);
    const auto response = FTMSControl::parseResponse(value);
    if (!response)
        return 0;
    require(value.size() >= 3 && uint8_t(value[0]) == FTMSControl::responseCode);

    const auto sent = ControlPointQueue().enqueue(
        {TrainerCommand::requestControl(), TrainerCommand::start(), TrainerCommand::setPower(200)}, 0);
    const auto step = sent.queue.responded(response->requestOpCode, response->resultCode, 1);
    // An answer to another op code must leave the queue as it was and send nothing.
    if (response->requestOpCode != TrainerCommand::requestControl().opCode()) {
        require(step.queue == sent.queue && !step.command);
    } else if (response->isSuccess()) {
        // Success releases the next command in order, so start follows requestControl.
        require(step.command == TrainerCommand::start());
    } else {
        // A refused requestControl takes start and setPower with it: the queue goes idle.
        require(step.queue.isIdle() && !step.command);
        require(step.outcome.failure()->action(*step.outcome.command()) == ControlFailure::Action::denied);
    }
    return 0;
}
