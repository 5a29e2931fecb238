/*
 * Runs Load before showing the window, then waits for it to become active, since focus and
 * shortcut tests depend on that.
 */
#include "startedwindow.h"

#include <QtTest>

namespace tarvex {

StartedWindow::StartedWindow()
    : window(std::make_unique<FrmMain>(services.services()))
{
    window->Load();
    window->show();
    // qFail records the failure but does not leave the constructor.
    if (!QTest::qWaitForWindowActive(window.get()))
        QTest::qFail("the main window never became active", __FILE__, __LINE__);
}

} // namespace tarvex
