#pragma once

#include "testservices.h"

#include "window/frmmain.h"

#include <memory>

namespace tarvex {

// The main window started as the program starts it (built, Load run, shown and active),
// with scripted services behind it.
struct StartedWindow
{
    StartedWindow();

    TestServices services;
    std::unique_ptr<FrmMain> window;
};

} // namespace tarvex
