#pragma once

#include "platform/failures/runtimefailure.h"

#include <functional>
#include <vector>

namespace tarvex {

// What a command's failure handler decides for the step that failed.
enum class Outcome
{
    Retry,
    Continue,
    End
};

using Step = std::function<void()>;
using FailureHandler = std::function<Outcome(const RuntimeFailure &)>;

// Runs a command's steps in order with one handler armed over all of them. When a step
// fails, the handler decides: run the same step again, go on with the next one, or end
// the command. A retried step that fails again meets the handler again. Returns true
// when the last step was reached (run or continued past), false when the handler ended
// the command.
bool runSteps(const std::vector<Step> &steps, const FailureHandler &handler);

} // namespace tarvex
