#pragma once

#include <cstdint>
#include <functional>

namespace tarvex {

class MessageBoxes;

// A Throw Errors command: raises code as a real failure and hands it to ReportFileError,
// raising it again for as long as the answer is Retry. It touches nothing but what the
// toolbar's Open does when it runs for code 53.
void throwFileError(std::int16_t code, MessageBoxes &messages,
                    const std::function<void()> &toolbarOpen);

} // namespace tarvex
