// The event binding table of the main window: each control event and the one command
// that handles it. No other event has a handler.
#include "window/frmmain.h"

#include "editing/selectall.h"
#include "platform/richtext/richtextbox.h"
#include "window/about.h"
#include "window/exitcommands.h"

#include <QAction>
#include <QPushButton>

namespace tarvex {

void FrmMain::bindEvents()
{
    MessageBoxes &messages = m_services.messages;
    ProgramEnd &end = m_services.end;

    connect(cmdAboutMe, &QPushButton::clicked, this,
            [this, &messages] { showAbout(messages, *txtEditor); });
    connect(btnExit, &QPushButton::clicked, this,
            [&messages, &end] { confirmExit(messages, end, exitQuestion()); });
    connect(mnuExit, &QAction::triggered, this,
            [&messages, &end] { confirmExit(messages, end, exitQuestion()); });
    connect(mnuExit2, &QAction::triggered, this,
            [&messages, &end] { confirmExit(messages, end, popupExitQuestion()); });

    for (QAction *item : {mnuSelectAll, mnuSelect})
        connect(item, &QAction::triggered, this, [this] { selectAll(*txtEditor); });
}

} // namespace tarvex
