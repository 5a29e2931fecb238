#include "platform/fileio/documentfile.h"

#include "platform/failures/runtimefailure.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/filesystem.h"
#include "platform/fileio/plaintext.h"
#include "platform/rtf/rtfreader.h"

#include <QTextDocument>

namespace tarvex {

std::unique_ptr<QTextDocument> readDocumentFile(FileSystem &files, const QString &path)
{
    const QByteArray bytes = files.readAll(path);
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    if (rtf::isRtf(bytes)) {
        QString reason;
        if (!rtf::readRtf(bytes, *document, &reason))
            throw RuntimeFailure(UnreadableContentNumber,
                                 reason.isEmpty() ? QStringLiteral("Unreadable RTF") : reason);
    } else {
        document->setPlainText(decodePlainText(bytes));
    }
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    return document;
}

} // namespace tarvex
