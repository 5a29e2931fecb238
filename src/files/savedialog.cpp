/*
 * Borrows the dialog's FileName to suggest the opened file, restoring the earlier name on a
 * cancel.
 */
#include "files/savedialog.h"

#include "files/documentcontrols.h"
#include "files/savehistory.h"
#include "platform/dialogs/commondialog.h"

namespace tarvex {

bool askForDocumentName(const DocumentControls &controls)
{
    CommonDialog &dialog = controls.saveAsDialog;
    const QString before = dialog.FileName();
    if (const std::optional<QString> &opened = controls.history.openedFile())
        dialog.setFileName(*opened);
    if (!dialog.ShowSave()) {
        dialog.setFileName(before);
        return false;
    }
    // Cleared only on confirmation; after a cancel, Save still asks for a name.
    controls.history.forgetOpenedFile();
    return true;
}

} // namespace tarvex
