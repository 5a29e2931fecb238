#include "files/formattedsave.h"

#include "errors/filefailuremessage.h"
#include "files/documentcontrols.h"
#include "files/savedialog.h"
#include "files/savehistory.h"
#include "platform/dialogs/commondialog.h"
#include "platform/failures/runtimefailure.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/filesystem.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"
#include "window/documenttitle.h"

#include <QFileInfo>

namespace tarvex {

namespace {

// After an Open the document name is still the earlier document's: the Save dialog asks
// which file the formatted text goes to.
bool nameConfirmedAfterOpen(const DocumentControls &c)
{
    c.saveAsDialog.setFilter(QString::fromLatin1(FileTypeList));
    c.saveAsDialog.setFlags(DialogFlags::OverwritePrompt);
    return askForDocumentName(c);
}

// The untitled name lands in the working folder, where a file of that name may be anyone's:
// one this run did not write is replaced only when the user agrees.
bool mayReplaceUntitledFile(const DocumentControls &c, const QString &name)
{
    if (c.history.hasWritten(name) || !c.files.exists(name))
        return true;
    const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                 .arg(QFileInfo(name).absoluteFilePath());
    return c.messages.show(question, MsgStyle::YesNo + MsgStyle::Exclamation) == MsgAnswer::Yes;
}

} // namespace

void saveFormatted(const DocumentControls &c)
{
    if (c.history.openedFile() && !nameConfirmedAfterOpen(c))
        return;
    const QString name = c.saveAsDialog.FileName();
    if (name == QLatin1String(UntitledName) && !mayReplaceUntitledFile(c, name))
        return;
    try {
        c.editor.SaveFile(name);
    } catch (const RuntimeFailure &failure) {
        showFileFailure(c.messages, failure, name);
        if (failure.number() != FolderNotSyncedNumber)
            return;
    }
    c.history.wrote(name);
}

} // namespace tarvex
