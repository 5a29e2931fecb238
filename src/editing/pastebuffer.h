#pragma once

#include "editing/commandsource.h"

namespace tarvex {

class MessageBoxes;
class RichTextBox;
struct CutCopyControls;

// The paste buffer is the text of the pane under the editor; the system clipboard is
// never used. Cut and Copy replace the buffer with the editor's selected text (from the
// button even when nothing is selected; the menu items then do nothing), Paste puts the
// buffer in place of the selection.
void copyToBuffer(RichTextBox &editor, RichTextBox &pane, From from);
void cutToBuffer(RichTextBox &editor, RichTextBox &pane, const CutCopyControls &cutCopy, From from);
void pasteFromBuffer(RichTextBox &editor, const RichTextBox &pane, MessageBoxes &messages,
                     From from);

// Clear Paste Buffer, from the pane's pop-up menu.
void clearPasteBuffer(RichTextBox &pane);

} // namespace tarvex
