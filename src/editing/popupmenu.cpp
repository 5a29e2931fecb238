#include "editing/popupmenu.h"

#include "platform/services/services.h"

namespace tarvex {

namespace {
constexpr int RightButton = 2;
} // namespace

void popupOnRightButton(PopupMenus &popups, QMenu &menu, int button)
{
    // 1. The chosen item runs its own command before popup() returns.
    if (button == RightButton)
        popups.popup(menu);
    // 2. Any other button: nothing.
}

} // namespace tarvex
