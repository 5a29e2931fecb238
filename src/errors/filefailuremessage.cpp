#include "errors/filefailuremessage.h"

#include "platform/failures/runtimefailure.h"
#include "platform/services/messagebox.h"

namespace tarvex {

QString fileFailureText(const RuntimeFailure &failure, const QString &fileName)
{
    // The file layer's reasons end in the path they are about; the box names the file
    // once, on a line of its own.
    QString reason = failure.reason();
    const QString pathSuffix = QStringLiteral(": ") + fileName;
    if (!fileName.isEmpty() && reason.endsWith(pathSuffix))
        reason.chop(pathSuffix.size());
    if (reason.isEmpty())
        reason = QStringLiteral("Error %1").arg(failure.number());
    return fileName.isEmpty() ? reason : fileName + QStringLiteral("\n\n") + reason;
}

void showFileFailure(MessageBoxes &messages, const RuntimeFailure &failure, const QString &fileName)
{
    messages.show(fileFailureText(failure, fileName), MsgStyle::OkOnly + MsgStyle::Exclamation);
}

} // namespace tarvex
