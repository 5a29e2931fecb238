#pragma once

#include "platform/qtdialogpresenter.h"
#include "platform/qtmessageboxes.h"
#include "platform/qtpopupmenus.h"
#include "platform/qtprogramend.h"
#include "platform/services.h"

namespace tarvex {

// The Qt implementations of the services, owned together for the program's run.
struct QtServices
{
    QtMessageBoxes messages;
    QtDialogPresenter dialogs;
    QtPopupMenus popups;
    QtProgramEnd end;

    // The services as the window takes them.
    Services services();
};

} // namespace tarvex
