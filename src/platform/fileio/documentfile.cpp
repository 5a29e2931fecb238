#include "platform/fileio/documentfile.h"

#include "platform/failures/runtimefailure.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/filesystem.h"
#include "platform/fileio/plaintext.h"
#include "platform/rtf/rtfreader.h"

#include <QTextDocument>

namespace tarvex {

namespace {

const QString RtfStart = QStringLiteral("{\\rtf");

// Fails with the reader's reason where it could not read the RTF.
void checkRtfRead(bool read, const QString &reason)
{
    if (!read)
        throw RuntimeFailure(UnreadableContentNumber,
                             reason.isEmpty() ? QStringLiteral("Unreadable RTF") : reason);
}

} // namespace

std::unique_ptr<QTextDocument> readDocumentFile(FileSystem &files, const QString &path, bool *exact)
{
    bool decodedExactly = true;
    const auto decode = [&](QByteArrayView bytes) {
        DecodedText decoded = decodePlainText(bytes);
        decodedExactly = decoded.exact;
        return std::move(decoded.text);
    };
    const QByteArray bytes = files.readAll(path);
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    if (rtf::isRtf(bytes)) {
        QString reason;
        checkRtfRead(rtf::readRtf(bytes, *document, &reason), reason);
    } else if (startsWithWideTextMark(bytes)) {
        const QString text = decode(bytes);
        QString reason;
        if (text.startsWith(RtfStart))
            checkRtfRead(rtf::readRtfText(text, *document, &reason), reason);
        else
            document->setPlainText(text);
    } else if (bytes.contains('\0')) {
        // Text has no NUL bytes outside UTF-16 and UTF-32: an executable, an image, an
        // archive. Shown as text it would be garbage, and saved back it would be lost.
        throw RuntimeFailure(UnreadableContentNumber,
                             QStringLiteral("This is not a text or RTF file."));
    } else {
        document->setPlainText(decode(bytes));
    }
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    if (exact)
        *exact = decodedExactly;
    return document;
}

} // namespace tarvex
