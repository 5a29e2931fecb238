#pragma once

class QLabel;

namespace tarvex {

class RichTextBox;
struct CutCopyControls;

// The labels of the status line that the editor's events keep up to date.
struct StatusLine
{
    QLabel &lblTextPosition;
    QLabel &lblHighlighted;
    QLabel &lblBold;
    QLabel &lblItalic;
    QLabel &lblUnderline;
};

// The caret refresh, on every Click and KeyUp of the editor: the position and the three
// indicators, each shown only while its style applies to the whole selection.
void refreshCaret(const RichTextBox &editor, const StatusLine &status);

// The selection refresh, on every MouseUp of the editor: Cut and Copy enabled exactly
// while something is selected, and the selection's length.
void refreshSelection(const RichTextBox &editor, const CutCopyControls &cutCopy,
                      const StatusLine &status);

} // namespace tarvex
