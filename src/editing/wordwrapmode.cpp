/*
 * Inverts the checked state held by the menu action itself.
 */
#include "editing/wordwrapmode.h"

#include <QAction>

namespace tarvex {

void toggleWordWrapMark(QAction &mnuWrap)
{
    // 1.
    mnuWrap.setChecked(!mnuWrap.isChecked());
}

} // namespace tarvex
