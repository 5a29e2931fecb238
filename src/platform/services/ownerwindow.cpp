/*
 * Tries the active window and its chain of owners, then a visible main window, else gives null.
 */
#include "platform/services/ownerwindow.h"

#include <QApplication>
#include <QMainWindow>

namespace tarvex {

QWidget *ownerWindow()
{
    QWidget *owner = QApplication::activeWindow();
    // The parent may be an inner widget, so window() climbs to its top level.
    while (owner && !owner->isVisible())
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    if (owner)
        return owner;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && qobject_cast<QMainWindow *>(window))
            return window;
    }
    return nullptr;
}

} // namespace tarvex
