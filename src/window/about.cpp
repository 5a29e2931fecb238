/*
 * Supplies the credits as one string and shows them in a message box, then puts the focus back on
 * the editor.
 */
#include "window/about.h"

#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"

namespace tarvex {

QString aboutCredits()
{
    // The compiler joins these literals into one paragraph without line breaks, so each piece
    // except the last must end in its own space.
    return QStringLiteral(
        "Tarvex 2.0b was written by a small team of developers who wanted a rich-text editor "
        "that starts at once, does exactly what it says and never loses a word. It keeps one "
        "document in one window, formats text in bold, italic, underline, fonts and colours, "
        "holds cut and copied text in its own paste buffer instead of the system clipboard, "
        "opens plain text and Rich Text Format files written by other word processors, saves "
        "plain text and formatted text, and prints. Every file failure is met with a clear "
        "question: retry, go on or stop. It was built on Qt and the free fonts of the Linux "
        "desktop, with thanks to everyone who writes and tests free software and to the people "
        "who documented the Rich Text Format so well. Enjoy writing with it.");
}

// The answer is dropped because OK is the one choice. A button with click focus keeps it after its
// command, so without the last step typing would not reach the editor.
void showAbout(MessageBoxes &messages, RichTextBox &editor)
{
    // 1. The credits, OK alone, no icon and no title of the box's own.
    messages.show(aboutCredits(), MsgStyle::OkOnly);
    // 2. Back to the editor.
    editor.SetFocus();
}

} // namespace tarvex
