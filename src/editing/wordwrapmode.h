#pragma once

class QAction;

namespace tarvex {

// Word Wrap Mode: flips the item's check mark, which nothing else reads; the editor's
// wrapping never changes.
void toggleWordWrapMark(QAction &mnuWrap);

} // namespace tarvex
