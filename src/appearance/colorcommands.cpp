#include "appearance/colorcommands.h"

#include "platform/controls/backcolor.h"
#include "platform/dialogs/commondialog.h"

namespace tarvex {

// Neither command looks at how the dialog was closed: after a cancel the dialog still holds
// the colour of its last use (black before any), which both commands share.

void chooseForegroundColor(CommonDialog &borderDialog, const ForegroundControls &controls)
{
    // 1. No flags and no starting colour of the command's own.
    borderDialog.ShowColor();
    // 2. The dialog's colour read anew for each control, in their order.
    for (QWidget *control : controls)
        setBackColor(*control, borderDialog.Color());
}

void chooseBorderColor(CommonDialog &borderDialog, QWidget &windowBackground)
{
    // 1.
    borderDialog.ShowColor();
    // 2.
    setBackColor(windowBackground, borderDialog.Color());
}

} // namespace tarvex
