#include "platform/services/qtprogramend.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace tarvex {

void QtProgramEnd::endNow()
{
    // Ending means that nothing of the program runs any more: not the rest of the handler
    // that asked for it, not an event already queued, not a destructor or closeEvent that
    // might touch the document. QCoreApplication::exit only asks the event loops to stop
    // and returns, so the caller would go on, and the window's teardown would run
    // afterwards. Leaving the process directly guarantees all of that; the system closes
    // the windows and releases the files. Only the standard streams are flushed, so that
    // diagnostics already written are not lost.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

} // namespace tarvex
