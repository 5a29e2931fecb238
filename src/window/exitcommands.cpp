#include "window/exitcommands.h"

#include "platform/services/messagebox.h"
#include "platform/services/services.h"

namespace tarvex {

QString exitQuestion()
{
    return QStringLiteral("All unsaved data will be lost... Are you sure you want to exit?");
}

QString popupExitQuestion()
{
    return QStringLiteral("All Data will be lost!  Are you sure you want to exit Tarvex?");
}

void confirmExit(MessageBoxes &messages, ProgramEnd &end, const QString &question)
{
    // 1. Ask.
    const int answer =
        messages.show(question, MsgStyle::YesNoCancel, QStringLiteral("Confirm Exit"));
    // 2. Yes ends the program at once; 3. any other answer ends the command.
    if (answer == MsgAnswer::Yes)
        end.endNow();
}

} // namespace tarvex
