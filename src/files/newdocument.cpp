#include "files/newdocument.h"

#include "files/savehistory.h"
#include "platform/dialogs/commondialog.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"
#include "window/documenttitle.h"

#include <QWidget>

namespace tarvex {

void newDocument(const DocumentControls &controls, From from)
{
    // 1. Ask.
    const int answer =
        controls.messages.show(QStringLiteral("Are you sure you want to create a new document?"),
                               MsgStyle::YesNoCancel, QStringLiteral("Confirm New Document"));
    // 2. On Yes: empty the text, name the document untitled, title the window after it.
    if (answer == MsgAnswer::Yes) {
        const QString untitled = QString::fromLatin1(UntitledName);
        controls.editor.setText(QString());
        controls.saveAsDialog.setFileName(untitled);
        controls.history.forgetOpenedFile();
        controls.window.setWindowTitle(DocumentTitle(untitled));
    }
    // 3. The button gives the focus back, whatever the answer.
    if (from == From::Button)
        controls.editor.SetFocus();
}

} // namespace tarvex
