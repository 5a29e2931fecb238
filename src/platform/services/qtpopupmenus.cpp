#include "platform/services/qtpopupmenus.h"

#include <QCursor>
#include <QMenu>

namespace tarvex {

void QtPopupMenus::popup(QMenu &menu)
{
    // QMenu::exec emits the chosen action's triggered() inside its own event loop, so the
    // command bound to it has finished before exec returns.
    menu.exec(QCursor::pos());
}

} // namespace tarvex
