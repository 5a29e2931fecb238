#pragma once

#include "platform/services/services.h"

namespace tarvex {

// Shows the menu at the mouse pointer and waits; the chosen item's action has run by the
// time popup() returns.
class QtPopupMenus : public PopupMenus
{
public:
    void popup(QMenu &menu) override;
};

} // namespace tarvex
