#pragma once

namespace tarvex::bench {

// Memory of this process in kB, from /proc/self/status.
long residentKb();
long peakResidentKb();
// Lowers the recorded peak to the present resident size, so that the next peak belongs to
// the work measured after this call.
void resetPeak();

} // namespace tarvex::bench
