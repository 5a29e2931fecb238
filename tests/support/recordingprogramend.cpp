/*
 * Counts the request before running the hook, which therefore sees the new count.
 */
#include "recordingprogramend.h"

namespace tarvex {

void RecordingProgramEnd::endNow()
{
    ++m_calls;
    if (m_onEnd)
        m_onEnd();
}

} // namespace tarvex
