/*
 * Moves plain text between the editor's selection and a pane whose whole text is the buffer, so no
 * state is kept here between calls. Copy and cut overwrite the pane, paste reads it back.
 */
#include "editing/pastebuffer.h"

#include "editing/cutcopycontrols.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"

namespace tarvex {

void copyToBuffer(RichTextBox &editor, RichTextBox &pane, From from)
{
    // 1.
    const QString selected = editor.SelText();
    // Returning here keeps the earlier buffer; the button goes on and overwrites it with empty
    // text.
    if (from == From::MenuItem && selected.isEmpty())
        return;
    // 2. From the button even when it is empty.
    pane.setText(selected);
    // 3.
    if (from == From::Button)
        editor.SetFocus();
}

// The pane receives the text before the selection is deleted, and the controls go off last.
void cutToBuffer(RichTextBox &editor, RichTextBox &pane, const CutCopyControls &cutCopy, From from)
{
    // 1.
    const QString selected = editor.SelText();
    if (from == From::MenuItem && selected.isEmpty())
        return;
    // 2.
    pane.setText(selected);
    // 3.
    editor.setSelText(QString());
    // 4.
    cutCopy.setEnabled(false);
    // 5.
    if (from == From::Button)
        editor.SetFocus();
}

void pasteFromBuffer(RichTextBox &editor, const RichTextBox &pane, MessageBoxes &messages,
                     From from)
{
    // 1. and 2. The buffer keeps its text; text the editor cannot hold is refused, with why.
    const QString text = pane.Text();
    const QString refusal = editor.whySelTextDoesNotFit(text);
    // An empty refusal means the text fits; otherwise the selection stays as it was.
    if (refusal.isEmpty())
        editor.setSelText(text);
    else
        messages.show(QStringLiteral("The text cannot be pasted. ") + refusal,
                      MsgStyle::OkOnly + MsgStyle::Exclamation);
    // 3.
    if (from == From::Button)
        editor.SetFocus();
}

void clearPasteBuffer(RichTextBox &pane)
{
    // A paste after this passes empty text to setSelText, as Cut does to remove the selection.
    pane.setText(QString());
}

} // namespace tarvex
