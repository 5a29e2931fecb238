#pragma once

class QMenu;

namespace tarvex {

class MessageBoxes;
class DialogPresenter;

// Shows a hidden top-level menu as a pop-up at the mouse pointer and returns after the
// choice (whose action has run) or the dismissal.
class PopupMenus
{
public:
    virtual ~PopupMenus() = default;
    virtual void popup(QMenu &menu) = 0;
};

// Ends the program at once: nothing is saved and no further event runs.
class ProgramEnd
{
public:
    virtual ~ProgramEnd() = default;
    virtual void endNow() = 0;
};

// The services the window hands to its commands. The program passes the Qt
// implementations; tests pass scripted doubles.
struct Services
{
    MessageBoxes &messages;
    DialogPresenter &dialogs;
    PopupMenus &popups;
    ProgramEnd &end;
};

} // namespace tarvex
