#pragma once

#include "recordingpopups.h"
#include "recordingprogramend.h"
#include "scripteddialogs.h"
#include "scriptedmessageboxes.h"

#include "platform/services/services.h"

namespace tarvex {

// All four doubles in one place, handing out the Services a window under test takes.
struct TestServices
{
    ScriptedMessageBoxes messages;
    ScriptedDialogs dialogs;
    RecordingPopups popups;
    RecordingProgramEnd end;

    Services services() { return Services{messages, dialogs, popups, end}; }
};

} // namespace tarvex
