#pragma once

class QAction;
class QPushButton;

namespace tarvex {

// The four controls that a mouse release in the editor enables and Cut disables.
struct CutCopyControls
{
    QPushButton &cmdCut;
    QAction &mnuCut;
    QPushButton &cmdCopy;
    QAction &mnuCopy;

    // All four, in this order.
    void setEnabled(bool enabled) const;
};

} // namespace tarvex
