#pragma once

#include <functional>

namespace tarvex::bench {

// The shortest of reps runs of work, in milliseconds: the run least disturbed by the rest
// of the machine.
double bestMs(int reps, const std::function<void()> &work);

} // namespace tarvex::bench
