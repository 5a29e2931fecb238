/*
 * Puts a Yes/No/Cancel question before emptying the editor. No and Cancel skip only the emptying,
 * so the focus step still runs for a button.
 */
#include "editing/cleardocument.h"

#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"

namespace tarvex {

QString clearQuestion()
{
    return QStringLiteral("Are you sure you want to clear your document?");
}

void clearDocument(MessageBoxes &messages, RichTextBox &editor, From from)
{
    // 1.
    const int answer =
        messages.show(clearQuestion(), MsgStyle::YesNoCancel, QStringLiteral("Confirm Clear"));
    // 2. Only Yes clears.
    if (answer == MsgAnswer::Yes)
        editor.setText(QString());
    // 3.
    if (from == From::Button)
        editor.SetFocus();
}

} // namespace tarvex
