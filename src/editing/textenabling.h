#pragma once

class QAction;
class QPushButton;

namespace tarvex {

class RichTextBox;

// The Change handlers of the two panes: Paste is enabled exactly while the paste buffer
// holds text, Clear exactly while the document does. Button first, then the menu item.
void enableWhileHoldingText(const RichTextBox &box, QPushButton &button, QAction &item);

} // namespace tarvex
