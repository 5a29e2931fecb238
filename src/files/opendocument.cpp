#include "files/opendocument.h"

#include "errors/fileerrortable.h"
#include "errors/filefailuremessage.h"
#include "files/savehistory.h"
#include "platform/dialogs/commondialog.h"
#include "platform/failures/steprunner.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"
#include "window/documenttitle.h"

#include <QWidget>

namespace tarvex {

namespace {

Outcome openFailed(const DocumentControls &controls, const RuntimeFailure &failure,
                   const QString &path)
{
    if (failure.number() == CancelErrorNumber)
        return Outcome::End;
    const FileErrorRow *row = fileErrorRow(failure.number(), TableUser::Open);
    if (!row) {
        showFileFailure(controls.messages, failure, path);
        return Outcome::End;
    }
    // Retry on 53 runs the toolbar's Open from its start (the menu item's Open is the same
    // command); this run ends when that one has.
    if (askFileError(controls.messages, *row) == AnswerMeaning::RunOpen)
        openDocument(controls);
    return Outcome::End;
}

// A file no encoding reads as it stands is shown all the same, with every byte kept that
// could be, and the user hears of it before a save writes other bytes over it.
void tellNotReadExactly(MessageBoxes &messages, const QString &path)
{
    messages.show(path + QStringLiteral("\n\nThis file was not read exactly: some of its bytes "
                                        "are not text in the encoding of the rest. Saving it "
                                        "will change them."),
                  MsgStyle::OkOnly + MsgStyle::Exclamation);
}

} // namespace

void openDocument(const DocumentControls &controls)
{
    CommonDialog &dialog = controls.openDialog;
    QString path;
    bool exact = true;
    // 1. One handler over every step.
    const std::vector<Step> steps = {
        // 2. The dialog's four properties, in this order.
        [&] {
            dialog.setFileName(QStringLiteral("*.txt"));
            dialog.setFilter(QString::fromLatin1(FileTypeList));
            dialog.setFlags(DialogFlags::CreatePrompt);
            dialog.setCancelError(true);
        },
        // 3. Show it; 4. read the chosen path.
        [&] { dialog.ShowOpen(); },
        [&] { path = dialog.FileName(); },
        // 5. Load the file; 6. title the window after it; 7. focus back to the editor.
        [&] {
            exact = controls.editor.LoadFile(path);
            controls.history.opened(path);
        },
        [&] { controls.window.setWindowTitle(DocumentTitle(path)); },
        [&] {
            if (!exact)
                tellNotReadExactly(controls.messages, path);
        },
        [&] { controls.editor.SetFocus(); },
    };
    runSteps(steps, [&](const RuntimeFailure &failure) {
        return openFailed(controls, failure, path.isEmpty() ? dialog.FileName() : path);
    });
}

} // namespace tarvex
