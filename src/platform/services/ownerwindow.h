#pragma once

class QWidget;

namespace tarvex {

// The window a box or dialog shown now belongs over: the active window, or the main window
// when none is. Right after a dialog closes, the platform may still report it as the active
// window until the activation comes back to its owner, or report none: a hidden window is
// never the owner, its own owner is, and with none active the program's main window is.
QWidget *ownerWindow();

} // namespace tarvex
