#pragma once

class QMenu;

namespace tarvex {

class PopupMenus;

// The MouseDown handlers of the editor and the paste pane: a right-button press shows the
// control's pop-up menu at the mouse pointer; any other button does nothing.
void popupOnRightButton(PopupMenus &popups, QMenu &menu, int button);

} // namespace tarvex
