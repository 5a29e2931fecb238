#include "platform/fileio/documentfile.h"

#include "platform/failures/runtimefailure.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/filesystem.h"
#include "platform/fileio/plaintext.h"
#include "platform/richtext/documentcapacity.h"
#include "platform/rtf/rtfreader.h"

#include <QTextDocument>

namespace tarvex {

namespace {

const QString RtfStart = QStringLiteral("{\\rtf");

// A document the control cannot hold is refused before anything shows it: a paragraph
// longer than Qt can lay out, or more than the machine's free memory would take.
void refuseWhatDoesNotFit(const TextExtent &extent, FileSystem &files)
{
    const DocumentCapacity capacity{.memory = files.availableMemory()};
    const QString reason = whyDocumentDoesNotFit(extent, capacity);
    if (!reason.isEmpty())
        throw RuntimeFailure(FileTooLargeNumber,
                             QStringLiteral("This document is too large to open. ") + reason);
}

// Fails with the reader's reason where it could not read the RTF, and where the control
// cannot hold what it read.
void checkRtfRead(bool read, const QString &reason, const QTextDocument &document,
                  FileSystem &files)
{
    if (!read)
        throw RuntimeFailure(UnreadableContentNumber,
                             reason.isEmpty() ? QStringLiteral("Unreadable RTF") : reason);
    refuseWhatDoesNotFit(extentOfDocument(document), files);
}

// Measured before the document is built: building it is what takes the memory.
void setPlainTextThatFits(QTextDocument &document, const QString &text, FileSystem &files)
{
    refuseWhatDoesNotFit(extentOfText(text), files);
    document.setPlainText(text);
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
        checkRtfRead(rtf::readRtf(bytes, *document, &reason), reason, *document, files);
    } else if (startsWithWideTextMark(bytes)) {
        const QString text = decode(bytes);
        QString reason;
        if (text.startsWith(RtfStart))
            checkRtfRead(rtf::readRtfText(text, *document, &reason), reason, *document, files);
        else
            setPlainTextThatFits(*document, text, files);
    } else if (bytes.contains('\0')) {
        // Text has no NUL bytes outside UTF-16 and UTF-32: an executable, an image, an
        // archive. Shown as text it would be garbage, and saved back it would be lost.
        throw RuntimeFailure(UnreadableContentNumber,
                             QStringLiteral("This is not a text or RTF file."));
    } else {
        setPlainTextThatFits(*document, decode(bytes), files);
    }
    document->setUndoRedoEnabled(true);
    document->setModified(false);
    if (exact)
        *exact = decodedExactly;
    return document;
}

} // namespace tarvex
