#pragma once

namespace tarvex {

class CommonDialog;
class RichTextBox;

// What the font dialog holds before its first use: the editor's own font, size and text
// colour, regular. The Font command applies the dialog's values even after a cancel, so a
// first cancel then changes nothing that the user sees.
void startFontDialogAtEditorFont(CommonDialog &fontDialog, const RichTextBox &editor);

// Font (Edit menu, Ctrl+F): the font dialog with its effects, then its font, effects and
// colour onto the editor's selection, or onto what is typed next at the caret. A cancelled
// dialog applies the values it still holds. Neither the focus nor the status line's style
// indicators change; they follow at the next click or key release in the editor.
void chooseSelectionFont(CommonDialog &fontDialog, RichTextBox &editor);

} // namespace tarvex
