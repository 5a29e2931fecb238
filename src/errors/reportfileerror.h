#pragma once

#include "platform/failures/steprunner.h"

#include <cstdint>
#include <functional>

namespace tarvex {

class MessageBoxes;

// The error reporter behind the Throw Errors menu: shows the file error table's message for
// code and tells the calling command what the answer means for it. A code outside the table
// shows nothing and gives End. Retry on 53 runs toolbarOpen (the toolbar's Open command) in
// full and then gives End. A failure while the message is up, or out of that Open, starts the
// selection again once; a second one ends the routine with End.
Outcome ReportFileError(std::int16_t code, MessageBoxes &messages,
                        const std::function<void()> &toolbarOpen);

} // namespace tarvex
