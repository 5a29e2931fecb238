#pragma once

#include "platform/dialogs/qtdialogpresenter.h"
#include "platform/services/qtmessageboxes.h"
#include "platform/services/qtpopupmenus.h"
#include "platform/services/qtprogramend.h"
#include "platform/services/services.h"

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
