#include "errors/reportfileerror.h"

#include "errors/fileerrortable.h"

namespace tarvex {

namespace {

Outcome selectAndAsk(std::int16_t code, MessageBoxes &messages,
                     const std::function<void()> &toolbarOpen)
{
    // 2. Select the row; a code outside the table ends at once.
    const FileErrorRow *row = fileErrorRow(code, TableUser::Reporter);
    if (!row)
        return Outcome::End;
    // 3. Show the row's box and 4. turn the answer into the outcome.
    switch (askFileError(messages, *row)) {
    case AnswerMeaning::RetryStep:
        return Outcome::Retry;
    case AnswerMeaning::ContinueNext:
        return Outcome::Continue;
    case AnswerMeaning::RunOpen:
        toolbarOpen();
        return Outcome::End;
    case AnswerMeaning::End:
        break;
    }
    return Outcome::End;
}

} // namespace

Outcome ReportFileError(std::int16_t code, MessageBoxes &messages,
                        const std::function<void()> &toolbarOpen)
{
    // 1. The routine's own handler goes back to the selection, at most once.
    constexpr int Attempts = 2;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        try {
            return selectAndAsk(code, messages, toolbarOpen);
        } catch (const RuntimeFailure &) {
        }
    }
    return Outcome::End;
}

} // namespace tarvex
