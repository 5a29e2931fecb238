#pragma once

#include "platform/services/services.h"

namespace tarvex {

// Ends the process on the spot. endNow() does not return.
class QtProgramEnd : public ProgramEnd
{
public:
    [[noreturn]] void endNow() override;
};

} // namespace tarvex
