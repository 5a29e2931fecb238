/*
 * Has the editor write itself to the Save dialog's current name and turns a RuntimeFailure from
 * that write into a message.
 */
#include "files/formattedsave.h"

#include "errors/filefailuremessage.h"
#include "files/documentcontrols.h"
#include "platform/dialogs/commondialog.h"
#include "platform/failures/runtimefailure.h"
#include "platform/richtext/richtextbox.h"

namespace tarvex {

void saveFormatted(const DocumentControls &c)
{
    // Read outside the try block because the handler needs the name too.
    const QString name = c.saveAsDialog.FileName();
    try {
        c.editor.SaveFile(name);
    } catch (const RuntimeFailure &failure) {
        showFileFailure(c.messages, failure, name);
    }
}

} // namespace tarvex
