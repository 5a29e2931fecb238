#pragma once

#include "platform/services/services.h"

#include <functional>

namespace tarvex {

// Records each request to end the program; the program goes on running, so a test can
// check what happened before and that nothing ran after.
class RecordingProgramEnd : public ProgramEnd
{
public:
    void endNow() override;
    void onEnd(std::function<void()> hook) { m_onEnd = std::move(hook); }

    int calls() const { return m_calls; }
    bool ended() const { return m_calls > 0; }
    void clear() { m_calls = 0; }

private:
    int m_calls = 0;
    std::function<void()> m_onEnd;
};

} // namespace tarvex
