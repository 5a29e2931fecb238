#include "window/startup.h"

#include "platform/dialogs/commondialog.h"
#include "window/documenttitle.h"

#include <QWidget>

namespace tarvex {

void loadMainWindow(QWidget &window, CommonDialog &saveAsDialog)
{
    // 1. Name the document.
    saveAsDialog.setFileName(QString::fromLatin1(UntitledName));
    // 2. and 3. Title the window after the name read back.
    window.setWindowTitle(DocumentTitle(saveAsDialog.FileName()));
}

} // namespace tarvex
