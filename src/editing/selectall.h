#pragma once

namespace tarvex {

class RichTextBox;

// Select All, from the Edit menu, the editor's pop-up and the Print button: the whole
// document becomes the selection. It refreshes nothing else; the status line and the Cut
// and Copy enabling catch up at the next event that refreshes them.
void selectAll(RichTextBox &editor);

} // namespace tarvex
