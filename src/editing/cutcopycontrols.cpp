/*
 * Switches both buttons and both menu actions with one flag.
 */
#include "editing/cutcopycontrols.h"

#include <QAction>
#include <QPushButton>

namespace tarvex {

// Const holds because only the referenced controls change.
void CutCopyControls::setEnabled(bool enabled) const
{
    cmdCut.setEnabled(enabled);
    mnuCut.setEnabled(enabled);
    cmdCopy.setEnabled(enabled);
    mnuCopy.setEnabled(enabled);
}

} // namespace tarvex
