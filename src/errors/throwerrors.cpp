#include "errors/throwerrors.h"

#include "errors/fileerrortable.h"
#include "errors/reportfileerror.h"
#include "platform/failures/steprunner.h"

namespace tarvex {

void throwFileError(std::int16_t code, MessageBoxes &messages,
                    const std::function<void()> &toolbarOpen)
{
    // 1. Arm the handler; 2. raise the code.
    const std::vector<Step> steps = {[code] { raiseFailure(code); }};
    runSteps(steps, [&](const RuntimeFailure &failure) {
        // 3. Report the number narrowed to 16 bits; 4. act on the outcome.
        const std::optional<std::int16_t> narrowed = narrowedCode(failure.number());
        return narrowed ? ReportFileError(*narrowed, messages, toolbarOpen) : Outcome::End;
    });
}

} // namespace tarvex
