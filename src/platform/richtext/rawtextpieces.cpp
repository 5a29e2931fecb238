#include "platform/richtext/rawtextpieces.h"

#include <QTextDocument>

namespace tarvex {

void forEachRawTextPiece(const QTextDocument &document,
                         const std::function<void(QStringView)> &visit)
{
    // toRawText is one copy of the document's text, made by a single walk over its stored
    // pieces: cheaper than any public walk paragraph by paragraph, each of which looks its
    // paragraph up and copies its text.
    const QString text = document.toRawText();
    if (!text.isEmpty())
        visit(text);
}

} // namespace tarvex
