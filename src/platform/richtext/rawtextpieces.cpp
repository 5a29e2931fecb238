#include "platform/richtext/rawtextpieces.h"

#include <QTextDocument>

// Qt's own view of the document: the raw text has no public accessor but toRawText, whose
// copy of a long document (20 MB for 10 million characters) costs a save more than its
// encoding does. The storage is read only, the way toRawText reads it.
#include <QtGui/private/qtextdocument_p.h>

#include <algorithm>

namespace tarvex {

void forEachRawTextPiece(const QTextDocument &document,
                         const std::function<void(QStringView)> &visit)
{
    const QTextDocumentPrivate *storage = QTextDocumentPrivate::get(&document);
    const QString buffer = storage->buffer();
    // The fragments in document order, where each follows on from the one before in the
    // buffer too (all of a document loaded in one go) joined into one piece. The raw text
    // leaves out the last paragraph's separator.
    qsizetype left = storage->length() - 1;
    qsizetype from = 0;
    qsizetype size = 0;
    for (auto it = storage->begin(); it != storage->end() && left > 0; ++it) {
        const QTextFragmentData *fragment = *it;
        const qsizetype fragmentSize = std::min<qsizetype>(fragment->size_array[0], left);
        left -= fragmentSize;
        if (size > 0 && fragment->stringPosition != from + size) {
            visit(QStringView(buffer).sliced(from, size));
            size = 0;
        }
        if (size == 0)
            from = fragment->stringPosition;
        size += fragmentSize;
    }
    if (size > 0)
        visit(QStringView(buffer).sliced(from, size));
}

} // namespace tarvex
